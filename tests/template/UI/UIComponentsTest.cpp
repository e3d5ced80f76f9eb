// Buttons, texts, the fill bar, tooltips and the cut-out image.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "platform/camera/Screen.h"
#include "platform/core/Log.h"
#include "platform/physics/Taps.h"
#include "platform/scene/EngineApi.h"
#include "platform/ui/UI.h"
#include "template/Events/Events.h"
#include "template/LevelModule/LevelManager.h"
#include "template/Sprite2D/CutOutMaskImage.h"
#include "template/Tooltip/ToolTip.h"
#include "template/UI/Buttons/BaseButton.h"
#include "template/UI/SliderCustom.h"
#include "template/UI/Texts/TextBase.h"

namespace Template {
namespace {

class CountingButton : public BaseClickButton {
public:
    int clicks = 0;
    void OnClick() override { ++clicks; }
};

class CountingPress : public BasePressButton {
public:
    int presses = 0;
    void OnPressed() override { ++presses; }
};

// A level manager without templates: loads only count.
class CountingLevels : public BaseLevelManager {
public:
    // Nothing is ever instantiated by this manager, so there is nothing to unload.
    void UnLoadCurrentLevel() override {}
    // Well above the levels 12 and 13 used below, so loading the next level does not run past the
    // end.
    int GetLevelCount() override { return 20; }
    bool IsThereLevelOnEditor(int& levelIndex) override {
        levelIndex = 0;
        // False reports that no level was found in the editor; the index is still set so the
        // caller does not read an unset value.
        return false;
    }
};

struct UIComponentsTest : testing::Test {
    tb::Engine engine;
    void SetUp() override { tb::Screen::SetSize(1000, 2000); }
    void TearDown() override {
        // The screen size and the event channels are reached without the engine, so they outlive
        // it. Left alone, they would carry this test's size and subscribers into the next one.
        tb::Screen::ResetSize();
        ClearTemplateChannels();
    }
    void Frames(int n) {
        // Steps of 0.02 s: a delay of 0.1 s is 5 frames and a fade of 0.5 s is 25.
        for (int i = 0; i < n; ++i) engine.Step(0.02f);
    }
};

TEST_F(UIComponentsTest, ClickButtonsActInitDelayAfterEveryClick) {
    tb::GameObject* o = engine.CreateObject("Play");
    tb::Button* platform = o->AddComponent<tb::Button>();
    auto* button = o->AddComponent<CountingButton>();
    button->initDelay = 0.1f;
    Frames(1);  // the first frame registers the listener
    platform->Click();
    platform->Click();
    // Four frames are 0.08 s, short of the 0.1 s delay; two more make 0.12 s. Both clicks wait
    // side by side, so both have acted by then.
    Frames(4);
    EXPECT_EQ(button->clicks, 0) << "waits its delay";
    Frames(2);
    EXPECT_EQ(button->clicks, 2) << "each click acts once";
    button->DisableButton();
    platform->Click();
    Frames(10);
    EXPECT_EQ(button->clicks, 2) << "a disabled platform button does not react";
    button->EnableButton();
    // Destroyed while its action waits: nothing runs.
    platform->Click();
    // The button no longer exists after this, so its counter cannot be read. Running ten frames,
    // twice the delay, without a crash is the whole check.
    engine.Destroy(o);
    Frames(10);
}

TEST_F(UIComponentsTest, AButtonWithoutItsPlatformButtonSaysSoOnce) {
    tb::LogCapture log;
    tb::GameObject* o = engine.CreateObject("Broken");
    auto* button = o->AddComponent<CountingButton>();
    Frames(1);
    button->DisableButton();
    // Both the first frame and DisableButton run without the platform button, yet the warning is
    // expected once.
    EXPECT_EQ(log.Count(tb::LogLevel::Warning, "button 'Broken': _button"), 1);
    auto* press = o->AddComponent<CountingPress>();
    press->OnPointerDown();
    Frames(1);
    EXPECT_EQ(press->presses, 1) << "a press button needs only the pointer";
}

TEST_F(UIComponentsTest, LevelCountShowsTheAnnouncedAndTheCurrentLevel) {
    auto* levels = engine.CreateObject("Levels")->AddComponent<CountingLevels>();
    // Created inactive, so the label is not listening when the level is announced.
    tb::GameObject* o = engine.CreateObject("LevelText", nullptr, false);
    tb::Text* label = o->AddComponent<tb::Text>();
    auto* count = o->AddComponent<Text_LevelCount>();
    count->Bind(label);
    // Set before Init, which announces the level in play.
    levels->fakeLevel = 12;
    levels->Init();  // announced while the label is hidden: missed, but...
    EXPECT_EQ(label->text, "");
    o->SetActive(true);  // ...shown, it reads the level in play
    EXPECT_EQ(label->text, "Level 12");
    levels->LoadNextLevel();
    EXPECT_EQ(label->text, "Level 13");
    o->SetActive(false);
    LevelEvents::OnLevelLoaded.Raise(40);
    EXPECT_EQ(label->text, "Level 13") << "not listening while hidden";
    // Unbinding the label turns SetText into a warning instead of a null access.
    count->Bind(nullptr);
    tb::LogCapture log;
    count->SetText("x");
    EXPECT_TRUE(log.Contains(tb::LogLevel::Warning, "txt is not set"));
}

TEST_F(UIComponentsTest, FillBarSpansItsFractionOfTheParent) {
    tb::RectTransform* bar = tb::CreateUIObject(engine, "Bar");
    bar->sizeDelta = {400, 40};
    tb::RectTransform* fill = tb::CreateUIObject(engine, "Fill", &bar->GetTransform());
    auto* slider = bar->GetGameObject().AddComponent<SliderCustom>();
    slider->fillImage = fill->GetGameObject().AddComponent<tb::Image>();
    // The bar is 400 wide: 0.25 gives 100, 1.5 is held to the full 400 and -1 to 0. NaN needs a
    // row of its own because every comparison with it is false, so a plain range check could let
    // it through.
    for (auto [value, width] : {std::pair{0.25f, 100.0f}, {1.5f, 400.0f}, {-1.0f, 0.0f}, {NAN, 0.0f}}) {
        slider->SetFillAmount(value);
        EXPECT_FLOAT_EQ(fill->Size().x, width) << value;
        // The bar is centred on the origin, so its left edge is at -400 / 2. The fill must grow
        // from there and not from its middle.
        EXPECT_FLOAT_EQ(fill->WorldCorners()[0].x, -200) << "starts at the bar's left edge";
    }
}

// A tooltip laid out like the Main scene's: a root with a box and a label, on a screen canvas.
struct ToolTipTest : UIComponentsTest {
    ToolTip* tip = nullptr;
    void SetUp() override {
        // The base sets the screen size, which has to be in place before the canvas is made.
        UIComponentsTest::SetUp();
        tb::GameObject* canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<tb::Canvas>();
        tb::RectTransform* root = tb::CreateUIObject(engine, "ToolTip", &canvas->GetTransform());
        root->sizeDelta = {0, 0};
        tb::RectTransform* back = tb::CreateUIObject(engine, "Back", &root->GetTransform());
        tb::RectTransform* text = tb::CreateUIObject(engine, "Label", &root->GetTransform());
        tip = root->GetGameObject().AddComponent<ToolTip>();
        tip->canvasGroup = root->GetGameObject().AddComponent<tb::CanvasGroup>();
        tip->rectThis = root;
        tip->rectBack = back;
        tip->rectText = text;
        tip->txt = text->GetGameObject().AddComponent<tb::Text>();
        // The tooltip hides itself on its first frame, so its fields must all be assigned before
        // this step.
        Frames(1);
    }
};

TEST_F(ToolTipTest, ShowFollowsThePointerHideStopsIt) {
    EXPECT_FLOAT_EQ(tip->canvasGroup->alpha, 0) << "hidden from its first frame";
    // The move is only queued; the next step delivers it, and the tooltip follows during a frame.
    // On this canvas world positions equal screen pixels.
    engine.Service<tb::Taps>().QueuePointerMove({700, 1500});
    Frames(1);
    tip->Show("Start this level again");
    EXPECT_FLOAT_EQ(tip->canvasGroup->alpha, 1);
    Frames(1);
    EXPECT_NEAR(tip->rectThis->WorldPosition().x, 700, 1e-3);
    EXPECT_NEAR(tip->rectThis->WorldPosition().y, 1500, 1e-3);
    // A fade keeps following the pointer.
    tip->Hide(0.5f);
    engine.Service<tb::Taps>().QueuePointerMove({100, 200});
    // 13 frames are 0.26 s, about half of the 0.5 s fade, so the alpha is clearly between its
    // ends. Another 13 reach 0.52 s, just past the end.
    Frames(13);
    EXPECT_GT(tip->canvasGroup->alpha, 0.05f);
    EXPECT_LT(tip->canvasGroup->alpha, 0.95f);
    Frames(13);
    EXPECT_NEAR(tip->canvasGroup->alpha, 0, 1e-4);
    EXPECT_NEAR(tip->rectThis->WorldPosition().x, 100, 1e-3);
    // A timed fade brings only the alpha to zero. Hide without a duration is what makes the
    // tooltip inactive and stops it from following.
    EXPECT_TRUE(tip->IsActive());
    tip->Hide();
    engine.Service<tb::Taps>().QueuePointerMove({900, 900});
    Frames(2);
    EXPECT_FALSE(tip->IsActive());
    EXPECT_NEAR(tip->rectThis->WorldPosition().x, 100, 1e-3) << "hidden, it stays put";
}

TEST_F(ToolTipTest, TheBoxFitsTheTextAndGrowsUpAndRightOfThePointer) {
    const std::string text = "Hint";
    const tb::Vec2 size = tip->txt->GetPreferredValues(text);
    tip->SetText(text);
    // The box is the preferred text size plus 15 across and 20 up; the text rectangle keeps the
    // bare size.
    EXPECT_FLOAT_EQ(tip->rectBack->Size().x, size.x + 15);
    EXPECT_FLOAT_EQ(tip->rectBack->Size().y, size.y + 20);
    EXPECT_FLOAT_EQ(tip->rectText->Size().x, size.x);
    // The box's lower-left corner sits at the tooltip's origin (the pointer).
    const tb::Vec3 corner = tip->rectBack->WorldCorners()[0];
    const tb::Vec3 origin = tip->rectThis->WorldPosition();
    EXPECT_NEAR(corner.x, origin.x, 1e-3);
    EXPECT_NEAR(corner.y, origin.y, 1e-3);
}

TEST_F(ToolTipTest, HoverShowsTheMessageAndHidingTheElementHidesIt) {
    tb::GameObject* o = engine.CreateObject("Restart");
    auto* hover = o->AddComponent<ToolTipOnHover>();
    hover->message = "Start this level again";
    // Nothing here hands the tooltip to the hover component, which has to find it by itself.
    hover->OnPointerEnter();
    EXPECT_EQ(tip->txt->text, "Start this level again");
    EXPECT_TRUE(tip->IsActive());
    // No pointer exit is sent when an element is switched off, so deactivation itself has to hide
    // the tooltip.
    o->SetActive(false);  // the panel goes away under the pointer
    EXPECT_FALSE(tip->IsActive());
    EXPECT_FLOAT_EQ(tip->canvasGroup->alpha, 0);
}

TEST_F(UIComponentsTest, SceneLabelBackgroundFitsItsText) {
    tb::GameObject* o = engine.CreateObject("Label3D");
    auto* label = o->AddComponent<TextToolTip>();
    {
        // The missing parts are filled in one at a time: first there is no background, then a
        // background but no text. Each call must log an error and return without touching what is
        // not there.
        tb::LogCapture log;
        label->SetText("Hi");
        EXPECT_TRUE(log.Contains(tb::LogLevel::Error,
                                 "Background SpriteRenderer is not assigned in TextToolTip script!"));
        label->backgroundSpriteRenderer =
            engine.CreateObject("Back", &o->GetTransform())->AddComponent<tb::SpriteRenderer>();
        label->SetText("Hi");
        EXPECT_TRUE(log.Contains(tb::LogLevel::Error, "TextMesh is not assigned in TextToolTip script!"));
    }
    label->txt = engine.CreateObject("Text", &o->GetTransform())->AddComponent<tb::Text>();
    label->Hide();
    // Setting a text also brings a hidden label back, so no separate call to show it is needed.
    label->SetText("Packed!");
    EXPECT_TRUE(label->txt->GetGameObject().ActiveSelf()) << "shown again";
    const tb::Vec2 size = label->txt->GetPreferredValues("Packed!");
    // The background is 0.2 larger than the text in each direction, in total and not per side.
    EXPECT_FLOAT_EQ(label->backgroundSpriteRenderer->size.x, size.x + 0.2f);
    EXPECT_FLOAT_EQ(label->backgroundSpriteRenderer->size.y, size.y + 0.2f);
}

TEST_F(UIComponentsTest, CutOutDrawsWhereTheStencilDiffersOnAFreshCopy) {
    auto* image = engine.CreateObject("Hole")->AddComponent<CutOutMaskImage>();
    image->material.material.name = "UI";
    image->material.SetInt(CutOutMaskImage::STENCIL_COMP, 8);
    // The change from 8 to 6 is made on a returned copy. Writing it to the image's own material
    // would alter the stored setting each time the image is drawn.
    const UIMaterial copy = image->MaterialForRendering();
    EXPECT_EQ(copy.GetInt(CutOutMaskImage::STENCIL_COMP), 6);
    EXPECT_EQ(copy.material.name, "UI");
    EXPECT_EQ(image->material.GetInt(CutOutMaskImage::STENCIL_COMP), 8)
        << "the image's own material is untouched";
}

}  // namespace
}  // namespace Template
