/*
 * Keeps two separate records during play: `slots`, which tells what object each slot holds, and
 * toysPlaced, which gives the order of arrival. The colour match walks toysPlaced from the front,
 * so age decides; lookups by object walk `slots`. ClearSlotWithObject leaves toysPlaced alone and
 * RemoveToy leaves the slots alone, so taking a toy out of both needs both calls.
 */
#include "game/ToySlots/ToySlotHandler.h"

#include <algorithm>

#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToySettings.h"

namespace Toybelt {

void ToySlotHandler::Init() {
    SlotHandler::Init();
    const ToySettings* settings = ToySettings::Instance();
    // Without a ToySettings asset the arms still start, on the defaults of HandleArmData.
    const HandleArmData data = settings ? settings->handleArmSettings : HandleArmData{};
    for (const tb::Ref<Template::Slot>& s : slots)
        if (auto* slot = dynamic_cast<ToySlot*>(s.Get()))
            if (HandleArm* arm = slot->handleArm.Get()) arm->Init(data);
}

void ToySlotHandler::Awake() {
    constexpr size_t LEAST = 8;
    // Three slots reserve 8 places, ten slots reserve 10.
    toysPlaced.reserve(std::max(slots.size(), LEAST));
}

void ToySlotHandler::AddVisually(Toy* toy) {
    toysPlaced.emplace_back(toy);
}

void ToySlotHandler::RemoveToy(Toy* toy) {
    const tb::Ref<Toy> ref = toy;
    for (auto it = toysPlaced.begin(); it != toysPlaced.end(); ++it)
        if (*it == ref) {
            // Erasing keeps the other toys in order; the loop has to end here because `it` is no
            // longer valid.
            toysPlaced.erase(it);
            return;
        }
}

bool ToySlotHandler::IsThereAvailableToy(Template::ColorType colorCheck, Toy*& toyFound) const {
    toyFound = nullptr;
    for (const tb::Ref<Toy>& entry : toysPlaced) {
        // A toy that has left reads missing and is never chosen.
        Toy* toy = entry.Get();
        if (!toy) continue;
        const ConnectionComponent* connection = toy->connectionComponent.Get();
        const Template::ColorComponent* color = toy->colorComponent.Get();
        if (!connection || !color) continue;
        if (!connection->IsAllPartsConnected() && color->currentColor == colorCheck) {
            toyFound = toy;
            return true;
        }
    }
    return false;
}

bool ToySlotHandler::TryGetSlotWithObject(const Template::BaseMono* obj, ToySlot*& toySlotFound) const {
    for (const tb::Ref<Template::Slot>& s : slots) {
        auto* slot = dynamic_cast<ToySlot*>(s.Get());
        // The test on obj keeps a null obj from matching a slot whose object is null.
        if (slot && obj && slot->currentObject.Get() == obj) {
            toySlotFound = slot;
            return true;
        }
    }
    toySlotFound = nullptr;
    return false;
}

void ToySlotHandler::ClearSlotWithObject(const Template::BaseMono* obj) {
    ToySlot* slot = nullptr;
    if (!TryGetSlotWithObject(obj, slot)) return;
    slot->ClearSlot();
    if (HandleArm* arm = slot->handleArm.Get()) arm->ReleaseObject();
}

}  // namespace Toybelt
