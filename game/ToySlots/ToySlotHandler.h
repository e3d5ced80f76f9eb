#pragma once
// Toy slots: ToySlot is a slot with its arm and the point the arm reaches for. ToySlotHandler, the
// level's slot set, owns two puzzle rules: a tapped toy takes the first empty slot (TryGetEmptySlot),
// and a part box of a colour goes to the earliest-arrived toy of that colour that still lacks a
// part (IsThereAvailableToy). AreSlotsFull is the level's loss test.
#include <vector>

#include "game/HandleArmModule/HandleArm.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "template/ColorModule/ColorType.h"
#include "template/SlotModule/Slot.h"

namespace Toybelt {

class Toy;

class ToySlot : public Template::Slot {
public:
    tb::Ref<HandleArm> handleArm;         // the arm serving this slot
    tb::Ref<tb::Transform> toyHoldPoint;  // where the arm reaches when a toy arrives
};

class ToySlotHandler : public Template::SlotHandler {
public:
    std::vector<tb::Ref<Toy>> toysPlaced;  // toys in the order their jump into a slot ended

    // Starts the arm of every ToySlot with handleArmSettings of ToySettings.
    void Init() override;
    // Appends `toy` to the arrival list (the end of its jump into a slot).
    void AddVisually(Toy* toy);
    // Removes the first entry of `toy`; nothing if absent.
    void RemoveToy(Toy* toy);
    // The part-box rule: true with the earliest-arrived toy, still in the scene, whose colour is
    // `colorCheck` and which lacks a part (not every part booked); false with nullptr.
    bool IsThereAvailableToy(Template::ColorType colorCheck, Toy*& toyFound) const;
    // True with the first ToySlot, in list order, holding `obj`; false with nullptr.
    bool TryGetSlotWithObject(const Template::BaseMono* obj, ToySlot*& toySlotFound) const;
    // Clears the first ToySlot holding `obj` and releases its arm's hold; nothing if none holds it.
    void ClearSlotWithObject(const Template::BaseMono* obj);

protected:
    // Room for a toy in every slot, so arrivals during play allocate nothing.
    void Awake() override;
};

}  // namespace Toybelt
