/*
 * Steps the tween helpers at 60 frames a second and checks where an object's scale or rotation
 * stands midway and at the end. A punch multiplies the scale found when it starts, so that scale
 * is also what it returns to: 2 grows to 2 * 1.5 = 3 and ends at 2 * 1.
 */
#include <gtest/gtest.h>

#include "platform/scene/EngineApi.h"
#include "template/TweenAnimations/TweenAnimation.h"

namespace Template {
namespace {

constexpr float DT = 1.0f / 60;

struct TweenAnimationTest : testing::Test {
    tb::Engine engine;
    tb::Transform& t = engine.CreateObject("obj")->GetTransform();
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(DT);
    }
};

TEST_F(TweenAnimationTest, PunchReturnsToTheScaleItStartedFrom) {
    t.SetLocalScale({2, 2, 2});
    int done = 0;
    const TweenScaleSettings punch{1.5f, 1, 0.5f, tb::Ease::OutQuad, tb::Ease::InQuad};
    TweenAnimation::SafePunchScale(t, punch, [&] { ++done; });
    Frames(15);
    EXPECT_EQ(t.LocalScale(), tb::Vec3(3, 3, 3));
    Frames(14);
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t.LocalScale(), tb::Vec3(2, 2, 2));
}

TEST_F(TweenAnimationTest, PunchDuringAPunchStartsFromTheHalfPunchedScale) {
    const TweenScaleSettings punch{2, 1, 0.5f, tb::Ease::Linear, tb::Ease::Linear};
    TweenAnimation::SafePunchScale(t, punch);
    Frames(6);
    const tb::Vec3 half = t.LocalScale();
    // After 6 of the 15 growing frames the scale is about 1 + 6/15 = 1.4. Without this check, a
    // punch that never moved would pass the last comparison.
    ASSERT_GT(half.x, 1.1f);
    TweenAnimation::SafePunchScale(t, punch);
    Frames(120);
    EXPECT_EQ(t.LocalScale(), half) << "the later punch ends last, on its own start";
}

TEST_F(TweenAnimationTest, SpinEndsWhereItBegan) {
    t.SetLocalEulerAngles({0, 30, 0});
    const tb::Quat start = t.LocalRotation();
    TweenAnimation::Rotate(t);
    Frames(15);
    // Three quarters of 360 degrees is 270, which AngleBetween reports the short way round as 90.
    EXPECT_NEAR(tb::AngleBetween(t.LocalRotation(), start), 90, 0.5f)
        << "default ease: three quarters of the turn";
    Frames(15);
    EXPECT_LT(tb::AngleBetween(t.LocalRotation(), start), 0.01f);
}

}  // namespace
}  // namespace Template
