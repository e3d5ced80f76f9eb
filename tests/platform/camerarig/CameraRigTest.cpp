/*
 * Tests how a CameraBrain moves the real camera between virtual cameras. Each engine step the
 * brain picks the enabled virtual camera of highest priority and writes its position, rotation and
 * lens to the Camera on the same object, blending when the choice changes. Tests therefore change
 * a priority or a component first, then step, then read the camera. The fixture's linear blend of
 * one second and steps of 0.1 s make the expected poses easy to work out: five steps are half way
 * and ten are the end. The last test covers LookAt and LookRotation without the rig.
 */
#include "platform/camerarig/CameraRig.h"

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/scene/EngineApi.h"

namespace tb {
namespace {

constexpr float DT = 0.1f;

void ExpectVec(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct CameraRigTest : testing::Test {
    Engine engine;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;

    void SetUp() override {
        GameObject* o = engine.CreateObject("Main Camera");
        o->tag = Camera::MAIN_CAMERA_TAG;
        camera = o->AddComponent<Camera>();
        // Differs from the lens values the tests set on virtual cameras, so it is clear whose lens
        // is in use.
        camera->fieldOfView = 50;
        brain = o->AddComponent<CameraBrain>();
        brain->defaultBlend = {CameraBlendStyle::Linear, 1.0f};
    }
    // The order of calls matters when priorities are equal: the camera made first is enabled first
    // and wins if none of the tied ones is live yet.
    VirtualCamera* Virtual(const char* name, Vec3 position, int priority, Vec3 euler = {0, 0, 0}) {
        GameObject* o = engine.CreateObject(name);
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetEulerAngles(euler);
        auto* v = o->AddComponent<VirtualCamera>();
        v->priority = priority;
        return v;
    }
    Vec3 CameraPosition() const { return camera->GetTransform().Position(); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(DT);
    }
};

TEST(CameraBlendCurve, EveryStyleRunsFromZeroToOneAndCutJumps) {
    for (CameraBlendStyle style :
         {CameraBlendStyle::EaseInOut, CameraBlendStyle::EaseIn, CameraBlendStyle::EaseOut,
          CameraBlendStyle::HardIn, CameraBlendStyle::HardOut, CameraBlendStyle::Linear}) {
        EXPECT_FLOAT_EQ(EvaluateCameraBlend(style, 0), 0) << static_cast<int>(style);
        EXPECT_FLOAT_EQ(EvaluateCameraBlend(style, 1), 1) << static_cast<int>(style);
        EXPECT_FLOAT_EQ(EvaluateCameraBlend(style, 2), 1) << "clamped";
        float last = 0;
        // Ten additions of 0.1 in floating point need not land exactly on 1, so the end of the
        // curve is checked on its own above.
        for (float t = 0.1f; t <= 1.0f; t += 0.1f) {
            const float w = EvaluateCameraBlend(style, t);
            EXPECT_GE(w, last) << "never runs backwards";
            last = w;
        }
    }
    // A cut has full weight already at time 0, so it has no start value of 0 like the styles in
    // the loop.
    EXPECT_FLOAT_EQ(EvaluateCameraBlend(CameraBlendStyle::Cut, 0), 1);
    EXPECT_FLOAT_EQ(EvaluateCameraBlend(CameraBlendStyle::EaseInOut, 0.5f), 0.5f);
    EXPECT_LT(EvaluateCameraBlend(CameraBlendStyle::EaseIn, 0.5f), 0.5f);
    EXPECT_GT(EvaluateCameraBlend(CameraBlendStyle::EaseOut, 0.5f), 0.5f);
    // At half time the curves rank HardIn below EaseIn below 0.5 below EaseOut, so the hard style
    // holds back longer than the plain one.
    EXPECT_LT(EvaluateCameraBlend(CameraBlendStyle::HardIn, 0.5f),
              EvaluateCameraBlend(CameraBlendStyle::EaseIn, 0.5f));
}

TEST_F(CameraRigTest, TheFirstCameraIsCutToThenAPriorityChangeBlendsOverTheDefaultTime) {
    VirtualCamera* a = Virtual("A", {0, 10, -10}, 10, {45, 0, 0});
    VirtualCamera* b = Virtual("B", {10, 0, 0}, 5, {0, 90, 0});
    Steps(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_FALSE(brain->IsBlending()) << "nothing to blend from at start";
    ExpectVec(CameraPosition(), {0, 10, -10});
    EXPECT_NEAR(AngleBetween(camera->GetTransform().Rotation(), a->GetTransform().Rotation()), 0, 0.01f);

    // The step that notices the new priority already moves the blend on, so five steps give
    // exactly 0.5: half way from (0, 10, -10) to (10, 0, 0) is (5, 5, -5).
    b->priority = 20;
    Steps(5);  // half of the 1 s linear blend
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    EXPECT_TRUE(brain->IsBlending());
    ExpectVec(CameraPosition(), {5, 5, -5});
    Steps(5);
    EXPECT_FALSE(brain->IsBlending());
    ExpectVec(CameraPosition(), {10, 0, 0});
    EXPECT_NEAR(AngleBetween(camera->GetTransform().Rotation(), b->GetTransform().Rotation()), 0, 0.01f);

    // The live camera moves: the real one follows it.
    b->GetTransform().SetPosition({10, 1, 0});
    Steps(1);
    ExpectVec(CameraPosition(), {10, 1, 0});
}

TEST_F(CameraRigTest, CutStyleAndZeroTimeSwitchAtOnce) {
    Virtual("A", {0, 0, 0}, 10);
    VirtualCamera* b = Virtual("B", {4, 0, 0}, 0);
    Steps(1);
    // A cut ignores its time: with 3 seconds set, one step still has to arrive.
    brain->defaultBlend = {CameraBlendStyle::Cut, 3};
    b->priority = 11;
    Steps(1);
    ExpectVec(CameraPosition(), {4, 0, 0});
    // The reverse case: a style that eases, but with no time to do it in, must also arrive in one
    // step.
    brain->defaultBlend = {CameraBlendStyle::EaseInOut, 0};
    b->priority = 0;
    Steps(1);
    ExpectVec(CameraPosition(), {0, 0, 0});
}

TEST_F(CameraRigTest, ATieKeepsTheLiveCameraAndOtherwiseTheFirstEnabledWins) {
    VirtualCamera* a = Virtual("A", {0, 0, 0}, 10);
    VirtualCamera* b = Virtual("B", {4, 0, 0}, 10);
    Steps(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), a) << "the first enabled of equals";
    // Raised for one step only to make B live, then lowered back to the tie. A would win this tie
    // on enabling order, so B staying shows that being live counts first.
    b->priority = 11;
    Steps(1);
    b->priority = 10;
    Steps(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b) << "equal priority keeps the live camera";
    // Both drop within the same frame, so the brain meets another tie and has no reason to switch.
    a->priority = 0;
    b->priority = 0;
    Steps(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
}

TEST_F(CameraRigTest, ASwitchMidBlendStartsFromWhereTheCameraIsAndGoneCamerasFallBack) {
    VirtualCamera* a = Virtual("A", {0, 0, 0}, 10);
    VirtualCamera* b = Virtual("B", {10, 0, 0}, 0);
    VirtualCamera* c = Virtual("C", {0, 10, 0}, 0);
    Steps(1);
    b->priority = 20;
    Steps(5);
    ExpectVec(CameraPosition(), {5, 0, 0});
    // The new blend starts from the pose held at this moment, (5, 0, 0), and half way to (0, 10,
    // 0) is (2.5, 5, 0). Starting from B's own position would give (5, 5, 0) instead.
    c->priority = 30;
    Steps(5);
    ExpectVec(CameraPosition(), {2.5f, 5, 0});  // halfway from the blended pose to C
    engine.Destroy(&c->GetGameObject());
    Steps(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b) << "the next highest takes over";
    // Disabling the component takes B out of the choice as destroying C's object did. Ten steps
    // let the blend to A finish before the position is checked.
    b->SetEnabled(false);
    Steps(10);
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    ExpectVec(CameraPosition(), {0, 0, 0});
    a->GetGameObject().SetActive(false);
    const Vec3 before = CameraPosition();
    Steps(2);
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    ExpectVec(CameraPosition(), before);  // with nothing to show the camera stays
}

TEST_F(CameraRigTest, LensOverridesBlendAndTheCameraKeepsItsOwnLensOtherwise) {
    VirtualCamera* a = Virtual("A", {0, 0, 0}, 10);
    VirtualCamera* b = Virtual("B", {0, 0, 0}, 0);
    // Only B sets a lens; A leaves its own unset. Half way between the camera's 50 and B's 30 is
    // 40.
    b->fieldOfView = 30;
    Steps(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 50) << "no lens on A: the camera's own";
    b->priority = 20;
    Steps(5);
    EXPECT_NEAR(camera->fieldOfView, 40, 1e-3f);
    Steps(5);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 30);
    // Someone fits the camera to the screen while B is live: that is the camera's own lens now.
    camera->fieldOfView = 45;
    // Going back to A must end at the 45 written from outside and not at the 50 from the start, so
    // the brain has to take up a lens value that it did not write itself.
    b->priority = 0;
    Steps(10);
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 45);
}

TEST_F(CameraRigTest, BlendsRunOnScaledTimeUnlessTheBrainIgnoresIt) {
    Virtual("A", {0, 0, 0}, 10);
    VirtualCamera* b = Virtual("B", {10, 0, 0}, 0);
    Steps(1);
    engine.SetTimeScale(0);
    b->priority = 20;
    Steps(5);
    ExpectVec(CameraPosition(), {0, 0, 0});  // time scale 0 holds the blend
    // The switch to B happened while time stood still, so the blend is still at its start. Five
    // unscaled steps then bring it to half, x = 5.
    brain->ignoreTimeScale = true;
    Steps(5);
    ExpectVec(CameraPosition(), {5, 0, 0});
}

TEST(LookRotation, PointsForwardAndGuardsDegenerateDirections) {
    Engine engine;
    Transform& t = engine.CreateObject("Looker")->GetTransform();
    t.SetPosition({0, 0, 0});
    t.LookAt({0, 0, 5});
    ExpectVec(t.Forward(), {0, 0, 1});
    t.LookAt({3, 0, 0});
    ExpectVec(t.Forward(), {1, 0, 0});
    ExpectVec(t.Up(), {0, 1, 0});
    // Straight down is parallel to the world's up axis, so up cannot serve to build the rotation
    // and another axis has to stand in. Only Forward is checked, as the roll is not settled by the
    // target.
    t.LookAt({0, -4, 0});
    ExpectVec(t.Forward(), {0, -1, 0});
    const Quat before = t.Rotation();
    // The target equals the position, which leaves a direction of length zero that cannot be
    // normalised. LookAt keeps the old rotation, while LookRotation, with no old one to keep,
    // returns identity.
    t.LookAt({0, 0, 0});
    EXPECT_NEAR(AngleBetween(t.Rotation(), before), 0, 1e-3f) << "a point at its own position leaves it";
    EXPECT_NEAR(AngleBetween(LookRotation({0, 0, 0}), QuatIdentity()), 0, 1e-3f);
}

}  // namespace
}  // namespace tb
