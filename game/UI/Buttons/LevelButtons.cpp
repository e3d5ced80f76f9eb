/*
 * Guards level changes with the load serial, which tells one loaded level from the next. A button
 * works in two stages: HandleClick checks and claims, then hands over to the base click, and
 * OnClick checks the serial again before it acts. LevelShortCuts does it all in one call. Both use
 * the claim kept by CanvasController, so while that controller exists a key and a button cannot
 * both leave the same level.
 */
#include "game/UI/Buttons/LevelButtons.h"

#include <utility>
#include "game/ComponentAccess/ComponentFinder.h"

#include "platform/core/Log.h"

namespace Toybelt {
namespace {

Template::BaseLevelManager* Levels() {
    ComponentFinder* finder = ComponentFinder::instance();
    return finder ? finder->LevelManager() : nullptr;
}

void ShowGamePanel() {
    if (CanvasController* canvas = CanvasController::instance())
        canvas->SwitchCanvas(CanvasType::GamePanel, 0);
}

}  // namespace

void ButtonSwitchPanel::OnClick() {
    if (CanvasController* canvas = CanvasController::instance())
        canvas->SwitchCanvas(targetPanel, 0);
    else
        tb::LogWarning("ButtonSwitchPanel '" + GetName() + "': there is no CanvasController");
}

void LevelButton::HandleClick() {
    Template::BaseLevelManager* levels = Levels();
    if (!levels) {
        tb::LogWarning("'" + GetName() + "': there is no level manager; the click does nothing");
        return;
    }
    CanvasController* canvas = CanvasController::instance();
    if (canvas && canvas->IsSwitching()) {
        tb::LogWith(tb::LogLevel::Message,
                    [&] { return "'" + GetName() + "': the panels are changing; the click is ignored"; });
        return;
    }
    // The claim comes last because asking for it uses it up: a click refused by an earlier test
    // leaves the level free for another. With no CanvasController, the button's own serial is the
    // one guard left here.
    if (_clickedLoad == levels->LoadSerial() || (canvas && !canvas->ClaimLevelChange(levels->LoadSerial()))) {
        tb::LogWith(tb::LogLevel::Message, [&] {
            return "'" + GetName() + "': this level is already being left; the click is ignored";
        });
        return;
    }
    // Stored before the base call, since OnClick compares against it.
    _clickedLoad = levels->LoadSerial();
    BaseClickButton::HandleClick();
}

void LevelButton::OnClick() {
    Template::BaseLevelManager* levels = Levels();
    // If the click was made at serial 4 and the serial is now 5, nothing is loaded. The reset to
    // -1 happens in both cases, so no old click stays pending.
    const int clicked = std::exchange(_clickedLoad, -1);
    if (!levels || levels->LoadSerial() != clicked) {
        tb::LogWith(tb::LogLevel::Message, [&] {
            return "'" + GetName() + "': another level was loaded since the click; it does nothing";
        });
        return;
    }
    ChangeLevel(*levels);
    ShowGamePanel();
}

void NextLevelButton::ChangeLevel(Template::BaseLevelManager& levels) {
    levels.LoadNextLevel();
}

void RetryLevelButton::ChangeLevel(Template::BaseLevelManager& levels) {
    levels.ReLoadCurrentLevel();
}

void LevelShortCuts::Change(bool next) {
    const char* what = next ? "NextLevel" : "RetryLevel";
    Template::BaseLevelManager* levels = Levels();
    if (!levels) {
        tb::LogWarning(std::string("LevelShortCuts '") + GetName() + "': there is no level manager; " + what +
                       " does nothing");
        return;
    }
    CanvasController* canvas = CanvasController::instance();
    // A request made during a panel change stops at IsSwitching and does not use up the claim.
    if (canvas && (canvas->IsSwitching() || !canvas->ClaimLevelChange(levels->LoadSerial()))) {
        tb::LogWith(tb::LogLevel::Message, [&] {
            return std::string("LevelShortCuts '") + GetName() + "': this level is already being left; " +
                   what + " is ignored";
        });
        return;
    }
    if (next)
        levels->LoadNextLevel();
    else
        levels->ReLoadCurrentLevel();
    ShowGamePanel();
}

}  // namespace Toybelt
