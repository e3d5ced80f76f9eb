/*
 * Checks the conversion from world points to canvas units against the camera's own projection, and
 * the position of nested elements relative to their root canvas. The fixture supplies a fixed
 * screen and a tilted camera, and each test builds the canvas it needs. Canvas units are pixels
 * divided by the scale factor, measured from the screen's centre.
 */
#include "template/UI/UIUtility.h"

#include <gtest/gtest.h>

#include "platform/scene/EngineApi.h"

namespace Template {
namespace {

using tb::Vec2;
using tb::Vec3;

void ExpectVec(Vec2 a, Vec2 b, float eps = 1e-2f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

class UIUtilityTest : public testing::Test {
protected:
    void SetUp() override {
        // The centre used by Expected, 540 and 960, is half of this size; the two must change
        // together.
        tb::Screen::SetSize(1080, 1920);
        tb::GameObject* o = engine.CreateObject("Main Camera");
        o->GetTransform().SetPosition({0, 10, -20});
        o->GetTransform().SetEulerAngles({25, 0, 0});
        camera = o->AddComponent<tb::Camera>();
    }
    void TearDown() override { tb::Screen::ResetSize(); }

    tb::Canvas* MakeCanvas(tb::RenderMode mode, float scale = 1) {
        tb::Canvas* canvas = engine.CreateObject("Canvas")->AddComponent<tb::Canvas>();
        canvas->renderMode = mode;
        canvas->worldCamera = camera;
        canvas->scaleFactor = scale;
        // Run after the fields are set, so that the layout is computed from this mode and scale.
        canvas->UpdateLayout();
        return canvas;
    }
    // Where the camera shows a point, in canvas units from the screen's centre.
    Vec2 Expected(Vec3 world, float scale) const {
        const Vec3 s = camera->WorldToScreenPoint(world);
        // For example, a point shown at pixel x = 1080 on a canvas of scale 2.5 gives (1080 - 540)
        // / 2.5 = 216.
        return (Vec2(s.x, s.y) - Vec2(540, 960)) / scale;
    }

    tb::Engine engine;
    tb::Camera* camera = nullptr;
};

TEST_F(UIUtilityTest, WorldToUIPlacesPointsWhereTheCameraShowsThem) {
    struct Case {
        const char* what;
        Vec3 world;
    } points[] = {
        {"in view", {2, 1, 5}},
        {"off the canvas", {60, -40, 10}},
        {"behind the camera: mirrored, not refused", {3, 12, -40}},
    };
    for (tb::RenderMode mode : {tb::RenderMode::ScreenSpaceOverlay, tb::RenderMode::ScreenSpaceCamera})
        for (float scale : {1.0f, 2.5f}) {
            tb::Canvas* canvas = MakeCanvas(mode, scale);
            for (const Case& c : points) {
                SCOPED_TRACE(std::string(c.what) +
                             (mode == tb::RenderMode::ScreenSpaceOverlay ? ", overlay" : ", camera") +
                             ", scale " + std::to_string(scale));
                const Vec2 ui = UIUtility::WorldToUI(c.world, *canvas, *camera);
                ExpectVec(ui, Expected(c.world, scale));
                // Zero is also the answer for a failed conversion, so the points are chosen away
                // from the centre and zero is ruled out.
                EXPECT_NE(ui, Vec2(0, 0));

                tb::GameObject* marker = engine.CreateObject("Marker");
                marker->GetTransform().SetPosition(c.world);
                // The overload taking a transform must agree with the one taking a point, to a far
                // tighter tolerance.
                ExpectVec(UIUtility::WorldToUI(marker->GetTransform(), *canvas, *camera), ui, 1e-4f);
            }
        }
}

TEST_F(UIUtilityTest, WorldToUIGivesZeroWhenTheConversionFails) {
    // A world-space canvas seen edge-on by its camera: the screen ray never meets its plane.
    tb::Canvas* canvas = MakeCanvas(tb::RenderMode::WorldSpace);
    canvas->GetTransform().SetPosition({0, 0, 30});
    // Turned a quarter about the camera's up axis, the canvas has its normal along world x. Camera
    // and target both have x = 0, so the ray between them runs along the plane and has no single
    // crossing point.
    canvas->GetTransform().SetRotation(camera->GetTransform().Rotation() * tb::AngleAxis(90, tb::VEC3_UP));
    EXPECT_EQ(UIUtility::WorldToUI(Vec3(0, 0, 30), *canvas, *camera), Vec2(0, 0));
}

TEST_F(UIUtilityTest, RootCanvasPositionIgnoresDepth) {
    tb::Canvas* canvas = MakeCanvas(tb::RenderMode::ScreenSpaceOverlay, 2);
    auto& canvasRect = *canvas->GetComponent<tb::RectTransform>();
    tb::RectTransform* panel = tb::CreateUIObject(engine, "Panel", &canvas->GetTransform());
    panel->anchorMin = panel->anchorMax = {1, 1};
    panel->anchoredPosition = {-100, -50};
    tb::RectTransform* near = tb::CreateUIObject(engine, "Icon", &panel->GetTransform());
    near->anchoredPosition = {20, 10};
    tb::RectTransform* far = tb::CreateUIObject(engine, "Deep icon", &panel->GetTransform());
    far->anchoredPosition = {20, 10};
    // This also zeroes x and y. The layout pass below restores them from the anchored position and
    // leaves the depth alone, so it must come afterwards.
    far->GetTransform().SetLocalPosition({0, 0, -300});
    canvas->UpdateLayout();

    // Canvas 540 x 960 units: the panel sits at (270 - 100, 480 - 50), the icons 20, 10 further.
    ExpectVec(UIUtility::GetRootCanvasPosition(*near, canvasRect), {190, 440});
    ExpectVec(UIUtility::GetRootCanvasPosition(*far, canvasRect), {190, 440});
    // Confirms that the two icons really differ in depth; otherwise the equal results above would
    // prove nothing.
    EXPECT_NE(near->WorldPosition().z, far->WorldPosition().z);
    ExpectVec(UIUtility::GetRootCanvasPosition(canvasRect, canvasRect), {0, 0});
}

}  // namespace
}  // namespace Template
