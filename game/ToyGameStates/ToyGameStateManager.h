#pragma once
// ToyGameStateManager: the puzzle's outcome rules. A level load starts play; every toy that leaves
// triggers the completion check (won when the toy handler's left count reaches its toy count);
// every toy placed in a slot and every part delivered restarts the fail-check timer, whose every
// period checks for a loss: lost when every toy slot is occupied while nothing is on its way, no toy
// still jumping into its slot and no part in flight to a slotted toy (a check that finds something
// on its way is simply taken again a period later). Each level start stops the timer and sets it
// back to 0; the first toy placed starts it, and it stops once the level is decided. Slots and toys
// of a level on its way out (replaced in this frame) count for nothing.
#include "platform/scene/Ref.h"
#include "template/GameStateModule/GameStateManager.h"
#include "template/TimerModule/Timer.h"

namespace Toybelt {

class Toy;
class ToySlot;
class ToyPart;

class ToyGameStateManager : public Template::GameStateManager {
public:
    tb::Ref<Template::Timer> timerCheckFail;  // its period is the fail-check interval

    void SubscribeToEvents() override;
    void UnsubscribeToEvents() override;
    bool IsCompleted() override;
    bool IsFailed() override;

private:
    void HandleLevelLoaded(int fakeLevelIndex);
    void HandleToyLeft();
    void HandleFailCheck();
    void HandleToyTransfer(Toy* toy, ToySlot* slot);
    void HandlePartTransfer(ToyPart* part, Toy* toy);
    void RestartFailCheck();
    // Halts the fail-check timer with its period back at 0.
    void StopFailCheck();
};

}  // namespace Toybelt
