// The panels, the praise words, the coin flight and the level buttons on a small code-built canvas
// (the shipped settings, source and coin label from the content folder).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ComponentAccess/ComponentFinder.h"
#include "game/EventListeners/UIEventListeners.h"
#include "game/ObjectCreation/ObjectCreator.h"
#include "game/Registration/GameTypes.h"
#include "game/UI/Buttons/LevelButtons.h"
#include "game/UI/CanvasController.h"
#include "platform/assets/Resources.h"
#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "platform/ui/UI.h"
#include "template/Events/Events.h"
#include "template/Pool/PoolManager.h"
#include "template/Source/SourceManager.h"
#include "template/UI/UIUtility.h"

namespace Toybelt {
namespace {

// Counts loads; no templates.
class CountingLevels : public Template::BaseLevelManager {
public:
    // Tests compare this with a value saved beforehand, because loads may already have happened
    // during setup.
    int loads = 0;
    void UnLoadCurrentLevel() override {}
    void LoadLevelWithIndex(int index) override {
        ++loads;
        // The base class still does its own level bookkeeping, so tests can read fakeLevel as well
        // as the count.
        BaseLevelManager::LoadLevelWithIndex(index);
    }
    int GetLevelCount() override { return 10; }
    // Reports that no level is open in an editor, and still gives the out value a defined 0.
    bool IsThereLevelOnEditor(int& levelIndex) override {
        levelIndex = 0;
        return false;
    }
};

// Builds the canvas with its camera, gold source, coin pool and level manager. The panel order in
// `panels` is relied on by index: 1 carries the coin counter, 3 is success and 4 is fail.
struct CanvasControllerTest : testing::Test {
    tb::Engine engine;
    CanvasController* controller = nullptr;
    CountingLevels* levels = nullptr;
    Template::Source* gold = nullptr;
    std::vector<tb::GameObject*> panels;  // start, game, game (second object), success, fail
    tb::RectTransform* icon = nullptr;

    void SetUp() override {
        // A fixed screen size keeps the conversion from world to canvas positions the same on each
        // run. It is shared state, so TearDown resets it.
        tb::Screen::SetSize(1080, 1920);
        RegisterAllTypes();
        tb::Resources::SetRoot(TOYBELT_CONTENT_DIR);
        engine.CreateObject("finder")->AddComponent<ComponentFinder>();
        tb::GameObject* cam = engine.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->GetTransform().SetPosition({0, 14, -13});
        cam->GetTransform().SetEulerAngles({50, 0, 0});
        engine.CreateObject("mains")->AddComponent<MainComponents>()->mainCamera =
            cam->AddComponent<tb::Camera>();
        gold = tb::Resources::Load<Template::Source>("Sources/Gold");
        ASSERT_NE(gold, nullptr);
        // The source is a loaded asset and not a scene object, so its value is set to 0 for the
        // coin tests, which expect exact totals.
        gold->currentValue = 0;
        engine.CreateObject("sources")->AddComponent<Template::SourceManager>()->sources = {gold};
        auto* pools = engine.CreateObject("pools")->AddComponent<Template::PoolManager>();
        // The pool list must be set before Init, which prepares the pools named in it.
        pools->otherPoolObjects = {tb::Resources::Load<Template::PoolObject>("Pools/CoinUI")};
        pools->Init();
        // The creator gets the same pool asset the manager has just initialised, so AddCoin draws
        // from a pool that is ready.
        engine.CreateObject("creator")->AddComponent<ObjectCreator>()->poolCoinUI =
            pools->otherPoolObjects[0];
        levels = engine.CreateObject("levels")->AddComponent<CountingLevels>();
        levels->Init();

        // The canvas: its children are made before the controller, as a scene file makes them.
        tb::GameObject* root = engine.CreateObject("Canvas", nullptr, false);
        root->AddComponent<tb::RectTransform>();
        auto* canvas = root->AddComponent<tb::Canvas>();
        for (auto [name, type] : {std::pair{"Start", CanvasType::StartPanel},
                                  {"Game", CanvasType::GamePanel},
                                  {"Game2", CanvasType::GamePanel},
                                  {"Success", CanvasType::SuccessPanel},
                                  {"Fail", CanvasType::FailPanel}}) {
            tb::RectTransform* panel = tb::CreateUIObject(engine, name, &root->GetTransform());
            panel->GetGameObject().AddComponent<SubCanvas>()->canvasType = type;
            panels.push_back(&panel->GetGameObject());
        }
        icon = tb::CreateUIObject(engine, "Icon", &panels[1]->GetTransform());
        icon->anchoredPosition = {400, 800};
        auto* counter = panels[1]->AddComponent<Template::SourceUI>();
        // The icon under the first game panel is where the flying coins are headed.
        counter->icon = icon->GetGameObject().AddComponent<tb::Image>();
        controller = root->AddComponent<CanvasController>();
        controller->canvas = canvas;
        controller->canvasRT = root->GetComponent<tb::RectTransform>();
        controller->goldSourceUI = counter;
        // The root is inactive until here, so the panels, the counter and the controller's
        // references are all in place before the canvas goes live.
        root->SetActive(true);
    }
    void TearDown() override {
        // Also drops the coin test's subscription, whose lambda refers to local variables that no
        // longer exist once the test body has returned.
        Template::ClearTemplateChannels();
        tb::Resources::ClearCache();
        tb::Screen::ResetSize();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(1.0f / 60);
    }
    // Reads each panel's own active flag, in the order of `panels`, so the result does not depend
    // on whether a parent is active.
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (const tb::GameObject* p : panels) shown.push_back(p->ActiveSelf());
        return shown;
    }
    // A level button on a panel, with its platform button, started.
    template <class B>
    B* AddButton(tb::GameObject& panel, const char* name, float delay) {
        tb::RectTransform* rect = tb::CreateUIObject(engine, name, &panel.GetTransform());
        // The platform button goes on first, so it is already there when the level button is added
        // to the same object.
        rect->GetGameObject().AddComponent<tb::Button>();
        B* button = rect->GetGameObject().AddComponent<B>();
        button->initDelay = delay;
        return button;
    }
};

TEST_F(CanvasControllerTest, SwitchesFromTheNextFrameShowingEveryPanelOfTheType) {
    EXPECT_EQ(controller->PanelCount(), 5u) << "inactive panels are collected too";
    // No switch has been requested yet; the start panel has to appear on its own in the first
    // frame.
    Frames(1);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false, false})) << "the start panel";
    controller->SwitchCanvas(CanvasType::GamePanel, 0);
    EXPECT_EQ(Shown()[0], true) << "never inside the call";
    EXPECT_TRUE(controller->IsSwitching());
    Frames(1);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, true, false, false}));
    EXPECT_EQ(controller->ShownPanel(), CanvasType::GamePanel);
    // Two requests in one frame, the second one shorter: the first one ends last and decides.
    controller->SwitchCanvas(CanvasType::SuccessPanel, 0.2f);
    controller->SwitchCanvas(CanvasType::FailPanel, 0);
    // Two frames are about 0.033 s: enough for the request without delay, but not for the one of
    // 0.2 s, which needs 12 frames.
    Frames(2);
    EXPECT_EQ(controller->ShownPanel(), CanvasType::FailPanel);
    // Brings the total to 14 frames, about 0.233 s, so the success request has now ended and
    // replaces the fail panel.
    Frames(12);
    EXPECT_EQ(controller->ShownPanel(), CanvasType::SuccessPanel);
    EXPECT_FALSE(controller->IsSwitching());
}

TEST_F(CanvasControllerTest, APanelTypeWithoutSubCanvasKeepsThePanelsAsTheyAre) {
    // Lets the start panel come up first, so there is a shown panel to keep.
    Frames(1);
    engine.DestroyImmediate(panels[4]);
    // Removes the pointer to the destroyed panel, so Shown cannot read it.
    panels.pop_back();
    // Has to exist before the switch is requested, because the warning is logged while the request
    // is handled.
    tb::LogCapture log;
    controller->SwitchCanvas(CanvasType::FailPanel, 0);
    Frames(1);
    EXPECT_TRUE(log.Contains(tb::LogLevel::Warning, "subCanvases: no SubCanvas of type FailPanel"));
    EXPECT_EQ(controller->ShownPanel(), CanvasType::StartPanel);
}

TEST_F(CanvasControllerTest, PraiseWordsComeFromTheListOfTheDelivery) {
    struct Case {
        // The values sit on the borders between lists: up to 2 parts give list 0, 3 and 4 give
        // list 1, and 5 or more give list 2.
        int parts, list;
    } cases[] = {{0, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {9, 2}};
    for (const Case& c : cases) EXPECT_EQ(UIEventListener::AffirmationIndex(c.parts), c.list) << c.parts;

    auto* words = panels[1]->AddComponent<AffirmationText>();
    // Names each word by list and position: "w12" is word 2 of list 1, so the second character of
    // a name tells which list it came from.
    for (int l = 0; l < 3; ++l) {
        AffirmationList list;
        for (int w = 0; w < 3; ++w)
            list.wordList.emplace_back(engine.CreateObject(
                std::string("w") + std::to_string(l) + std::to_string(w), &panels[1]->GetTransform()));
        words->affirmationLists.push_back(list);
    }
    for (int l = 0; l < 3; ++l) {
        words->Show(l);
        int visible = 0;
        for (const AffirmationList& list : words->affirmationLists)
            for (const tb::ObjectRef& w : list.wordList) visible += w->ActiveSelf() ? 1 : 0;
        // Exactly one of the nine words may be active, so each Show must also hide the word from
        // the call before. Which word of the list is picked is left open.
        EXPECT_EQ(visible, 1);
        EXPECT_EQ(words->ShownWord()->name[1], static_cast<char>('0' + l));
    }
    tb::LogCapture log;
    // Index 3 is one past the last list. The word still showing from list 2 must go, and no other
    // takes its place.
    words->Show(3);
    EXPECT_EQ(words->ShownWord(), nullptr);
    EXPECT_TRUE(log.Contains(tb::LogLevel::Warning, "affirmationLists has no list 3"));
}

TEST_F(CanvasControllerTest, ACoinPopsAtTheToyFliesToTheCounterAndCountsOnLanding) {
    Frames(1);
    // The counter sits on the game panel, so that panel is shown before a coin flies to it.
    controller->SwitchCanvas(CanvasType::GamePanel, 0);
    Frames(1);
    std::vector<double> landed;
    // Records the time of each change to the source, which gives both the number of landings and
    // their moments.
    Template::SourceEvents::OnUpdatedSource.Subscribe(1, [&](Template::Source* s) {
        landed.push_back(engine.GetTime().time);
        EXPECT_EQ(s, gold);
    });
    const tb::Vec3 toy{1.5f, 0, 0};
    const double start = engine.GetTime().time;
    controller->AddCoin(toy);
    // Puts the second coin 0.05 s behind the first, so the two are in the air together and must
    // not share a label.
    Frames(3);
    controller->AddCoin(toy);  // a second toy right after: its own coin

    std::vector<Template::CoinUI*> coins;
    engine.FindAll(coins);
    ASSERT_EQ(coins.size(), 6u) << "the pool's labels";
    Template::CoinUI* coin = nullptr;
    // Two labels are active now, and either may come first in the search. Both popped at the same
    // toy and neither has begun to fly, so the position check holds for both.
    for (Template::CoinUI* c : coins)
        if (c->GetGameObject().ActiveSelf() && !coin) coin = c;
    ASSERT_NE(coin, nullptr);
    const tb::Vec2 expected = Template::UIUtility::WorldToUI(toy, *controller->canvas.Get(),
                                                             *MainComponents::instance()->mainCamera.Get());
    EXPECT_NEAR(coin->RectTransform()->anchoredPosition.x, expected.x, 1e-2);
    EXPECT_NEAR(coin->RectTransform()->anchoredPosition.y, expected.y, 1e-2);
    float biggest = 0;
    // 18 frames cover the 0.3 s punch. The scale is sampled on each frame because its peak of 1.3
    // passes in between, and the tolerance allows for a peak that falls between two frames.
    for (int i = 0; i < 18; ++i) {
        Frames(1);
        biggest = std::max(biggest, coin->GetTransform().LocalScale().x);
    }
    EXPECT_NEAR(biggest, 1.3f, 0.02f);
    EXPECT_TRUE(landed.empty()) << "nothing counts before the landing";
    // About 61 frames, or 1.02 s, have now passed since the first coin. The second needs 0.05 +
    // 0.75 = 0.8 s, so both have landed.
    Frames(40);
    ASSERT_EQ(landed.size(), 2u);
    // The lower bound allows only for rounding; the upper one leaves 0.1 s, or six frames, for
    // steps that do not line up with the end of the flight.
    EXPECT_GE(landed[0] - start, 0.3 + 0.45 - 1e-6) << "punch plus flight";
    EXPECT_LT(landed[0] - start, 0.3 + 0.45 + 0.1);
    EXPECT_FLOAT_EQ(gold->currentValue, 2);
    EXPECT_FALSE(coin->GetGameObject().ActiveSelf()) << "a landed label goes back to its pool";
}

TEST_F(CanvasControllerTest, ACoinThatCannotFlyIsStillAdded) {
    // Takes the pool away, so no label can be shown and the coin has to be counted without one.
    ObjectCreator::instance()->poolCoinUI = nullptr;
    tb::LogCapture log;
    controller->AddCoin({0, 0, 0});
    EXPECT_TRUE(log.Contains(tb::LogLevel::Warning, "poolCoinUI"));
    // 30 frames are 0.5 s, short of the 0.75 s of punch and flight, so nothing is counted yet. The
    // 20 frames below bring it to about 0.83 s, and the coin is in.
    Frames(30);
    EXPECT_FLOAT_EQ(gold->currentValue, 0);
    Frames(20);
    EXPECT_FLOAT_EQ(gold->currentValue, 1);
}

TEST_F(CanvasControllerTest, NextAndRetryLeaveALevelOnceWhateverTheClicks) {
    auto* next = AddButton<NextLevelButton>(*panels[3], "Next", 0.1f);
    auto* retry = AddButton<RetryLevelButton>(*panels[4], "Retry", 0.1f);
    auto* restart = AddButton<RetryLevelButton>(*panels[1], "Restart", 0);
    controller->SwitchCanvas(CanvasType::SuccessPanel, 0);
    // Lets the panel change finish first, because clicks made during a change are ignored.
    Frames(2);
    const int loadsBefore = levels->loads;
    const int shownBefore = levels->fakeLevel;
    tb::Button* nextButton = next->Button();
    nextButton->Click();
    // Two frames are about 0.033 s of the 0.1 s delay, so the first click has not yet acted when
    // the second arrives.
    Frames(2);
    nextButton->Click();  // a double click while the first waits
    Frames(10);
    EXPECT_EQ(levels->loads, loadsBefore + 1);
    // The level moves on by one and not two, so the second click neither queued nor restarted the
    // action.
    EXPECT_EQ(levels->fakeLevel, shownBefore + 1);
    EXPECT_EQ(controller->ShownPanel(), CanvasType::GamePanel);

    // Retry: the same level again, once, and the game panel.
    controller->SwitchCanvas(CanvasType::FailPanel, 0);
    Frames(2);
    retry->Button()->Click();
    // Both clicks fall in the same frame here, unlike the spaced ones on the next button, and must
    // still give a single load.
    retry->Button()->Click();
    Frames(10);
    EXPECT_EQ(levels->loads, loadsBefore + 2);
    EXPECT_EQ(levels->fakeLevel, shownBefore + 1);
    EXPECT_EQ(controller->ShownPanel(), CanvasType::GamePanel);

    // A click while a panel change is pending is ignored; a click whose level was replaced before
    // its action does nothing.
    controller->SwitchCanvas(CanvasType::GamePanel, 0);
    // This button has no delay, so the pending panel change is the only thing that can hold it
    // back.
    restart->Button()->Click();
    Frames(3);
    EXPECT_EQ(levels->loads, loadsBefore + 2);
    // A wait of 30 frames leaves room for another level load between the click and its action.
    retry->initDelay = 0.5f;
    controller->SwitchCanvas(CanvasType::FailPanel, 0);
    Frames(2);
    retry->Button()->Click();
    levels->LoadNextLevel();  // something else moved the game on meanwhile
    // Runs past the 30 frames of the delay, so a stale retry would have had its chance to act.
    Frames(40);
    // The one extra load is LoadNextLevel's own; a retry that still went ahead would make it four.
    EXPECT_EQ(levels->loads, loadsBefore + 3);
}

}  // namespace
}  // namespace Toybelt
