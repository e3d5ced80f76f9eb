/*
 * Writes text to a label and keeps the level label current. Enabling copies the number from the
 * level manager, if one is found with a level in play, and then listens for loads; disabling stops
 * the listening, which is why the number is read afresh each time.
 */
#include "template/UI/Texts/TextBase.h"

#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "template/Events/Events.h"
#include "template/LevelModule/LevelManager.h"

namespace Template {

void TextBase::SetText(const std::string& str) {
    tb::Text* label = _txt.Get();
    if (!label) {
        tb::LogWarning("'" + GetName() + "': txt is not set; the text \"" + str + "\" is not shown");
        return;
    }
    label->text = str;
}

// Also the OnLevelLoaded handler, so its signature must fit that event.
void Text_LevelCount::SetLevelText(int level) {
    SetText("Level " + std::to_string(level));
}

void Text_LevelCount::OnEnable() {
    // A level announced while the label was hidden would be missed: show the current one now.
    if (auto* levels = GetGameObject().GetEngine().FindFirstActive<BaseLevelManager>(true);
        levels && levels->CurrentLevelIndex() >= 0)
        SetLevelText(levels->fakeLevel);
    LevelEvents::OnLevelLoaded.Subscribe(this, &Text_LevelCount::SetLevelText);
}

void Text_LevelCount::OnDisable() {
    LevelEvents::OnLevelLoaded.Unsubscribe(this, &Text_LevelCount::SetLevelText);
}

}  // namespace Template
