/*
 * Takes a level's earnings as the gold held now less the gold held when it started. The base is
 * set on enable and at each level start, and LateUpdate rewrites the label only while it is
 * visible and the figure has changed.
 */
#include "game/UI/WinMoment.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "template/Events/Events.h"
#include "template/Source/SourceManager.h"

namespace Toybelt {

float LevelEarnings::Gold() {
    Template::SourceManager* sources = Template::SourceManager::instance();
    return sources ? sources->GetSource(Template::SourceType::Gold) : 0;
}

int LevelEarnings::Earned() const {
    // Rounds to whole coins, so 6.6 gives 7; a net loss gives 0.
    return std::max(0, static_cast<int>(std::lround(Gold() - _atStart)));
}

void LevelEarnings::OnEnable() {
    if (!_subscribed) Template::GameStateEvents::OnLevelStarted.Subscribe(this, &LevelEarnings::LevelStarted);
    _subscribed = true;
    _atStart = Gold();
}

void LevelEarnings::OnDisable() {
    if (_subscribed)
        Template::GameStateEvents::OnLevelStarted.Unsubscribe(this, &LevelEarnings::LevelStarted);
    _subscribed = false;
}

void LevelEarnings::LevelStarted() {
    _atStart = Gold();
    // Earned is never negative, so -1 forces a fresh write.
    _shown = -1;
}

void LevelEarnings::LateUpdate() {
    tb::Text* label = txtEarned.Get();
    if (!label || !label->GetGameObject().ActiveInHierarchy()) return;
    const int earned = Earned();
    if (earned == _shown) return;
    std::string text = std::to_string(earned);
    text.insert(text.begin(), '+');
    label->text = std::move(text);
    _shown = earned;
}

}  // namespace Toybelt
