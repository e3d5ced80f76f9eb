#pragma once
// Slot module: a Slot holds one object at its objectHolder; a SlotHandler offers its slots in list
// order (the first empty one) and says whether they are all empty or all occupied.
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Modules.h"

namespace Template {

class Slot : public BaseMono {
public:
    tb::Ref<tb::Transform> objectHolder;  // where a placed object sits
    tb::Ref<BaseMono> currentObject;      // the object in the slot; unset: empty

    // Parents `obj` under objectHolder keeping its world pose and records it; the object is not moved.
    virtual void FillSlot(BaseMono* obj);
    // Forgets the object; it keeps its parent.
    virtual void ClearSlot();

    // The reference is set (the object may have been destroyed since).
    bool IsOccupied() const { return !currentObject.GetId().IsNull(); }
    // Nothing live in the slot: unset, or its object destroyed.
    bool IsEmpty() const { return currentObject.IsMissing(); }

protected:
    // Room under objectHolder for the object it will hold, made when it is built.
    void Awake() override;
};

class SlotHandler : public BaseMono, public IModuleInit {
public:
    std::vector<tb::Ref<Slot>> slots;  // offered in list order; missing entries are passed over

    void Init() override {}
    // True with the first slot, in list order, that holds no live object; false with nullptr.
    bool TryGetEmptySlot(Slot*& slotFound) const;
    // No slot has its reference set (true for an empty list).
    bool AreSlotsEmpty() const;
    // Every slot has its reference set (true for an empty list): the level's loss test.
    bool AreSlotsFull() const;
    // True with the first slot's object, in list order, that is a T; false with nullptr.
    template <class T>
    bool IsThereObject(T*& objectFound) const {
        for (const tb::Ref<Slot>& s : slots) {
            const Slot* slot = s.Get();
            if (!slot) continue;
            if (T* t = dynamic_cast<T*>(slot->currentObject.Get())) {
                objectFound = t;
                return true;
            }
        }
        objectFound = nullptr;
        return false;
    }

protected:
    void OnDisable() override {}
};

}  // namespace Template
