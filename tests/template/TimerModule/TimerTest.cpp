/*
 * Steps an engine that holds a TimerManager and checks when timers complete, pause, restart and
 * leave the manager's list. A timer joins that list when it is started, and the manager then
 * advances it by scaled time and raises its events. The two events count differently: a completed
 * period starts again from 0 and drops its overshoot, while the count of seconds carries its
 * remainder over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "template/TimerModule/Timer.h"
#include "template/TimerModule/TimerManager.h"

namespace Template {
namespace {

constexpr float DT = 1.0f / 60;

struct TimerTest : testing::Test {
    tb::Engine engine;
    TimerManager* manager = engine.CreateObject("timers")->AddComponent<TimerManager>();

    // Init drops subscribers, so it runs here, before a test can subscribe.
    Timer* MakeTimer(float period) {
        Timer* t = engine.CreateObject("timer")->AddComponent<Timer>();
        t->Init();
        t->timerData.period = period;
        return t;
    }
    void Frames(int n, float dt = DT) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
};

// Thirty frames of 1/60 s may add up to just under 0.5 in float, and then frame 31 completes the
// period. With at most 31 frames a period, 600 frames hold at least 19 completions.
TEST_F(TimerTest, HalfSecondPeriodFiresEveryThirtyOrThirtyOneFrames) {
    Timer* timer = MakeTimer(0.5f);
    std::vector<int64_t> fired;
    int seconds = 0;
    timer->OnTimerDone.Subscribe(1, [&] { fired.push_back(engine.GetTime().frameCount); });
    timer->OneSecondPassed.Subscribe(1, [&] { ++seconds; });
    timer->StartTimer();
    Frames(600);
    ASSERT_GE(fired.size(), 19u);
    int64_t last = 0;
    for (int64_t frame : fired) {
        const int64_t gap = frame - last;
        EXPECT_TRUE(gap == 30 || gap == 31) << "gap " << gap << " ending at frame " << frame;
        last = frame;
    }
    // 600 frames are 10 s, but rounding may leave the tenth second just short.
    EXPECT_GE(seconds, 9);
    EXPECT_LE(seconds, 10);
}

TEST_F(TimerTest, PauseKeepsProgressAndStartRestartsIt) {
    Timer* timer = MakeTimer(1);
    int done = 0;
    timer->OnTimerDone.Subscribe(1, [&] { ++done; });
    timer->StartTimer();
    Frames(30);
    timer->PauseTimer();
    EXPECT_FALSE(timer->IsRunning());
    Frames(100);
    const float kept = timer->timerData.currentValue;
    EXPECT_NEAR(kept, 0.5f, 1e-4f);
    timer->ResumeTimer();
    Frames(31);
    EXPECT_EQ(done, 1) << "30 + 31 frames of a 1 s period";

    // About half a period of progress; had StartTimer kept it, the 59 frames below would complete
    // the timer.
    Frames(30);
    timer->StartTimer();
    EXPECT_EQ(timer->timerData.currentValue, 0);
    Frames(59);
    EXPECT_EQ(done, 1) << "restarted from 0";
    Frames(2);
    EXPECT_EQ(done, 2);
}

// A period of 0 is reached without any progress, so comparing value and period alone would fire
// while time stands still.
TEST_F(TimerTest, TimeScaleZeroHoldsEveryTimerEvenWithoutPeriod) {
    Timer* timer = MakeTimer(0.25f);
    Timer* everyFrame = MakeTimer(0);
    int done = 0, frames = 0, seconds = 0;
    timer->OnTimerDone.Subscribe(1, [&] { ++done; });
    timer->OneSecondPassed.Subscribe(1, [&] { ++seconds; });
    everyFrame->OnTimerDone.Subscribe(1, [&] { ++frames; });
    timer->StartTimer();
    everyFrame->StartTimer();
    engine.SetTimeScale(0);
    Frames(300);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(seconds, 0);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(timer->timerData.currentValue, 0);
    engine.SetTimeScale(1);
    Frames(1);
    EXPECT_EQ(frames, 1) << "a period of 0 completes on every advancing frame";
}

TEST_F(TimerTest, LongFrameReportsOneSecondAndOnePeriodAndKeepsTheSurplus) {
    Timer* timer = MakeTimer(1);
    int done = 0, seconds = 0;
    timer->OnTimerDone.Subscribe(1, [&] { ++done; });
    timer->OneSecondPassed.Subscribe(1, [&] { ++seconds; });
    timer->StartTimer();
    // The seconds go 2.5 - 1 = 1.5, then 1.51 - 1 = 0.51, then 0.52, with at most one event a
    // frame. The period's value restarts from 0, so done stays at 1.
    engine.Step(2.5f);
    EXPECT_EQ(seconds, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(timer->timerData.currentValue, 0) << "the overshoot is dropped";
    engine.Step(0.01f);
    EXPECT_EQ(seconds, 2) << "1.5 s were left towards the next second";
    engine.Step(0.01f);
    EXPECT_EQ(seconds, 2) << "0.52 s left";
    EXPECT_EQ(done, 1);
}

TEST_F(TimerTest, RegistersOnceAndInitDropsSubscribers) {
    Timer* timer = MakeTimer(1);
    int calls = 0;
    timer->OnTimerDone.Subscribe(1, [&] { ++calls; });
    timer->StartTimer();
    // The second start must not add a second entry, which would advance the timer twice a frame.
    timer->StartTimer();
    EXPECT_EQ(manager->Timers().size(), 1u);
    timer->Init();
    EXPECT_FALSE(timer->OnTimerDone.HasSubscribers());
    Frames(61);
    EXPECT_EQ(calls, 0);
}

TEST_F(TimerTest, DestroyedTimerLeavesTheListAndTimersStartedInThePassRunInIt) {
    // Half a frame long, so it completes in the first Step and its callback starts second while
    // the manager is still going through its list.
    Timer* first = MakeTimer(DT / 2);
    Timer* second = MakeTimer(10);
    tb::Ref<Timer> secondRef = second;
    first->OnTimerDone.Subscribe(1, [secondRef] {
        // The running check matters because first completes again on later frames, and another
        // StartTimer would put second back to 0.
        if (Timer* s = secondRef.Get(); s && !s->IsRunning()) s->StartTimer();
    });
    first->StartTimer();
    engine.Step(DT);
    ASSERT_EQ(manager->Timers().size(), 2u);
    EXPECT_FLOAT_EQ(second->timerData.currentValue, DT) << "registered during the pass, advanced in it";

    int firstCalls = 0;
    first->OnTimerDone.Subscribe(2, [&] { ++firstCalls; });
    // The object lives until the end of the next frame, so first fires once more before it leaves
    // the list.
    engine.Destroy(&first->GetGameObject());
    engine.Step(DT);
    EXPECT_EQ(firstCalls, 1) << "destroyed at the end of the frame";
    EXPECT_EQ(manager->Timers().size(), 1u);
    Frames(10);
    EXPECT_EQ(firstCalls, 1);
}

TEST_F(TimerTest, StartWithoutManagerSaysSo) {
    // Immediate, so the manager is already gone when StartTimer looks for it, with no Step in
    // between.
    engine.DestroyImmediate(&manager->GetGameObject());
    Timer* timer = MakeTimer(1);
    tb::LogCapture log;
    timer->StartTimer();
    EXPECT_TRUE(log.Contains(tb::LogLevel::Error, "no TimerManager"));
    EXPECT_TRUE(timer->IsRunning());
}

}  // namespace
}  // namespace Template
