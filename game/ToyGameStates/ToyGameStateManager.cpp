#include "game/ToyGameStates/ToyGameStateManager.h"

#include <string>

#include "game/ComponentAccess/ComponentFinder.h"
#include "game/ObjectConnectionModule/ConnectionComponent.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyEvents.h"
#include "game/ToyModule/ToyHandler.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "platform/core/Log.h"
#include "template/Events/Events.h"

namespace Toybelt {

using Template::GameStateManager;

namespace {
// True while the component's object, or one above it, waits to be destroyed at the end of the
// frame: a level being replaced, whose slots and counts no longer speak for the level in play.
bool IsGoing(const tb::Component& c) {
    for (const tb::Transform* t = &c.GetTransform(); t; t = t->Parent())
        if (t->GetGameObject().IsPendingDestroy()) return true;
    return false;
}

// True while a slotted toy is still on its way in (its jump has not ended) or a part booked for a
// slotted toy has not landed yet: the slots are about to change, so a full row is not a loss yet.
bool IsTransferUnderway(const ToySlotHandler& slots) {
    for (const tb::Ref<Template::Slot>& s : slots.slots) {
        const Template::Slot* slot = s.Get();
        const auto* toy = slot ? dynamic_cast<const Toy*>(slot->currentObject.Get()) : nullptr;
        if (!toy) continue;
        bool arrived = false;
        for (const tb::Ref<Toy>& placed : slots.toysPlaced)
            if (placed.Get() == toy) arrived = true;
        if (!arrived) return true;
        const ConnectionComponent* connection = toy->connectionComponent.Get();
        if (connection &&
            static_cast<int>(connection->connectedParts.size()) > connection->ConnectedCountVisual())
            return true;
    }
    return false;
}
}  // namespace

void ToyGameStateManager::SubscribeToEvents() {
    Template::LevelEvents::OnLevelLoaded.Subscribe(this, &ToyGameStateManager::HandleLevelLoaded);
    ToyEvents::OnToyLeft.Subscribe(this, &ToyGameStateManager::HandleToyLeft);
    ToyEvents::OnToyTransferDone.Subscribe(this, &ToyGameStateManager::HandleToyTransfer);
    ToyEvents::OnPartTransferDone.Subscribe(this, &ToyGameStateManager::HandlePartTransfer);
    if (Template::Timer* timer = timerCheckFail.Get())
        timer->OnTimerDone.Subscribe(this, &ToyGameStateManager::HandleFailCheck);
    else
        tb::LogError("ToyGameStateManager '" + GetName() +
                     "': field 'timerCheckFail' is not set; levels never fail");
}

void ToyGameStateManager::UnsubscribeToEvents() {
    Template::LevelEvents::OnLevelLoaded.Unsubscribe(this, &ToyGameStateManager::HandleLevelLoaded);
    ToyEvents::OnToyLeft.Unsubscribe(this, &ToyGameStateManager::HandleToyLeft);
    ToyEvents::OnToyTransferDone.Unsubscribe(this, &ToyGameStateManager::HandleToyTransfer);
    ToyEvents::OnPartTransferDone.Unsubscribe(this, &ToyGameStateManager::HandlePartTransfer);
    if (Template::Timer* timer = timerCheckFail.Get())
        timer->OnTimerDone.Unsubscribe(this, &ToyGameStateManager::HandleFailCheck);
}

void ToyGameStateManager::HandleLevelLoaded(int fakeLevelIndex) {
    // A new level owes nothing to the last one's fail-check phase: the timer waits, from 0, for the
    // first toy placed.
    StopFailCheck();
    LevelStarted(fakeLevelIndex);
}

void ToyGameStateManager::HandleToyLeft() {
    CheckComplete();
    if (IsDecided()) StopFailCheck();
}

void ToyGameStateManager::HandleFailCheck() {
    CheckFail();
    if (IsDecided()) StopFailCheck();
}

void ToyGameStateManager::HandleToyTransfer(Toy* /*toy*/, ToySlot* /*slot*/) {
    RestartFailCheck();
}

void ToyGameStateManager::HandlePartTransfer(ToyPart* /*part*/, Toy* /*toy*/) {
    RestartFailCheck();
}

void ToyGameStateManager::RestartFailCheck() {
    if (IsDecided()) return;
    if (Template::Timer* timer = timerCheckFail.Get()) timer->StartTimer();
}

void ToyGameStateManager::StopFailCheck() {
    Template::Timer* timer = timerCheckFail.Get();
    if (!timer) return;
    timer->PauseTimer();
    timer->timerData.currentValue = 0;
}

bool ToyGameStateManager::IsCompleted() {
    ComponentFinder* finder = ComponentFinder::instance();
    const ToyHandler* handler = finder ? finder->ToyHandler() : nullptr;
    return handler && !IsGoing(*handler) && handler->toyLeftCount >= handler->totalToyCount;
}

bool ToyGameStateManager::IsFailed() {
    ComponentFinder* finder = ComponentFinder::instance();
    const ToySlotHandler* slots = finder ? finder->ToySlotHandler() : nullptr;
    return slots && !IsGoing(*slots) && slots->AreSlotsFull() && !IsTransferUnderway(*slots);
}

}  // namespace Toybelt
