#pragma once
// BoxTrail: the conveyor of part boxes. Each timer tick the front box is handed over when the slot
// set has a slotted toy of the box's colour that still lacks a part (the earliest arrived). The
// toy's next missing part is booked at once, made from its pool in the box's colour at the box's
// spawn point, and flies onto its connection point (PartFlight); when it lands it is attached,
// the toy's transferredParts rises and OnPartTransferDone is raised. The box goes back to its pool and the
// boxes behind it move up. Deliveries run on their own: the next tick may start another while
// earlier parts are in the air.
#include "game/PartBoxModule/PartBox.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "template/ObjectTrailModule/ObjectTrail.h"

namespace Toybelt {

class Toy;
class ToyPart;

class BoxTrail : public Template::ObjectTrail {
public:
    PartBox* LastBoxCreated() const { return _partBoxCreated.Get(); }
    Toy* ToyTarget() const;

protected:
    // A box from the ObjectCreator's box pool in the colour; nullptr (with an error) when none can be made.
    Template::BaseMono* CreateObject(Template::ColorType colorType) override;
    // True when the slot set has an available toy of the box's colour; remembers that toy.
    bool CanTransfer(Template::BaseMono& obj) override;
    // Delivers the box's part to the remembered toy, hands the box back to its pool, moves the others up.
    void TransferObject(Template::BaseMono& obj) override;
    // Books the part on the toy, flies it to `nextConnectionPoint` and attaches it there.
    void JumpAndConnectPart(ToyPart& toyPart, Toy& targetToy, tb::Transform& nextConnectionPoint);

private:
    tb::Ref<PartBox> _partBoxCreated;
    tb::Ref<Toy> _toyTarget;
    bool _warnedNoSlots = false;
};

}  // namespace Toybelt
