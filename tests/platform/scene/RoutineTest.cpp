/*
 * Starts coroutines on a component and steps the engine at a fixed 0.1 seconds, so each wait ends
 * on a frame that can be counted. The coroutines log the frame number at which they resume, and
 * the tests compare those lines. Starting, stopping and refusing all depend on the component being
 * active and enabled.
 */
#include <gtest/gtest.h>

#include "platform/scene/EngineApi.h"

namespace tb {
namespace {

class Runner : public Component {
public:
    std::vector<std::string> log;
    Routine WaitsCo(float seconds) {
        log.push_back("first");
        co_await WaitSeconds{seconds};
        log.push_back("after " + std::to_string(Time::FrameCount()));
        co_await WaitFrame{};
        log.push_back("next " + std::to_string(Time::FrameCount()));
    }
    Routine UnscaledCo() {
        co_await WaitUnscaledSeconds{0.25f};
        log.push_back("unscaled " + std::to_string(Time::FrameCount()));
    }
    Routine InnerCo() {
        co_await WaitSeconds{0.2f};
        log.push_back("inner done");
    }
    Routine OuterCo() {
        co_await InnerCo();
        log.push_back("outer done");
    }
};

struct RoutineTest : testing::Test {
    Engine engine;
    // Needs the engine above it to be built first, so the order of these members matters.
    Runner* runner = engine.CreateObject("runner")->AddComponent<Runner>();
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
};

TEST_F(RoutineTest, FirstStepRunsInsideStartThenWaitsScaledTime) {
    runner->StartRoutine(runner->WaitsCo(0.3f));
    EXPECT_EQ(runner->log, (std::vector<std::string>{"first"}));
    Frames(5);
    // A wait of 0.3 seconds ends in the third frame, and the one-frame wait after it in the
    // fourth.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"first", "after 3", "next 4"}));
}

TEST_F(RoutineTest, ZeroTimeScaleHoldsScaledWaitsButNotUnscaled) {
    engine.SetTimeScale(0);
    runner->StartRoutine(runner->WaitsCo(0.1f));
    runner->StartRoutine(runner->UnscaledCo());
    Frames(10);
    // Scaled time stands still, so the first routine never passes its wait. The other needs 0.25
    // real seconds: 0.2 after two frames is too little, 0.3 after three is enough.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"first", "unscaled 3"}));
}

TEST_F(RoutineTest, StopsWhenComponentDisabledOrDestroyed) {
    runner->StartRoutine(runner->WaitsCo(0.2f));
    runner->SetEnabled(false);
    Frames(5);
    // Only "first" was logged: disabling ended the wait for good during these frames.
    EXPECT_EQ(runner->log.size(), 1u);
    runner->SetEnabled(true);
    runner->StartRoutine(runner->WaitsCo(0.2f));
    engine.Destroy(&runner->GetGameObject());
    Frames(5);  // the frame is dropped without touching the destroyed component
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(RoutineTest, NestedRoutineIsAwaited) {
    runner->StartRoutine(runner->OuterCo());
    Frames(2);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"inner done"}));
    // The outer routine resumes one frame after the inner one ends, not in the same frame.
    Frames(1);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"inner done", "outer done"}));
}

TEST_F(RoutineTest, RefusedOnInactiveComponent) {
    runner->GetGameObject().SetActive(false);
    // A refused start gives a null handle, and the body does not run even up to its first wait.
    EXPECT_TRUE(runner->StartRoutine(runner->WaitsCo(0.1f)).IsNull());
    EXPECT_TRUE(runner->log.empty());
}

}  // namespace
}  // namespace tb
