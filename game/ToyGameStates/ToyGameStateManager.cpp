#include "game/ToyGameStates/ToyGameStateManager.h"

#include <string>

#include "game/ComponentAccess/ComponentFinder.h"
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
}  // namespace

void ToyGameStateManager::SubscribeToEvents() {
    Template::LevelEvents::OnLevelLoaded.Subscribe<GameStateManager>(this,
                                                                     &ToyGameStateManager::LevelStarted);
    ToyEvents::OnToyLeft.Subscribe<GameStateManager>(this, &ToyGameStateManager::CheckComplete);
    ToyEvents::OnToyTransferDone.Subscribe(this, &ToyGameStateManager::HandleToyTransfer);
    ToyEvents::OnPartTransferDone.Subscribe(this, &ToyGameStateManager::HandlePartTransfer);
    if (Template::Timer* timer = timerCheckFail.Get())
        timer->OnTimerDone.Subscribe<GameStateManager>(this, &ToyGameStateManager::CheckFail);
    else
        tb::LogError("ToyGameStateManager '" + GetName() +
                     "': field 'timerCheckFail' is not set; levels never fail");
}

void ToyGameStateManager::UnsubscribeToEvents() {
    Template::LevelEvents::OnLevelLoaded.Unsubscribe<GameStateManager>(this,
                                                                       &ToyGameStateManager::LevelStarted);
    ToyEvents::OnToyLeft.Unsubscribe<GameStateManager>(this, &ToyGameStateManager::CheckComplete);
    ToyEvents::OnToyTransferDone.Unsubscribe(this, &ToyGameStateManager::HandleToyTransfer);
    ToyEvents::OnPartTransferDone.Unsubscribe(this, &ToyGameStateManager::HandlePartTransfer);
    if (Template::Timer* timer = timerCheckFail.Get())
        timer->OnTimerDone.Unsubscribe<GameStateManager>(this, &ToyGameStateManager::CheckFail);
}

void ToyGameStateManager::HandleToyTransfer(Toy* /*toy*/, ToySlot* /*slot*/) {
    RestartFailCheck();
}

void ToyGameStateManager::HandlePartTransfer(ToyPart* /*part*/, Toy* /*toy*/) {
    RestartFailCheck();
}

void ToyGameStateManager::RestartFailCheck() {
    if (Template::Timer* timer = timerCheckFail.Get()) timer->StartTimer();
}

bool ToyGameStateManager::IsCompleted() {
    ComponentFinder* finder = ComponentFinder::instance();
    const ToyHandler* handler = finder ? finder->ToyHandler() : nullptr;
    return handler && !IsGoing(*handler) && handler->toyLeftCount >= handler->totalToyCount;
}

bool ToyGameStateManager::IsFailed() {
    ComponentFinder* finder = ComponentFinder::instance();
    const ToySlotHandler* slots = finder ? finder->ToySlotHandler() : nullptr;
    return slots && !IsGoing(*slots) && slots->AreSlotsFull();
}

}  // namespace Toybelt
