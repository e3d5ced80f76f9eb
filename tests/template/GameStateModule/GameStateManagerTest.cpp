/*
 * Drives a game state manager through level loads, wins and losses, and checks both the state it
 * holds and the events it raises. The fixture turns each raise into a "channel@frame" string in
 * one shared list, so a test can compare what was announced and when. A level load reaches the
 * manager through the static OnLevelLoaded channel and an outcome through Complete() or Fail();
 * the delayed announcement comes only as frames are stepped. The channels outlive a test, so the
 * fixture clears them before and after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/registry/PlatformTypes.h"
#include "platform/scene/EngineApi.h"
#include "template/Events/Events.h"
#include "template/GameStateModule/GameStateManager.h"
#include "template/Registration/TemplateTypes.h"
#include "template/Registration/TrailTemplateTypes.h"

namespace Template {
namespace {

constexpr float DT = 1.0f / 60;

// Checks on demand: Complete() and Fail() stand for the game's channels.
struct TestStateManager : GameStateManager {
    bool completed = false;
    bool failed = false;
    void SubscribeToEvents() override {
        // LevelStarted is inherited, so naming the base as the type argument makes `this` convert
        // to the class that the method pointer belongs to.
        LevelEvents::OnLevelLoaded.Subscribe<GameStateManager>(this, &TestStateManager::LevelStarted);
    }
    void UnsubscribeToEvents() override {
        LevelEvents::OnLevelLoaded.Unsubscribe<GameStateManager>(this, &TestStateManager::LevelStarted);
    }
    // The two flags are only answers: setting one changes no state until Complete() or Fail() runs
    // the check that asks for it.
    bool IsCompleted() override { return completed; }
    bool IsFailed() override { return failed; }
    void Complete() { CheckComplete(); }
    void Fail() { CheckFail(); }
};

struct GameStateManagerTest : testing::Test {
    tb::Engine engine;
    TestStateManager* manager = nullptr;
    std::vector<std::string> raised;  // "<channel>@<frame>"

    void SetUp() override {
        tb::RegisterPlatformTypes(tb::TypeRegistry::Instance());
        RegisterTemplateTypes(tb::TypeRegistry::Instance());
        RegisterTrailTemplateTypes(tb::TypeRegistry::Instance());
        // The outcome delays come from settings below this root;
        // MissingSettingsFallBackToOneSecond points elsewhere to take them away.
        tb::Resources::SetRoot(TOYBELT_TEST_DATA_DIR "/template/GameStateModule/data");
        // Has to come before the subscriptions below and before the manager subscribes itself, or
        // it would remove those too.
        ClearTemplateChannels();
        for (tb::Signal<>* s : {&GameStateEvents::OnLevelStarted, &GameStateEvents::OnLevelCompleted,
                                &GameStateEvents::OnLevelFailed})
            s->Subscribe(1, [this, s] {
                raised.push_back(std::string(s->Channel()) + "@" +
                                 std::to_string(engine.GetTime().frameCount));
            });
        manager = engine.CreateObject("state")->AddComponent<TestStateManager>();
        manager->Init();
    }
    void TearDown() override {
        // The recording lambdas hold `this`, and the channels live longer than the fixture; left
        // subscribed, they would write to a dead `raised` list in a later test.
        ClearTemplateChannels();
        tb::Resources::ClearCache();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(DT);
    }
};

TEST_F(GameStateManagerTest, LevelLoadStartsPlayFromAnyState) {
    for (GameState from : {GameState::Menu, GameState::Completed, GameState::Failed}) {
        manager->SetState(from);
        // Drops whatever SetState itself raised, so only the load's raise is compared. The frame
        // is 0 because this test never steps the engine.
        raised.clear();
        LevelEvents::OnLevelLoaded.Raise(4);
        EXPECT_EQ(manager->currentState, GameState::Playing) << ToString(from);
        EXPECT_EQ(raised, (std::vector<std::string>{"OnLevelStarted@0"}));
    }
}

TEST_F(GameStateManagerTest, OutcomeIsSetAtOnceAndAnnouncedAfterItsDelay) {
    struct Case {
        bool win;
        int frames;  // delay in frames of 1/60 s
        const char* channel;
        GameState state;
    };
    // The delays are 0.5 s and 0.25 s, which make 30 and 15 frames of 1/60 s.
    for (const Case& c : {Case{true, 30, "OnLevelCompleted", GameState::Completed},
                          Case{false, 15, "OnLevelFailed", GameState::Failed}}) {
        // Puts the state back to Playing, so the second case does not start from the first one's
        // outcome.
        LevelEvents::OnLevelLoaded.Raise(1);
        raised.clear();
        manager->completed = c.win;
        manager->failed = !c.win;
        const int64_t start = engine.GetTime().frameCount;
        if (c.win)
            manager->Complete();
        else
            manager->Fail();
        EXPECT_EQ(manager->currentState, c.state);
        // Deciding again during the delay changes nothing.
        manager->Complete();
        manager->Fail();
        // For a win, 29 frames pass in silence and two more reach 31. The raise may fall on either
        // side of frame 30, since a sum of 1/60 s steps can land just short of 0.5 s; hence also
        // the tolerance of one frame below.
        Frames(c.frames - 1);
        EXPECT_TRUE(raised.empty()) << c.channel;
        Frames(2);
        ASSERT_EQ(raised.size(), 1u) << c.channel;
        EXPECT_EQ(raised[0].substr(0, raised[0].find('@')), c.channel);
        const int64_t at = std::stoll(raised[0].substr(raised[0].find('@') + 1));
        EXPECT_NEAR(static_cast<double>(at - start), c.frames, 1);
        EXPECT_EQ(manager->currentState, c.state);
    }
}

TEST_F(GameStateManagerTest, ChecksDoNothingWhileTheirTestIsFalse) {
    LevelEvents::OnLevelLoaded.Raise(1);
    manager->Complete();
    manager->Fail();
    // Sixty frames are twice the longer delay, so an outcome that was wrongly decided would have
    // been announced by now.
    Frames(60);
    EXPECT_EQ(manager->currentState, GameState::Playing);
    EXPECT_EQ(raised, (std::vector<std::string>{"OnLevelStarted@0"}));
}

TEST_F(GameStateManagerTest, ChecksAreLiveInTheMenuState) {
    // No level is loaded first, so the check runs in the state that Init left.
    manager->failed = true;
    manager->Fail();
    EXPECT_EQ(manager->currentState, GameState::Failed);
}

TEST_F(GameStateManagerTest, ReloadDuringTheDelayDropsTheStaleOutcome) {
    // A retry while the win is still to be announced: the new level must not be shown as won.
    manager->completed = true;
    manager->Complete();
    // `completed` stays true across this load, which is why the second Complete() below decides
    // the new level without setting it again.
    LevelEvents::OnLevelLoaded.Raise(2);
    Frames(90);
    EXPECT_EQ(raised, (std::vector<std::string>{"OnLevelStarted@0"}));
    EXPECT_EQ(manager->currentState, GameState::Playing);
    // The new level's own outcome is announced as usual.
    manager->Complete();
    Frames(90);
    ASSERT_EQ(raised.size(), 2u);
    // The channel name is 16 characters long; the frame after the "@" is left out of the
    // comparison.
    EXPECT_EQ(raised[1].substr(0, 16), "OnLevelCompleted");
}

TEST_F(GameStateManagerTest, MissingSettingsFallBackToOneSecond) {
    // Init has already run with the good root, yet the error is logged after this change: the
    // settings are looked up when an outcome is decided.
    tb::Resources::SetRoot(TOYBELT_TEST_DATA_DIR "/template/GameStateModule/none");
    tb::LogCapture log;
    manager->failed = true;
    manager->Fail();
    EXPECT_TRUE(log.Contains(tb::LogLevel::Error, "not found in resources"));
    // One second is 60 frames: nothing after 59, one raise by 61.
    Frames(59);
    EXPECT_TRUE(raised.empty());
    Frames(2);
    EXPECT_EQ(raised.size(), 1u);
}

TEST_F(GameStateManagerTest, DisabledOrDestroyedManagerStopsListeningAndAnnouncing) {
    manager->completed = true;
    manager->Complete();
    engine.Destroy(&manager->GetGameObject());
    Frames(60);
    EXPECT_TRUE(raised.empty()) << "the delayed raise goes with its manager";
    // With the manager gone, nobody answers the load with OnLevelStarted, so the list stays empty.
    LevelEvents::OnLevelLoaded.Raise(1);
    EXPECT_EQ(raised, (std::vector<std::string>{}));
}

}  // namespace
}  // namespace Template
