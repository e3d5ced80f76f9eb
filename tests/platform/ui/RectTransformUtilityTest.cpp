/*
 * Checks how screen points convert to a rectangle's local and world points and back, and how a
 * screen point is tested against a rectangle. A null camera means an overlay canvas, where world
 * units are pixels; otherwise the point follows a ray from the camera to the rectangle's plane.
 * The fixture sets the screen to 1080 x 1920, which puts the canvas pivot at pixel (540, 960).
 * Canvases and buttons are laid out by explicit UpdateLayout calls, since no test steps the
 * engine.
 */
#include "platform/ui/RectTransformUtility.h"

#include <gtest/gtest.h>

#include "platform/scene/EngineApi.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace tb {
namespace {

void ExpectVec(Vec2 a, Vec2 b, float eps = 1e-2f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

class RectTransformUtilityTest : public testing::Test {
protected:
    // The screen size is static state, so TearDown has to reset it or later tests would run with
    // this one.
    void SetUp() override { Screen::SetSize(1080, 1920); }
    void TearDown() override { Screen::ResetSize(); }

    Camera* MakeCamera(Vec3 position, Vec3 euler, bool orthographic = false) {
        GameObject* o = engine.CreateObject("Camera");
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetEulerAngles(euler);
        Camera* cam = o->AddComponent<Camera>();
        cam->orthographic = orthographic;
        return cam;
    }
    Canvas* MakeCanvas(RenderMode mode, Camera* cam = nullptr, float scale = 1) {
        Canvas* canvas = engine.CreateObject("Canvas")->AddComponent<Canvas>();
        canvas->renderMode = mode;
        canvas->worldCamera = cam;
        canvas->scaleFactor = scale;
        // Layout runs last because it works from the mode, camera and scale set above, and the
        // tests read the rectangle without a frame in between.
        canvas->UpdateLayout();
        return canvas;
    }
    static RectTransform& RectOf(const Canvas& c) { return *c.GetComponent<RectTransform>(); }

    Engine engine;
};

TEST_F(RectTransformUtilityTest, OverlayScreenPointsAreCanvasUnitsFromThePivot) {
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        Canvas* canvas = MakeCanvas(RenderMode::ScreenSpaceOverlay, nullptr, scale);
        RectTransform* button = CreateUIObject(engine, "Button", &canvas->GetTransform());
        button->anchorMin = button->anchorMax = {0, 0};
        button->anchoredPosition = {100, 200};
        button->UpdateLayout();

        // From the canvas centre this point is (160, 340) pixels away, which at scale 2 is (80,
        // 170) units. From the button, whose pivot sits (100, 200) units from the bottom-left
        // corner, it is (350, 650) - (100, 200) = (250, 450) units at that scale.
        const Vec2 screen{700, 1300};
        Vec2 local;
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(RectOf(*canvas), screen, nullptr,
                                                                             local));
        ExpectVec(local, (screen - Vec2(540, 960)) / scale);
        ASSERT_TRUE(
            RectTransformUtility::ScreenPointToLocalPointInRectangle(*button, screen, nullptr, local));
        ExpectVec(local, screen / scale - Vec2(100, 200));
        // The way back multiplies by the scale: at scale 2 the button shows at pixel (200, 400).
        ExpectVec(RectTransformUtility::WorldToScreenPoint(nullptr, button->WorldPosition()),
                  Vec2(100, 200) * scale);
    }
}

TEST_F(RectTransformUtilityTest, CameraCanvasScreenPointsMatchTheOverlayForm) {
    // The last point lies off the screen and must convert like the others, without clipping. With
    // scale 1.5 the corner (0, 0) becomes (-360, -640).
    const Vec2 screens[] = {{540, 960}, {0, 0}, {1080, 1920}, {123, 1700}, {-300, 2500}};
    for (bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        // The camera is moved and tilted on purpose: its pose must not show in the local result.
        Camera* cam = MakeCamera({5, 1, -30}, {-15, 40, 5}, orthographic);
        Canvas* canvas = MakeCanvas(RenderMode::ScreenSpaceCamera, cam, 1.5f);
        for (Vec2 screen : screens) {
            Vec2 local;
            ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(RectOf(*canvas), screen, cam,
                                                                                 local));
            ExpectVec(local, (screen - Vec2(540, 960)) / 1.5f);
            Vec3 world;
            ASSERT_TRUE(RectTransformUtility::ScreenPointToWorldPointInRectangle(RectOf(*canvas), screen, cam,
                                                                                 world));
            ExpectVec(RectTransformUtility::WorldToScreenPoint(cam, world), screen);
        }
    }
}

TEST_F(RectTransformUtilityTest, RaysThatMissThePlaneFailAndLeaveTheOutputAlone) {
    // The camera looks along +Z from the origin, so the ray through the screen centre runs along
    // the Z axis. A rectangle turned 90 degrees about Y is parallel to that ray, and one at z =
    // -10 lies behind its start.
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    struct Case {
        const char* what;
        Vec3 position, euler, scale;
        bool throughCamera;
    } cases[] = {
        {"edge-on to the camera", {0, 0, 10}, {0, 90, 0}, {1, 1, 1}, true},
        {"behind the camera", {0, 0, -10}, {0, 0, 0}, {1, 1, 1}, true},
        {"edge-on to the overlay", {0, 0, 10}, {90, 0, 0}, {1, 1, 1}, false},
        {"squashed to nothing", {0, 0, 10}, {0, 0, 0}, {0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* rect = CreateUIObject(engine, c.what);
        rect->anchoredPosition = {c.position.x, c.position.y};
        rect->GetTransform().SetLocalPosition(c.position);
        rect->GetTransform().SetEulerAngles(c.euler);
        rect->GetTransform().SetLocalScale(c.scale);
        const Camera* through = c.throughCamera ? cam : nullptr;
        // Filled with 7s beforehand so that a write on the failing path would show.
        Vec2 local{7, 7};
        EXPECT_FALSE(
            RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {540, 960}, through, local));
        ExpectVec(local, {7, 7});
        EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rect, {540, 960}, through));
    }
    // The overlay line meets a plane at any depth, so a rect "behind" the screen still converts.
    RectTransform* deep = CreateUIObject(engine, "Deep");
    deep->GetTransform().SetLocalPosition({0, 0, -500});
    Vec2 local;
    EXPECT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*deep, {30, 40}, nullptr, local));
    ExpectVec(local, {30, 40});
}

TEST_F(RectTransformUtilityTest, ContainsScreenPointUsesTheRectIncludingEdges) {
    Canvas* canvas = MakeCanvas(RenderMode::ScreenSpaceOverlay);
    RectTransform* button = CreateUIObject(engine, "Button", &canvas->GetTransform());
    button->sizeDelta = {200, 100};  // centred: x 440..640, y 910..1010
    button->UpdateLayout();
    // Two opposite corners count as inside; one pixel beyond an edge does not.
    struct Case {
        Vec2 screen;
        bool inside;
    } cases[] = {{{540, 960}, true},
                 {{440, 910}, true},
                 {{640, 1010}, true},
                 {{439, 960}, false},
                 {{540, 1011}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(*button, c.screen, nullptr), c.inside)
            << c.screen.x << ", " << c.screen.y;
}

}  // namespace
}  // namespace tb
