/*
 * Checks the delay helpers of GeneralUtils against engine time, then its axis distance and random
 * vector. Delays come as plain calls, which need no owner, and as a routine that a component must
 * start and that dies with it. Frames are stepped by hand, so each expiry can be tied to a frame
 * count.
 */
#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "platform/scene/EngineApi.h"
#include "template/Utility/GeneralUtils.h"

namespace Template {
namespace {

constexpr float DT = 1.0f / 60;

struct DelayTest : testing::Test {
    tb::Engine engine;
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(DT);
    }
};

TEST_F(DelayTest, ScaledDelayHoldsAtTimeScaleZeroAndUnscaledDoesNot) {
    int scaled = 0, unscaled = 0;
    GeneralUtils::Delay(0.5f, [&] { ++scaled; });
    GeneralUtils::Delay(
        0.5f, [&] { ++unscaled; }, true);
    engine.SetTimeScale(0);
    Frames(29);
    EXPECT_EQ(unscaled, 0);
    Frames(1);
    EXPECT_EQ(unscaled, 1) << "0.5 real seconds";
    // The scaled delay gains nothing in these 330 frames. At double speed 15 frames then add 15 x
    // 2/60 = 0.5 s, its whole length.
    Frames(300);
    EXPECT_EQ(scaled, 0);
    engine.SetTimeScale(2);
    Frames(15);
    EXPECT_EQ(scaled, 1) << "0.5 s of scaled time at double speed";
}

TEST_F(DelayTest, DelayWithUpdatesReportsEveryUpdateThenEnds) {
    int updates = 0, done = 0;
    GeneralUtils::Delay(
        0.25f, [&] { ++done; }, [&] { ++updates; });
    GeneralUtils::Delay(
        0.25f, [&] { ++done; }, nullptr);
    Frames(15);
    // 0.25 s is 15 frames, and the frame that ends the delay still reports an update.
    EXPECT_EQ(updates, 15);
    EXPECT_EQ(done, 2);
    Frames(5);
    EXPECT_EQ(updates, 15);
}

struct Host : tb::Component {};

TEST_F(DelayTest, DelayRoutineWaitsOnItsOwnersClock) {
    Host* host = engine.CreateObject("host")->AddComponent<Host>();
    int done = 0;
    tb::Routine routine = GeneralUtils::DelayCo(0.5f, [&] { ++done; });
    EXPECT_EQ(done, 0) << "not started by the call";
    host->StartRoutine(std::move(routine));
    Frames(29);
    EXPECT_EQ(done, 0);
    Frames(2);
    EXPECT_EQ(done, 1);

    // The routine ends with its owner.
    host->StartRoutine(GeneralUtils::DelayCo(0.5f, [&] { ++done; }));
    // Removing the component alone, not its object, is enough to stop the routine.
    engine.Destroy(host);
    Frames(60);
    EXPECT_EQ(done, 1);
}

TEST(GeneralUtilsTest, DistanceAxisAndRandomVector) {
    // The last argument masks the axes: x and z differ by 3 and 4, giving 5, while y alone gives 7
    // + 2 = 9.
    EXPECT_FLOAT_EQ(GeneralUtils::DistanceAxis({0, 7, 0}, {3, -2, 4}, {1, 0, 1}), 5);
    EXPECT_FLOAT_EQ(GeneralUtils::DistanceAxis({0, 7, 0}, {3, -2, 4}, {0, 1, 0}), 9);

    tb::Random::InitState(7);
    const float x = tb::Random::Range(-2.0f, 2.0f);
    const float y = tb::Random::Range(-2.0f, 2.0f);
    const float z = tb::Random::Range(-2.0f, 2.0f);
    tb::Random::InitState(7);
    EXPECT_EQ(GeneralUtils::RandomVector3(2), tb::Vec3(x, y, z)) << "drawn x, y, z in that order";
}

}  // namespace
}  // namespace Template
