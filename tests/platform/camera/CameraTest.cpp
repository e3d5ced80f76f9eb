/*
 * Checks the camera's conversions between world, screen and viewport, its rays, its aspect and the
 * choice of the main camera. Screen points are in pixels with the origin at the bottom left, and
 * their z is the depth along the view axis, which is what lets a point be converted back. The
 * screen size is shared static state: the fixture sets a portrait screen before each test and
 * resets it afterwards. Cameras made during a test stay in its engine until destroyed, which
 * matters wherever Camera::Main searches them.
 */
#include "platform/camera/Camera.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"

namespace tb {
namespace {

void ExpectVec(Vec3 a, Vec3 b, float eps = 1e-2f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct Pose {
    Vec3 position{0, 0, 0};
    Vec3 euler{0, 0, 0};
};

class CameraTest : public testing::Test {
protected:
    void SetUp() override { Screen::SetSize(1080, 1920); }
    void TearDown() override { Screen::ResetSize(); }

    // The defaults give an untagged perspective camera at the origin looking along +Z. The lens
    // fields not set here keep the camera's own defaults, and several tests count on the field of
    // view of 60 degrees.
    Camera* MakeCamera(Pose pose = {}, bool orthographic = false, const std::string& tag = "Untagged") {
        GameObject* o = engine.CreateObject("Camera");
        o->tag = tag;
        o->GetTransform().SetPosition(pose.position);
        o->GetTransform().SetEulerAngles(pose.euler);
        Camera* cam = o->AddComponent<Camera>();
        cam->orthographic = orthographic;
        return cam;
    }

    Engine engine;
};

TEST_F(CameraTest, ProjectsKnownPointsLeftHanded) {
    Screen::SetSize(1000, 1000);
    // On this square screen a viewport unit is 1000 pixels. For the last orthographic case the
    // point lies 2.5 left of the camera, in a view 10 wide: 0.5 - 2.5/10 = 0.25, so x is 250. Its
    // depth is 100 - (-4) = 104.
    struct Case {
        const char* what;
        Pose pose;
        bool orthographic;
        Vec3 world;
        Vec3 screen;
    } cases[] = {
        {"on the axis: centre, depth = distance", {}, false, {0, 0, 7}, {500, 500, 7}},
        // fov 60: half-height at depth 1 is tan 30 = 0.57735.
        {"top-right edge", {}, false, {0.57735f, 0.57735f, 1}, {1000, 1000, 1}},
        {"+X is right of centre", {}, false, {0.28868f, 0, 1}, {750, 500, 1}},
        {"yaw 90 looks along +X", {{0, 0, 0}, {0, 90, 0}}, false, {10, 0, 0}, {500, 500, 10}},
        {"pitch 90 looks down", {{0, 10, 0}, {90, 0, 0}}, false, {0, 0, 0}, {500, 500, 10}},
        {"orthographic: half-height 5", {}, true, {5, 5, 3}, {1000, 1000, 3}},
        {"orthographic ignores depth", {{1, 2, -4}, {0, 0, 0}}, true, {1 - 2.5f, 2, 100}, {250, 500, 104}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera* cam = MakeCamera(c.pose, c.orthographic);
        ExpectVec(cam->WorldToScreenPoint(c.world), c.screen, 0.05f);
        ExpectVec(cam->WorldToViewportPoint(c.world), {c.screen.x / 1000, c.screen.y / 1000, c.screen.z},
                  1e-4f);
    }
}

TEST_F(CameraTest, WorldScreenRoundTrips) {
    const Pose poses[] = {{}, {{3, -2, 5}, {20, 35, 10}}, {{-10, 4, 1}, {-60, 200, 0}}};
    const Vec3 offsets[] = {{0, 0, 5}, {2, -3, 12}, {-4, 1, 0.5f}, {40, 30, 900}};
    for (bool orthographic : {false, true})
        for (const Pose& pose : poses)
            for (Vec3 offset : offsets) {
                Camera* cam = MakeCamera(pose, orthographic);
                cam->orthographicSize = 7;
                // A point given in the camera's frame, so it is in front of it.
                const Vec3 world = cam->GetTransform().TransformPoint(offset);
                const Vec3 screen = cam->WorldToScreenPoint(world);
                // Depth is the distance along the view axis, not the straight line to the point:
                // offset {2, -3, 12} gives 12. Turning or moving the camera must not change it.
                EXPECT_NEAR(screen.z, offset.z, 1e-3f);
                ExpectVec(cam->ScreenToWorldPoint(screen), world);
                ExpectVec(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(world)), world);
            }
}

TEST_F(CameraTest, PointBehindPerspectiveCameraHasNegativeDepthAndMirrors) {
    Camera* cam = MakeCamera({{0, 0, 0}, {0, 180, 0}});  // looks along -Z
    const Vec3 ahead = cam->WorldToScreenPoint({-1, 0.5f, -4});
    // At depth 4 one unit spans 960 / (4 x 0.57735) = 415.7 pixels. World x -1 is to the right of
    // a camera turned by 180 degrees, so ahead.x is 540 + 415.7 = 955.7 and behind.x is 540 -
    // 415.7 = 124.3; together they make the screen width of 1080.
    const Vec3 behind = cam->WorldToScreenPoint({-1, 0.5f, 4});
    EXPECT_NEAR(ahead.z, 4, 1e-4f);
    EXPECT_NEAR(behind.z, -4, 1e-4f);
    // Mirrored through the screen centre, as a projection does.
    EXPECT_NEAR(behind.x, 1080 - ahead.x, 0.05f);
    EXPECT_NEAR(behind.y, 1920 - ahead.y, 0.05f);
    // The negative depth has to survive the way back, or the point would come out in front of the
    // camera.
    ExpectVec(cam->ScreenToWorldPoint(behind), {-1, 0.5f, 4});

    // A point in the camera's own plane projects far away but stays finite.
    const Vec3 beside = cam->WorldToScreenPoint({1, 0, 0});
    // The depth here is zero, and dividing by it would give an infinity or a NaN, so the
    // projection has to keep its divisor away from zero.
    EXPECT_TRUE(std::isfinite(beside.x) && std::isfinite(beside.y));
    EXPECT_NEAR(beside.z, 0, 1e-5f);
}

TEST_F(CameraTest, ScreenPointToRayPassesThroughTheProjectedPoint) {
    const Vec3 points[] = {{0, 0, 10}, {3, -7, 25}, {-12, 9, 40}};
    for (bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        Camera* cam = MakeCamera({{1, 2, -3}, {15, -25, 5}}, orthographic);
        cam->orthographicSize = 20;
        for (Vec3 local : points) {
            const Vec3 world = cam->GetTransform().TransformPoint(local);
            const Vec3 screen = cam->WorldToScreenPoint(world);
            const Ray ray = cam->ScreenPointToRay({screen.x, screen.y});
            EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
            // The origin lies on the near clip plane.
            EXPECT_NEAR(cam->WorldToScreenPoint(ray.origin).z, cam->nearClipPlane, 1e-4f);
            // The direction has length 1, so this dot product is the distance to the point of the
            // ray nearest to world. That point equals world only if the ray really passes through
            // it.
            const float along = glm::dot(world - ray.origin, ray.direction);
            EXPECT_GT(along, 0);
            ExpectVec(ray.GetPoint(along), world);
        }
    }
    Camera* cam = MakeCamera({{0, 0, 0}, {0, 90, 0}}, true);
    // Orthographic rays are parallel, so even the corner pixel looks straight along the camera's
    // forward axis, here +X.
    ExpectVec(cam->ScreenPointToRay({0, 0}).direction, {1, 0, 0}, 1e-5f);
}

TEST_F(CameraTest, AspectFollowsTheScreenUnlessOverridden) {
    Camera* cam = MakeCamera();
    EXPECT_FLOAT_EQ(cam->Aspect(), 1080.0f / 1920.0f);
    // The camera already exists when the size changes, so the aspect has to be read from the
    // screen at each call and not kept from creation.
    Screen::SetSize(2340, 1080);
    EXPECT_FLOAT_EQ(cam->Aspect(), 2340.0f / 1080.0f);
    cam->aspectOverride = 1.5f;
    EXPECT_FLOAT_EQ(cam->Aspect(), 1.5f);
    // The override widens the view: the right edge at depth 1 is at 1.5 x tan 30.
    EXPECT_NEAR(cam->WorldToViewportPoint({1.5f * 0.57735f, 0, 1}).x, 1, 1e-4f);
}

TEST_F(CameraTest, ScreenRefusesSizesBelowOnePixel) {
    LogCapture log;
    Screen::SetSize(0, 500);
    // One bad side refuses the whole call: the valid width of 500 must not be taken either, so the
    // width stays 1080.
    Screen::SetSize(500, -1);
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
    EXPECT_EQ(log.Count(LogLevel::Warning, "refused"), 2);
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCameraOnAnActiveObject) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* plain = MakeCamera();
    EXPECT_EQ(Camera::Main(), plain) << "any camera when none is tagged";
    // Carries the main tag but sits on an inactive object; the next one is tagged but disabled.
    // Neither may win over the plain camera, so being usable counts before the tag.
    Camera* inactive = MakeCamera({}, false, Camera::MAIN_CAMERA_TAG);
    inactive->GetGameObject().SetActive(false);
    Camera* disabled = MakeCamera({}, false, Camera::MAIN_CAMERA_TAG);
    disabled->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), plain);
    Camera* tagged = MakeCamera({}, false, Camera::MAIN_CAMERA_TAG);
    EXPECT_EQ(Camera::Main(), tagged);
    // Destroyed at once and not at the end of a frame, as no step runs before the next lookup.
    engine.DestroyImmediate(&tagged->GetGameObject());
    EXPECT_EQ(Camera::Main(), plain);
}

TEST_F(CameraTest, DegenerateLensWarnsOnceAndStaysFinite) {
    LogCapture log;
    Camera* cam = MakeCamera();
    // The tangent of half of 0 degrees is 0, so using this value as it stands would divide by
    // zero. Three projections with a single warning show that the warning is not repeated on each
    // call.
    cam->fieldOfView = 0;
    for (int i = 0; i < 3; ++i) {
        const Vec3 s = cam->WorldToScreenPoint({1, 1, 5});
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "fieldOfView"), 1);
    Camera* ortho = MakeCamera({}, true);
    ortho->orthographicSize = -2;
    EXPECT_TRUE(std::isfinite(ortho->WorldToScreenPoint({1, 1, 5}).x));
    EXPECT_EQ(log.Count(LogLevel::Warning, "orthographicSize"), 1);
}

}  // namespace
}  // namespace tb
