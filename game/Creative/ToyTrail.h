#pragma once
// ToyTrail: a conveyor of whole toys for the ad creative scenes. Each generated object is a fresh
// copy of `toyPrefab` (not pooled) in the generated colour, scaled to `toyScale`, started, deaf to
// taps, and already wearing `initialParts` (each attached at once, in its own colour). The trail
// never hands a toy over (CanTransfer is false), so its toys stay where they were generated.
// TransferObject places a toy into a free slot as a tapped toy goes; nothing on the trail calls it.
#include <vector>

#include "game/ToyModule/ToyParts/ToyPartType.h"
#include "platform/assets/Prefab.h"
#include "template/ObjectTrailModule/ObjectTrail.h"

namespace Toybelt {

class ToyTrail : public Template::ObjectTrail {
public:
    tb::Prefab* toyPrefab = nullptr;        // the toy copied for every object; its root carries a Toy
    std::vector<ToyPartType> initialParts;  // attached to every new toy, in order
    float toyScale = 0.5077946f;            // local scale of a new toy and of each of its initial parts

    // Moves a toy into the first free toy slot: arm out, jump with jumpOnSlotSettings, then the
    // slot set's arrival list. Nothing when there is no free slot or `toyToTransfer` is not a Toy.
    void TransferObject(Template::BaseMono& toyToTransfer) override;

protected:
    Template::BaseMono* CreateObject(Template::ColorType colorType) override;
    bool CanTransfer(Template::BaseMono&) override { return false; }
};

}  // namespace Toybelt
