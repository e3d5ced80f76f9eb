/*
 * Runs the level outcome from check to announcement. Subclass handlers call the checks, a passing
 * check fixes the state at once, and a delayed tween call raises the channel. The start counter
 * ties each waiting call to the level that produced it.
 */
#include "template/GameStateModule/GameStateManager.h"

#include "platform/tween/Tween.h"
#include "template/Events/Events.h"
#include "template/GameStateModule/GameStateSettings.h"

namespace Template {

const char* ToString(GameState state) {
    switch (state) {
        case GameState::Menu:
            return "Menu";
        case GameState::Playing:
            return "Playing";
        case GameState::Completed:
            return "Completed";
        case GameState::Failed:
            return "Failed";
    }
    return "?";
}

void GameStateManager::Init() {
    // Dropping the old subscriptions first keeps a repeated Init from handling each event twice.
    if (_subscribed) UnsubscribeToEvents();
    SubscribeToEvents();
    _subscribed = true;
}

void GameStateManager::OnDisable() {
    if (!_subscribed) return;
    UnsubscribeToEvents();
    _subscribed = false;
}

void GameStateManager::LevelStarted(int /*fakeLevelIndex*/) {
    currentState = GameState::Playing;
    // Counted before the raise, so outcomes still waiting from the previous level are already
    // stale when listeners run.
    ++_levelStarts;
    GameStateEvents::OnLevelStarted.Raise();
}

void GameStateManager::CheckComplete() {
    if (IsDecided() || !IsCompleted()) return;
    // Set before the wait, so further checks during the delay return early and the outcome is
    // scheduled once.
    currentState = GameState::Completed;
    const GameStateSettings* settings = GameStateSettings::Instance();
    // Without a settings asset, the default member value applies, 1 second.
    RaiseLater(settings ? settings->delayLevelComplete : GameStateSettings{}.delayLevelComplete, true);
}

void GameStateManager::CheckFail() {
    if (IsDecided() || !IsFailed()) return;
    currentState = GameState::Failed;
    const GameStateSettings* settings = GameStateSettings::Instance();
    RaiseLater(settings ? settings->delayLevelFailed : GameStateSettings{}.delayLevelFailed, false);
}

void GameStateManager::RaiseLater(float delay, bool completed) {
    const tb::Ref<GameStateManager> self = this;
    const int level = _levelStarts;
    tb::Tween::DelayedCall(delay, [self, completed, level] {
        // A win scheduled at start 3 is dropped if a retry has raised the counter to 4 by the time
        // the delay ends.
        if (!self || self->_levelStarts != level) return;
        if (completed)
            GameStateEvents::OnLevelCompleted.Raise();
        else
            GameStateEvents::OnLevelFailed.Raise();
    }).SetTarget(*this);
}

}  // namespace Template
