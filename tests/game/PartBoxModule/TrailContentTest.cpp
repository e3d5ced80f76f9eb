/*
 * Plays one level assembled from the project's own content files rather than from code-built
 * objects, and checks that its settings load with usable values. SetUp builds what outlives a
 * level (timers, pools, creator, game state); the level test then instantiates templates under one
 * root, initialises them and taps both toys. From there the test only steps the engine and waits
 * for traced channel names, so the outcome comes from the game code itself. Every captured log
 * entry fails the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ComponentAccess/ComponentFinder.h"
#include "game/Movement/Points.h"
#include "game/ObjectCreation/ObjectCreator.h"
#include "game/PartBoxModule/BoxTrail.h"
#include "game/Registration/GameTypes.h"
#include "game/ToyGameStates/ToyGameStateManager.h"
#include "game/ToyModule/Toy.h"
#include "game/ToyModule/ToyEvents.h"
#include "game/ToyModule/ToyHandler.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/physics/Taps.h"
#include "platform/scene/EngineApi.h"
#include "platform/ui/Text.h"
#include "template/Events/Events.h"
#include "template/ObjectTrailModule/ObjectTrailSettings.h"
#include "template/Pool/PoolManager.h"
#include "template/TimerModule/TimerManager.h"

namespace Toybelt {
namespace {

constexpr float DT = 1.0f / 60;

// The shipped conveyor, exit, toy handler and outcome templates and settings, with the shipped
// toys and slots, put together the way a level and the main scene use them.
struct TrailContentTest : testing::Test {
    tb::Engine engine;
    tb::LogCapture log;
    ToySlotHandler* slots = nullptr;
    ToyHandler* handler = nullptr;
    BoxTrail* trail = nullptr;
    ToyGameStateManager* state = nullptr;
    // Runs parallel to times: entry i of one belongs to entry i of the other, so both are pushed
    // together.
    std::vector<std::string> events;
    std::vector<double> times;

    // A missing asset is recorded as a failure with its path, but the test goes on and null is
    // returned, so callers that dereference need their own check.
    template <class T>
    T* Load(const char* path) {
        T* asset = tb::Resources::Load<T>(path);
        EXPECT_NE(asset, nullptr) << path;
        return asset;
    }
    // The position is local to the parent and replaces the one stored in the prefab's root; a null
    // parent leaves the object outside the level.
    tb::GameObject* Make(const char* path, tb::GameObject* parent, tb::Vec3 position = {0, 0, 0}) {
        const tb::Prefab* prefab = Load<tb::Prefab>(path);
        if (!prefab) return nullptr;
        tb::GameObject* o = tb::Instantiate(*prefab, parent ? &parent->GetTransform() : nullptr);
        o->GetTransform().SetLocalPosition(position);
        return o;
    }
    void SetUp() override {
        // Channels and the resource cache outlive a fixture, so leftovers from an earlier test are
        // dropped before anything subscribes or loads.
        ClearToyChannels();
        Template::ClearTemplateChannels();
        RegisterAllTypes();
        tb::Resources::SetRoot(TOYBELT_CONTENT_DIR);
        tb::Resources::ClearCache();
        // The payload is ignored here, so TimeOf can compare whole channel names.
        tb::SetTracer([this](std::string_view channel, const std::vector<tb::TraceField>&) {
            events.emplace_back(channel);
            times.push_back(engine.GetTime().time);
        });
        engine.CreateObject("Timers")->AddComponent<Template::TimerManager>();
        engine.CreateObject("ComponentFinder")->AddComponent<ComponentFinder>();
        auto* pools = engine.CreateObject("PoolManager")->AddComponent<Template::PoolManager>();
        for (const char* p : {"Pools/Tray", "Pools/PackageBox", "Pools/PartBox", "Pools/Head",
                              "Pools/LeftArm", "Pools/RightArm", "Pools/LeftLeg", "Pools/RightLeg"})
            pools->otherPoolObjects.push_back(Load<Template::PoolObject>(p));
        pools->Init();
        auto* creator = engine.CreateObject("ObjectCreator")->AddComponent<ObjectCreator>();
        // These are the same paths the pool manager was given, so the creator draws on pools
        // already set up by Init.
        creator->poolTray = Load<Template::PoolObject>("Pools/Tray");
        creator->poolPackageBox = Load<Template::PoolObject>("Pools/PackageBox");
        creator->poolBox = Load<Template::PoolObject>("Pools/PartBox");
        for (const char* d : {"ToyParts/Head", "ToyParts/LeftArm", "ToyParts/RightArm", "ToyParts/LeftLeg",
                              "ToyParts/RightLeg"})
            creator->toyParts.push_back(Load<ToyPartData>(d));
        state = Make("Templates/Managers/GameState", nullptr)->GetComponent<ToyGameStateManager>();
        state->Init();
    }
    void TearDown() override {
        // The tracer holds this and writes to vectors that are destroyed before engine, so it is
        // detached first.
        tb::SetTracer({});
        EXPECT_EQ(log.CountAt(tb::LogLevel::Warning), 0);
        EXPECT_EQ(log.CountAt(tb::LogLevel::Error), 0);
        for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
        ClearToyChannels();
        Template::ClearTemplateChannels();
        tb::Resources::ClearCache();
    }
    // Time of the first raise only; -1 means none, which no engine time can equal.
    double TimeOf(const std::string& channel) const {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i] == channel) return times[i];
        return -1;
    }
    bool Until(const std::string& channel, float limit) {
        // The channel is looked up before each step, so one that was already raised returns at
        // once without advancing time. A limit of 20 gives about 1200 frames.
        for (int i = 0; i < static_cast<int>(limit / DT) && TimeOf(channel) < 0; ++i) engine.Step(DT);
        return TimeOf(channel) >= 0;
    }
};

TEST_F(TrailContentTest, ShippedSettingsLoad) {
    const auto* trailSettings = Load<Template::ObjectTrailSettings>("GameSettings/ObjectTrailSettings");
    ASSERT_NE(trailSettings, nullptr);
    EXPECT_GT(trailSettings->timerPeriod, 0);
    const auto* leave = Load<ToyLeaveSettingsSo>("GameSettings/ToyLeaveSettings");
    ASSERT_NE(leave, nullptr);
    EXPECT_GT(leave->settings.tweenMoveSpeedSlide.moveSpeed, 0);
}

TEST_F(TrailContentTest, LevelOfShippedTemplatesIsPlayedToItsEnd) {
    tb::GameObject* level = engine.CreateObject("Level");
    slots = Make("Templates/Slots/SlotSet3", level, {0, 0, -3})->GetComponent<ToySlotHandler>();
    tb::GameObject* toys = Make("Templates/Level/Toys", level, {0, 0, 2});
    handler = toys->GetComponent<ToyHandler>();
    tb::GameObject* red = Make("Templates/Toys/Toy_Red", toys, {-1.5f, 0, 0});
    // Switched-off parts are the ones the toy lacks: two on red and, below, one on blue. The queue
    // of one blue and two red boxes matches that exactly, which is what lets the level be won.
    red->GetTransform().Find("Gfx/PartHolder/Head")->GetGameObject().SetActive(false);
    red->GetTransform().Find("Gfx/PartHolder/LeftArm")->GetGameObject().SetActive(false);
    tb::GameObject* blue = Make("Templates/Toys/Toy_Blue", toys, {1.5f, 0, 0});
    blue->GetTransform().Find("Gfx/PartHolder/RightLeg")->GetGameObject().SetActive(false);
    trail = Make("Templates/Conveyor/BoxTrail", level, {0, 0, -6})->GetComponent<BoxTrail>();
    trail->objectTrailData.generationGroups = {{1, Template::ColorType::Blue}, {2, Template::ColorType::Red}};
    Make("Templates/Level/ExitPoints", level);
    ASSERT_TRUE(slots && handler && trail);

    // The state manager lives outside the level and goes into play on this event, so it is raised
    // before the level's modules start.
    Template::LevelEvents::OnLevelLoaded.Raise(1);
    slots->Init();
    handler->Init();
    trail->Init();
    // Toys take taps only from the frame after their handler's start.
    engine.Step(DT);
    EXPECT_EQ(handler->totalToyCount, 2);
    EXPECT_EQ(trail->_objects.size(), 3u);
    EXPECT_EQ(trail->objectCounter->txtCount->text, "3 boxes to come");

    // Each ray starts 5 units above the tap area and points straight down. Both taps land in the
    // same frame, so the second toy is sent while the first is still on its way.
    for (tb::GameObject* toy : {red, blue}) {
        const tb::Vec3 p = toy->GetTransform().Find("TapArea")->Position();
        EXPECT_TRUE(engine.Service<tb::Taps>().TapNow(p + tb::Vec3(0, 5, 0), {0, -1, 0}));
    }
    ASSERT_TRUE(Until("OnLevelCompleted", 20));
    EXPECT_EQ(handler->toyLeftCount, 2);
    EXPECT_EQ(state->currentState, Template::GameState::Completed);
    EXPECT_EQ(trail->objectCounter->txtCount->text, "") << "no stray 0 on the won board";
    // Brisk: from the last part's landing to the panel in under three seconds.
    double lastCompleted = 0;
    // Overwrites until the last match, since TimeOf would give the first. With completions at 4 s
    // and 6 s and the win at 8.5 s, the gap is 2.5 s and passes; measured from the first it would
    // be 4.5 s.
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i] == "OnToyCompleted") lastCompleted = times[i];
    EXPECT_LT(TimeOf("OnLevelCompleted") - lastCompleted, 3.0);
}

}  // namespace
}  // namespace Toybelt
