/*
 * Drives an animator component through simulated frames and checks both the pose of the graphic it
 * moves and the callbacks it reports. Each test starts effects through the animator, steps the
 * engine, then reads the graphic and the names the callbacks left in calls. Durations turn into
 * frame counts at 60 frames a second, so the 0.5 s shake set up here takes 30 steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "platform/tween/Tween.h"
#include "template/TweenAnimations/ObjectAnimator.h"

namespace Template {
namespace {

constexpr float DT = 1.0f / 60;

struct ObjectAnimatorTest : testing::Test {
    tb::Engine engine;
    // Must stay declared before graphic, which is created as a child of this transform; members
    // are initialised in declaration order.
    ObjectAnimator* animator = engine.CreateObject("toy")->AddComponent<ObjectAnimator>();
    tb::Transform& graphic = engine.CreateObject("graphic", &animator->GetTransform())->GetTransform();
    std::vector<std::string> calls;

    void SetUp() override {
        animator->graphic = &graphic;
        animator->shakeDuration = 0.5f;
    }
    Action Call(std::string name) {
        return [this, name] { calls.push_back(name); };
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(DT);
    }
};

TEST_F(ObjectAnimatorTest, ShakeDoesNotOverlapItself) {
    animator->Shake(Call("first"));
    Frames(3);
    animator->Shake(Call("second"));
    EXPECT_FALSE(animator->CanShake());
    // Frame 33 is also where the second shake would end had it started at frame 3, so its missing
    // name shows that it was refused.
    Frames(30);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_NEAR(tb::AngleBetween(graphic.LocalRotation(), tb::QuatIdentity()), 0, 0.01f)
        << "ends on its start";
    animator->Shake(Call("third"));
    Frames(31);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
}

TEST_F(ObjectAnimatorTest, StoppedEffectsMayPlayAgain) {
    animator->Shake(Call("shake"));
    animator->ScaleUpDown(Call("scale"));
    Frames(10);
    // StopShake ends every tween on the graphic, the scaling included, so both guards open again.
    animator->StopShake();
    EXPECT_FALSE(tb::Tween::IsTweening(graphic));
    EXPECT_TRUE(animator->CanShake());
    EXPECT_TRUE(animator->CanScaleUp());
    Frames(120);
    EXPECT_TRUE(calls.empty()) << "killed effects do not call back";

    // Tweens killed by someone else (a pool taking the graphic back) release the guards too.
    animator->Shake(Call("shake"));
    tb::Tween::Kill(graphic);
    EXPECT_TRUE(animator->CanShake());
    animator->Shake(Call("again"));
    Frames(31);
    EXPECT_EQ(calls, (std::vector<std::string>{"again"}));
}

TEST_F(ObjectAnimatorTest, ScaleUpDownGoesToAnAbsoluteSizeAndBack) {
    graphic.SetLocalScale({2, 2, 2});
    animator->ScaleUpDown(Call("done"));
    animator->ScaleUpDown(Call("ignored"));
    Frames(30);
    // The target 1.5 is a size, not a factor: starting from 2, a factor would have given 3.
    EXPECT_EQ(graphic.LocalScale(), tb::Vec3(1.5f));
    Frames(30);
    EXPECT_EQ(graphic.LocalScale(), tb::Vec3(2));
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
    EXPECT_TRUE(animator->CanScaleUp());
}

TEST_F(ObjectAnimatorTest, BounceSquashesGrowsPastAndSettles) {
    graphic.SetLocalScale({2, 2, 2});
    animator->bounceDuration1 = 0.25f;
    animator->bounceDuration2 = 0.25f;
    animator->Bounce(Call("done"));
    // The squash happens inside the call, before any frame runs. From 2 the scale drops to 1,
    // reaches 3 after 15 frames and is back at 2 after 15 more.
    EXPECT_EQ(graphic.LocalScale(), tb::Vec3(1));
    Frames(15);
    EXPECT_EQ(graphic.LocalScale(), tb::Vec3(3));
    Frames(15);
    EXPECT_EQ(graphic.LocalScale(), tb::Vec3(2));
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
}

TEST_F(ObjectAnimatorTest, EndlessShakeRunsUntilStoppedOrItsAnimatorIsGone) {
    animator->shakeDurationFo = 0.25f;
    animator->shakeStrengthFo = 0.5f;
    animator->ShakeForever();
    Frames(100);
    EXPECT_TRUE(tb::Tween::IsTweening(graphic));
    animator->StopShake();
    Frames(1);
    EXPECT_FALSE(tb::Tween::IsTweening(graphic));

    const tb::Vec3 start = graphic.LocalPosition();  // where the stopped shake left it
    animator->ShakeForever();
    Frames(5);
    // Only the component is destroyed; the graphic is another object and can still be read. The 20
    // frames outlast the 15 of one 0.25 s shake.
    engine.Destroy(animator);
    Frames(20);
    EXPECT_FALSE(tb::Tween::IsTweening(graphic)) << "the running shake ends and none follows";
    EXPECT_EQ(graphic.LocalPosition(), start);
}

TEST_F(ObjectAnimatorTest, MissingGraphicIsReported) {
    animator->graphic = nullptr;
    tb::LogCapture log;
    animator->Shake(Call("x"));
    animator->Bounce();
    animator->ScaleUpDown();
    animator->ShakeForever();
    animator->StopShake();
    // Five calls give four errors, so one of them passes over the missing graphic silently.
    EXPECT_EQ(log.Count(tb::LogLevel::Error, "field graphic is empty"), 4);
    EXPECT_TRUE(animator->CanShake());
}

}  // namespace
}  // namespace Template
