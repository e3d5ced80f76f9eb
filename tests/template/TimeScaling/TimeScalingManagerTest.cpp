/*
 * Drives TimeScalingManager through its cycle, pause and resume and reads the outcome from the
 * static time scale. The selected index and the running scale are separate: pause and resume
 * change the scale and leave the index alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Time.h"
#include "template/TimeScaling/TimeScalingManager.h"

namespace Template {
namespace {

struct TimeScalingTest : testing::Test {
    tb::Engine engine;
    // Uses engine in its initialiser, so it has to stay declared after it.
    TimeScalingManager* scaling = engine.CreateObject("scaling")->AddComponent<TimeScalingManager>();
};

// The index starts at 0 and moves before the scale is set: 1, 2, then back to 0.
TEST_F(TimeScalingTest, CycleSkipsTheFirstEntryOnTheFirstChange) {
    scaling->timeScales = {1, 2, 4};
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        scaling->ChangeTimeScale();
        seen.push_back(tb::Time::TimeScale());
    }
    EXPECT_EQ(seen, (std::vector<float>{2, 4, 1, 2}));
}

TEST_F(TimeScalingTest, ResumeGoesToOneWhateverIsSelected) {
    scaling->timeScales = {1, 2, 4};
    scaling->ChangeTimeScale();
    scaling->PauseGame();
    EXPECT_EQ(tb::Time::TimeScale(), 0);
    scaling->ResumeGame();
    EXPECT_EQ(tb::Time::TimeScale(), 1);
    EXPECT_EQ(scaling->Index(), 1);
    scaling->ChangeTimeScale();
    EXPECT_EQ(tb::Time::TimeScale(), 4) << "the cycle goes on from where it was";
}

TEST_F(TimeScalingTest, EmptyCycleIsReportedAndChangesNothing) {
    // Not 1, so a fall back to normal speed would be noticed.
    engine.SetTimeScale(2);
    tb::LogCapture log;
    scaling->ChangeTimeScale();
    EXPECT_TRUE(log.Contains(tb::LogLevel::Error, "timeScales is empty"));
    EXPECT_EQ(tb::Time::TimeScale(), 2);
}

}  // namespace
}  // namespace Template
