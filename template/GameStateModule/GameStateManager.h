#pragma once
// Game state of the current level and its outcome. GameStateManager holds the state, starts play on
// every level load and decides a win or a loss once: the state changes at once, the outcome channel
// (GameStateEvents::OnLevelCompleted / OnLevelFailed) is raised after the delay of GameStateSettings.
// Subclasses say which channels trigger the checks and what "completed" and "failed" mean.
//
//   Init()            subscribes (SubscribeToEvents); disabling unsubscribes.
//   LevelStarted(n)   state Playing, then OnLevelStarted (n, the shown level number, is not used).
//   CheckComplete()   unless decided: if IsCompleted(), Completed now, OnLevelCompleted later.
//   CheckFail()       unless decided: if IsFailed(), Failed now, OnLevelFailed later.
// An outcome still waiting when the next level starts is dropped.
#include "template/Core/BaseMono.h"
#include "template/Core/Modules.h"
#include "template/GameStateModule/GameState.h"

namespace Template {

class GameStateManager : public BaseMono, public IModuleInit, public IEvents {
public:
    GameState currentState = GameState::Menu;

    // Subscribes to the events; a second call subscribes again only after undoing the first.
    void Init() override;
    // Sets the state and raises nothing.
    void SetState(GameState state) { currentState = state; }
    // Completed or Failed: the checks do nothing until the next level load.
    bool IsDecided() const {
        return currentState == GameState::Completed || currentState == GameState::Failed;
    }

    void SubscribeToEvents() override = 0;
    void UnsubscribeToEvents() override = 0;
    virtual bool IsCompleted() = 0;
    virtual bool IsFailed() = 0;

protected:
    void OnDisable() override;

    void LevelStarted(int fakeLevelIndex);
    void CheckComplete();
    void CheckFail();

private:
    // Raises the outcome channel `delay` seconds from now, unless this manager is gone by then or
    // another level has started meanwhile (a retry during the wait): that outcome belongs to a level
    // no longer played.
    void RaiseLater(float delay, bool completed);

    bool _subscribed = false;
    int _levelStarts = 0;
};

}  // namespace Template
