/*
 * Checks a queue that runs at most one stored action at each boundary of a repeating timer of
 * about one second. The fixture creates the timer manager, hands the queue its timer and only then
 * calls Init, which reports an error if the timer is absent. Tests advance time in frames of 1/60
 * s and compare the names the actions recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "template/EventQueue/EventQueueManager.h"
#include "template/TimerModule/TimerManager.h"

namespace Template {
namespace {

constexpr float DT = 1.0f / 60;

struct EventQueueTest : testing::Test {
    tb::Engine engine;
    std::vector<std::string> ran;
    EventQueueManager* queue = nullptr;

    void SetUp() override {
        engine.CreateObject("timers")->AddComponent<TimerManager>();
        tb::GameObject* o = engine.CreateObject("queue");
        Timer* timer = o->AddComponent<Timer>();
        queue = o->AddComponent<EventQueueManager>();
        queue->timer = timer;
        queue->Init();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(DT);
    }
    Action Record(std::string name) {
        return [this, name] { ran.push_back(name); };
    }
};

TEST_F(EventQueueTest, ReleasesOneActionPerPeriodOldestFirst) {
    queue->AddEvent(Record("a"));
    queue->AddEvent(nullptr);
    queue->AddEvent(Record("b"));
    // Periods end after 60 or 61 frames each.
    Frames(61);
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
    // 61 + 89 = 150 frames is past the second boundary, at 120 to 122, but short of the third. The
    // next 33 make 183, the latest frame at which the third can fall.
    Frames(89);
    EXPECT_EQ(ran, (std::vector<std::string>{"a"})) << "the empty entry took a period without a call";
    Frames(33);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(queue->events.empty());
}

TEST_F(EventQueueTest, ActionQueuedWhileEmptyRunsAtTheNextBoundary) {
    Frames(42);  // 0.7 s into the running period
    queue->AddEvent(Record("late"));
    // 42 + 17 = 59 frames, just short of the boundary; two more cross it. A period counted from
    // the moment of queuing would end near frame 102 instead.
    Frames(17);
    EXPECT_TRUE(ran.empty());
    Frames(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"late"})) << "at about 1 s, not 1.7 s";
}

TEST_F(EventQueueTest, ActionsMayQueueMoreActions) {
    // Each action queues several more: the list's storage moves while the first one runs.
    queue->AddEvent([this] {
        ran.push_back("first");
        for (int i = 0; i < 64; ++i) queue->AddEvent(Record("more"));
    });
    Frames(61);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    EXPECT_EQ(queue->events.size(), 64u);
    // One more period takes just one of the 64 waiting actions.
    Frames(61);
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(EventQueueTest, TimeScaleZeroRunsNothing) {
    queue->AddEvent(Record("held"));
    engine.SetTimeScale(0);
    // Ten seconds of frames that the timer must not count; the 61 afterwards release one action.
    Frames(600);
    EXPECT_TRUE(ran.empty());
    engine.SetTimeScale(1);
    Frames(61);
    EXPECT_EQ(ran.size(), 1u);
}

// Does without the fixture, whose setup would fill in the timer.
TEST(EventQueueSetup, MissingTimerIsReported) {
    tb::Engine engine;
    auto* queue = engine.CreateObject("queue")->AddComponent<EventQueueManager>();
    tb::LogCapture log;
    queue->Init();
    EXPECT_TRUE(log.Contains(tb::LogLevel::Error, "field timer is empty"));
}

}  // namespace
}  // namespace Template

namespace Template {
namespace {

TEST_F(EventQueueTest, AnActionThatClearsAndRefillsTheQueueLosesNothing) {
    queue->AddEvent([this] {
        ran.push_back("first");
        // Empties the list while one of its actions is still running. The running action must
        // survive this, and the queue must not remove a front entry after the call, or it would
        // drop the refilled one.
        queue->events.clear();
        queue->AddEvent(Record("refilled"));
    });
    Frames(61);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    Frames(61);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "refilled"}));
}

}  // namespace
}  // namespace Template
