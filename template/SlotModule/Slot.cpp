/*
 * Records what sits in a slot and answers questions about a list of slots. TryGetEmptySlot asks
 * whether a live object is there, while AreSlotsEmpty and AreSlotsFull ask whether the reference
 * is set. A slot whose object was destroyed without ClearSlot is thus offered as empty yet still
 * counts as occupied.
 */
#include "template/SlotModule/Slot.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"

namespace Template {

void Slot::Awake() {
    // The next toy may arrive while the one before still stands under the holder in its package.
    constexpr size_t ARRIVALS = 4;
    if (tb::Transform* holder = objectHolder.Get()) holder->ReserveMoreChildren(ARRIVALS);
}

void Slot::FillSlot(BaseMono* obj) {
    TB_ASSERT(obj != nullptr, "FillSlot needs an object");
    if (tb::Transform* holder = objectHolder.Get())
        obj->GetTransform().SetParent(holder, true);
    else
        tb::LogWarning("Slot on '" + GetName() + "': objectHolder is not set; the object is not parented");
    // Runs with or without a holder, so an unparented object still occupies the slot.
    currentObject = obj;
}

void Slot::ClearSlot() {
    currentObject.Reset();
}

bool SlotHandler::TryGetEmptySlot(Slot*& slotFound) const {
    for (const tb::Ref<Slot>& s : slots) {
        Slot* slot = s.Get();
        if (slot && slot->IsEmpty()) {
            slotFound = slot;
            return true;
        }
    }
    slotFound = nullptr;
    return false;
}

bool SlotHandler::AreSlotsEmpty() const {
    for (const tb::Ref<Slot>& s : slots)
        if (const Slot* slot = s.Get(); slot && slot->IsOccupied()) return false;
    return true;
}

bool SlotHandler::AreSlotsFull() const {
    // Missing entries are passed over, so a list of nothing else reports both empty and full.
    for (const tb::Ref<Slot>& s : slots)
        if (const Slot* slot = s.Get(); slot && !slot->IsOccupied()) return false;
    return true;
}

}  // namespace Template
