#pragma once
// The game's buttons: ButtonSwitchPanel shows another panel; NextLevelButton and RetryLevelButton
// load the next level or the same one again, then show the in-game panel.
//
// A level is left once: a level button takes a click only while no panel change is pending and no
// level button has acted, or is waiting to act, for the level in play; its action is dropped if
// another level was loaded between its click and its action. So a double click, a click during a
// panel change or a click on Retry while the outcome is still to come never loads a level twice or
// skips one.
//
// LevelShortCuts offers the same two changes as operations for keys (ShortCutManager): NextLevel and
// RetryLevel, under the same rule (taken once per level in play, not during a panel change).
#include "game/UI/CanvasController.h"
#include "template/LevelModule/LevelManager.h"
#include "template/UI/Buttons/BaseButton.h"

namespace Toybelt {

class ButtonSwitchPanel : public Template::BaseClickButton {
public:
    CanvasType targetPanel = CanvasType::GamePanel;
    void OnClick() override;
};

class LevelButton : public Template::BaseClickButton {
protected:
    // Takes the click for the level in play, or ignores it (see above).
    void HandleClick() override;
    // Runs the level change when the click still belongs to the level in play.
    void OnClick() override;
    virtual void ChangeLevel(Template::BaseLevelManager& levels) = 0;

private:
    int _clickedLoad = -1;  // the load serial the pending click was made in; -1: none pending
};

class NextLevelButton : public LevelButton {
protected:
    void ChangeLevel(Template::BaseLevelManager& levels) override;
};

class RetryLevelButton : public LevelButton {
protected:
    void ChangeLevel(Template::BaseLevelManager& levels) override;
};

class LevelShortCuts : public Template::BaseMono {
public:
    void NextLevel() { Change(true); }
    void RetryLevel() { Change(false); }

private:
    void Change(bool next);
};

}  // namespace Toybelt
