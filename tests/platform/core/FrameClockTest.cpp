#include "platform/core/FrameClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tb {
namespace {

// The steps the clock gives for each of `frames` (real seconds each).
std::vector<int> StepsFor(FrameClock& clock, const std::vector<double>& frames) {
    std::vector<int> steps;
    for (double elapsed : frames) steps.push_back(clock.Advance(elapsed));
    return steps;
}

// Frames of exactly one step run one step each, at any rate, however long the run: the fractions
// that do not add up in binary never leave a frame without its step or give one two.
TEST(FrameClockTest, FramesOfOneStepRunOneStepEach) {
    for (int fps : {24, 30, 60, 90, 120, 144, 1000}) {
        FrameClock clock(fps);
        const double step = 1.0 / fps;
        for (int frame = 0; frame < 100000; ++frame) {
            ASSERT_EQ(clock.Advance(step), 1) << fps << " steps a second, frame " << frame;
            ASSERT_LT(std::abs(clock.Owed()), 1e-9) << fps << " steps a second, frame " << frame;
        }
    }
}

// Frames longer or shorter than a step: the fractions carry over to the next frame.
TEST(FrameClockTest, FractionsOfAStepCarryOverToTheNextFrame) {
    const double step = 1.0 / 60;
    struct Case {
        std::string what;
        std::vector<double> frames;
        std::vector<int> steps;
    };
    const std::vector<Case> cases = {
        {"half steps", {step / 2, step / 2, step / 2, step / 2}, {0, 1, 0, 1}},
        {"ninths of a step (nine make a step only up to rounding)",
         std::vector<double>(9, 1.0 / 540),
         {0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"one and a half steps (a slow frame)",
         {1.5 * step, 1.5 * step, 1.5 * step, 1.5 * step},
         {1, 2, 1, 2}},
        {"two and a half steps", {2.5 * step, 2.5 * step}, {2, 3}},
        {"a 144 Hz display",
         {1.0 / 144, 1.0 / 144, 1.0 / 144, 1.0 / 144, 1.0 / 144, 1.0 / 144},
         {0, 0, 1, 0, 1, 0}},
        {"the most a frame can catch up", {5 * step}, {5}},
        {"no time", {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        FrameClock clock(60);
        EXPECT_EQ(StepsFor(clock, c.frames), c.steps) << c.what;
    }
}

// After a stall a frame runs at most MAX_CATCH_UP_STEPS steps and the rest of the lost time is
// dropped: the frames after it run at the normal pace, not in a rush.
TEST(FrameClockTest, AStallRunsAtMostTheCatchUpStepsAndDropsTheRest) {
    const double step = 1.0 / 60;
    struct Case {
        std::string what;
        std::vector<double> frames;
        std::vector<int> steps;
    };
    const std::vector<Case> cases = {
        {"ten seconds away", {10, step, step}, {FrameClock::MAX_CATCH_UP_STEPS, 1, 1}},
        {"a quarter of a second", {0.25, step}, {FrameClock::MAX_CATCH_UP_STEPS, 1}},
        {"six steps' worth", {6 * step, step}, {FrameClock::MAX_CATCH_UP_STEPS, 1}},
        {"a stall after a fraction owed", {step / 2, 3.0, step / 2}, {0, FrameClock::MAX_CATCH_UP_STEPS, 0}},
        {"slow frames one after another", {0.1, 0.1, 0.1}, {5, 5, 5}},
        {"an endless frame", {std::numeric_limits<double>::max(), step}, {FrameClock::MAX_CATCH_UP_STEPS, 1}},
    };
    for (const Case& c : cases) {
        FrameClock clock(60);
        EXPECT_EQ(StepsFor(clock, c.frames), c.steps) << c.what;
        EXPECT_LT(clock.Owed(), step) << c.what;
    }
}

// Over a long run of uneven frames (none a stall) the steps run are the whole steps in the time
// passed: the clock neither loses nor gains time.
TEST(FrameClockTest, UnevenFramesNeitherLoseNorGainTime) {
    for (int fps : {30, 60, 120}) {
        FrameClock clock(fps);
        const std::vector<double> pattern = {0.0071, 0.0163, 0.0312, 0.0009, 0.0208, 0.0167, 0.0333, 0.0001};
        double passed = 0;
        long long steps = 0;
        for (int frame = 0; frame < 200000; ++frame) {
            const double elapsed = pattern[frame % pattern.size()];
            passed += elapsed;
            steps += clock.Advance(elapsed);
        }
        // (`passed` itself is a sum of rounded numbers: it may fall a hair short of a whole step.)
        EXPECT_EQ(steps, static_cast<long long>(std::floor(passed * fps + 1e-6))) << fps << " steps a second";
        EXPECT_NEAR(steps * clock.StepSeconds() + clock.Owed(), passed, 1e-6) << fps << " steps a second";
    }
}

// A clock going backwards or a broken reading runs nothing and keeps what is owed.
TEST(FrameClockTest, ABadReadingRunsNothingAndKeepsWhatIsOwed) {
    const double step = 1.0 / 60;
    for (double bad : {-1.0, -step, std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        FrameClock clock(60);
        EXPECT_EQ(clock.Advance(step / 2), 0);
        EXPECT_EQ(clock.Advance(bad), 0) << bad;
        EXPECT_DOUBLE_EQ(clock.Owed(), step / 2) << bad;
        EXPECT_EQ(clock.Advance(step / 2), 1) << bad;
    }
}

// Dropping forgets the fraction owed; headless frames are one step each; a rate below one a second
// is one a second.
TEST(FrameClockTest, DropHeadlessAndRate) {
    FrameClock clock(60);
    EXPECT_EQ(clock.Advance(0.75 / 60), 0);
    clock.Drop();
    EXPECT_EQ(clock.Advance(0.75 / 60), 0) << "the dropped fraction does not make a step with this one";
    EXPECT_EQ(clock.Advance(), 1);
    EXPECT_EQ(clock.Advance(), 1);
    EXPECT_DOUBLE_EQ(FrameClock(0).StepSeconds(), 1.0);
    EXPECT_DOUBLE_EQ(FrameClock(-5).StepSeconds(), 1.0);
    EXPECT_DOUBLE_EQ(FrameClock(50).StepSeconds(), 0.02);
}

}  // namespace
}  // namespace tb
