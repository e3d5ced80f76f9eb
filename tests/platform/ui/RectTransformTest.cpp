/*
 * Checks how UI rectangles get their size and place from anchors, pivot, offset and size, and how
 * a canvas sets the area that its elements are laid out in. Fields are written first and take
 * effect when UpdateLayout runs or the engine steps. A layout pass goes from the parent down,
 * since a child's anchors are fractions of its parent's size. It also works the other way: a
 * transform moved directly is read back into the anchored position.
 */
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "platform/ui/Canvas.h"

namespace tb {
namespace {

// Coordinates here reach the thousands, where neighbouring floats lie about 0.0001 apart, so the
// default tolerance leaves room for a few roundings.
void ExpectVec(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

void ExpectVec(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

// The screen size is static and outlives the engine, so it is set before each test and reset
// afterwards; otherwise it would leak into other tests.
class RectTransformTest : public testing::Test {
protected:
    void SetUp() override { Screen::SetSize(1080, 1920); }
    void TearDown() override { Screen::ResetSize(); }

    // Adds only the Canvas component; the tests then find a RectTransform on the same object,
    // which the canvas sizes.
    Canvas* MakeCanvas(RenderMode mode = RenderMode::ScreenSpaceOverlay) {
        GameObject* o = engine.CreateObject("Canvas");
        Canvas* canvas = o->AddComponent<Canvas>();
        canvas->renderMode = mode;
        return canvas;
    }

    Engine engine;
};

TEST_F(RectTransformTest, LaysOutInsideTheParentByAnchorsAndPivot) {
    // Parent: 400 x 200 around its pivot, placed at (1000, 500) and scaled by 2.
    RectTransform* parent = CreateUIObject(engine, "Parent");
    parent->sizeDelta = {400, 200};
    parent->anchoredPosition = {1000, 500};
    parent->GetTransform().SetLocalScale({2, 2, 2});
    parent->UpdateLayout();

    struct Case {
        const char* what;
        // Size is the anchor span times the parent's size plus sizeDelta: the middle half is 0.5 *
        // 400 + 0 = 200 wide. The pivot picks a point within the anchor span, and anchoredPosition
        // is added to it: the bottom-left case gives (-200 + 10, -100 + 20) = (-190, -80).
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Vec2 size, localPosition, localMin;  // localMin: the rect's lower-left in the parent's space
    } cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {100, 50},
         {0, 0},
         {-50, -25}},
        {"bottom-left corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         {100, 50},
         {-190, -80},
         {-190, -80}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}, {50, 50}, {195, 95}, {145, 45}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {380, 180},
         {0, 0},
         {-190, -90}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 40}, {400, 40}, {0, 100}, {-200, 60}},
        {"middle half, pivot left",
         {0.25f, 0.5f},
         {0.75f, 0.5f},
         {0, 0.5f},
         {0, 0},
         {0, 30},
         {200, 30},
         {-100, 0},
         {-100, -15}},
        {"offset pivot moves the rect, not the point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {1, 0},
         {30, 0},
         {60, 20},
         {60, 20},
         {30, 0},
         {-30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* child = CreateUIObject(engine, c.what, &parent->GetTransform());
        child->anchorMin = c.anchorMin;
        child->anchorMax = c.anchorMax;
        child->pivot = c.pivot;
        child->anchoredPosition = c.anchoredPosition;
        child->sizeDelta = c.sizeDelta;
        child->UpdateLayout();

        const Rect r = child->GetRect();
        ExpectVec(r.Size(), c.size);
        // A rect is given in its own space with the pivot as origin, so a 50 x 50 rect with pivot
        // (1, 1) has its minimum at (-50, -50).
        ExpectVec(r.Min(), -c.pivot * c.size);
        const Vec3 local = child->GetTransform().LocalPosition();
        ExpectVec(Vec2(local), c.localPosition);

        const auto corners = child->WorldCorners();
        // The parent's scale applies to offsets and sizes alike: the bottom-left case starts at
        // (1000 - 380, 500 - 160) = (620, 340).
        const Vec2 worldMin = Vec2(1000, 500) + 2.0f * c.localMin;
        const Vec2 worldMax = worldMin + 2.0f * c.size;
        // Corners run clockwise from the lower left: lower left, upper left, upper right, lower
        // right.
        ExpectVec(corners[0], {worldMin.x, worldMin.y, 0});
        ExpectVec(corners[1], {worldMin.x, worldMax.y, 0});
        ExpectVec(corners[2], {worldMax.x, worldMax.y, 0});
        ExpectVec(corners[3], {worldMax.x, worldMin.y, 0});
        ExpectVec(child->WorldPosition(), {1000 + 2 * local.x, 500 + 2 * local.y, 0});
    }
}

TEST_F(RectTransformTest, StretchedChildrenFollowTheirParentsSize) {
    RectTransform* root = CreateUIObject(engine, "Root");
    root->sizeDelta = {300, 300};
    RectTransform* panel = CreateUIObject(engine, "Panel", &root->GetTransform());
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 1};
    panel->sizeDelta = {-100, -100};
    // A plain object between two rects does not break the chain of layout.
    GameObject* holder = engine.CreateObject("Holder", &panel->GetTransform());
    RectTransform* badge = CreateUIObject(engine, "Badge", &holder->GetTransform());
    RectTransform* corner = CreateUIObject(engine, "Corner", &panel->GetTransform());
    corner->anchorMin = corner->anchorMax = {1, 1};
    corner->sizeDelta = {10, 10};
    // ParentRect looks only at the direct parent, and the holder has no rect.
    EXPECT_EQ(badge->ParentRect(), nullptr);

    root->sizeDelta = {500, 300};
    root->UpdateLayout();
    // The panel is the root's size less 100 on each axis: 500 x 300 gives 400 x 200. Its corner
    // child then sits at half of that, (200, 100), which needs the panel to be laid out before its
    // child.
    ExpectVec(panel->Size(), {400, 200});
    ExpectVec(Vec2(corner->GetTransform().Position()), {200, 100});
    ExpectVec(badge->Size(), {100, 100});
}

TEST_F(RectTransformTest, OverlayCanvasCoversTheScreenInPixels) {
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        Canvas* canvas = MakeCanvas();
        canvas->scaleFactor = scale;
        RectTransform* full = CreateUIObject(engine, "Full", &canvas->GetTransform());
        full->anchorMin = {0, 0};
        full->anchorMax = {1, 1};
        full->sizeDelta = {0, 0};
        canvas->UpdateLayout();

        auto* rect = canvas->GetComponent<RectTransform>();
        // At a scale factor of 2 the canvas measures 540 x 960 of its own units, yet its world
        // corners still span 1080 x 1920 pixels.
        ExpectVec(rect->Size(), Vec2(1080, 1920) / scale);
        for (const RectTransform* r : {rect, full}) {
            const auto corners = r->WorldCorners();
            ExpectVec(corners[0], {0, 0, 0});
            ExpectVec(corners[1], {0, 1920, 0});
            ExpectVec(corners[2], {1080, 1920, 0});
            ExpectVec(corners[3], {1080, 0, 0});
        }
    }
}

TEST_F(RectTransformTest, FramePassFollowsScreenAndFieldChanges) {
    Canvas* canvas = MakeCanvas();
    canvas->UpdateLayout();
    RectTransform* button = CreateUIObject(engine, "Button", &canvas->GetTransform());
    // Anchored to the bottom-right corner, so the button sits at (1080 - 100, 50).
    button->anchorMin = button->anchorMax = {1, 0};
    button->anchoredPosition = {-100, 50};
    engine.Step(1.0f / 60);
    ExpectVec(button->WorldPosition(), {980, 50, 0});

    Screen::SetSize(1080, 2340);
    button->anchoredPosition = {-200, 80};
    {
        SCOPED_TRACE("placement waits for UpdateLayout or the frame");
        ExpectVec(button->WorldPosition(), {980, 50, 0});
    }
    engine.Step(1.0f / 60);
    ExpectVec(canvas->GetComponent<RectTransform>()->Size(), {1080, 2340});
    // The new height does not move a bottom anchor; only the new offset does, giving 1080 - 200 =
    // 880 and 80.
    ExpectVec(button->WorldPosition(), {880, 80, 0});

    // A destroyed element drops out of the frame pass.
    engine.Destroy(&button->GetGameObject());
    // The first step still begins with the element in place and removes it; the second runs the
    // frame pass without it.
    engine.Step(1.0f / 60);
    engine.Step(1.0f / 60);
}

TEST_F(RectTransformTest, MovingTheTransformUpdatesAnchoredPosition) {
    Canvas* canvas = MakeCanvas();
    RectTransform* label = CreateUIObject(engine, "Label", &canvas->GetTransform());
    label->anchoredPosition = {10, 20};
    label->GetTransform().SetLocalPosition({5, 5, 3});  // the z of a UI element is its own
    label->UpdateLayout();
    ExpectVec(label->anchoredPosition, {10, 20});
    {
        SCOPED_TRACE("first placement follows the fields");
        ExpectVec(label->GetTransform().LocalPosition(), {10, 20, 3});
    }

    label->GetTransform().SetPosition({600, 1000, 3});  // as a move tween would
    engine.Step(1.0f / 60);
    ExpectVec(label->GetTransform().Position(), {600, 1000, 3});
    // The label is anchored to the middle of the screen at (540, 960), so a position of (600,
    // 1000) reads back as (60, 40).
    ExpectVec(label->anchoredPosition, {60, 40});

    label->GetTransform().SetPosition({0, 0, 0});
    label->anchoredPosition = {-1, -2};
    engine.Step(1.0f / 60);
    {
        SCOPED_TRACE("when both changed, the fields win");
        ExpectVec(Vec2(label->GetTransform().LocalPosition()), {-1, -2});
    }
}

TEST_F(RectTransformTest, CameraCanvasFillsTheCamerasViewAtItsPlaneDistance) {
    for (bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        GameObject* camObject = engine.CreateObject("Camera");
        // A shifted and turned camera, so a canvas that merely lay parallel to the world axes
        // would miss the expected points.
        camObject->GetTransform().SetPosition({3, 4, -20});
        camObject->GetTransform().SetEulerAngles({10, 30, 0});
        Camera* cam = camObject->AddComponent<Camera>();
        cam->orthographic = orthographic;
        Canvas* canvas = MakeCanvas(RenderMode::ScreenSpaceCamera);
        canvas->worldCamera = cam;
        canvas->planeDistance = 50;
        canvas->scaleFactor = 2;
        canvas->UpdateLayout();

        // In corner order: x and y are pixels and z is the distance from the camera. The scale
        // factor of 2 changes the canvas's units but not the area it covers.
        const Vec3 expected[] = {{0, 0, 50}, {0, 1920, 50}, {1080, 1920, 50}, {1080, 0, 50}};
        const auto corners = canvas->GetComponent<RectTransform>()->WorldCorners();
        // Corners go out to the world and back through the projection, so the check allows 0.05
        // instead of 0.001.
        for (int i = 0; i < 4; ++i) ExpectVec(cam->WorldToScreenPoint(corners[i]), expected[i], 0.05f);
        EXPECT_EQ(canvas->RenderCamera(), cam);
    }
}

TEST_F(RectTransformTest, CameraCanvasWithoutItsCameraIsAnOverlay) {
    LogCapture log;
    Canvas* canvas = MakeCanvas(RenderMode::ScreenSpaceCamera);
    canvas->UpdateLayout();
    // A second layout in the same state must not log again; the count of 1 below depends on this
    // call.
    canvas->UpdateLayout();
    EXPECT_EQ(canvas->RenderCamera(), nullptr);
    ExpectVec(canvas->GetComponent<RectTransform>()->WorldCorners()[2], {1080, 1920, 0});
    EXPECT_EQ(log.Count(LogLevel::Warning, "without a worldCamera"), 1);
}

TEST_F(RectTransformTest, NestedCanvasIsLaidOutAsAnElement) {
    Canvas* root = MakeCanvas();
    GameObject* camObject = engine.CreateObject("Camera");
    // The root has a camera but stays in overlay mode, so the mode decides and the camera is not
    // used.
    root->worldCamera = camObject->AddComponent<Camera>();
    RectTransform* inner = CreateUIObject(engine, "Inner", &root->GetTransform());
    Canvas* nested = inner->GetGameObject().AddComponent<Canvas>();
    // A nested canvas takes its rendering from the root, so its own mode has no effect: it keeps
    // its 200 x 100 size and sits at (540 + 10, 960 + 10).
    nested->renderMode = RenderMode::ScreenSpaceCamera;
    inner->sizeDelta = {200, 100};
    inner->anchoredPosition = {10, 10};
    root->UpdateLayout();
    EXPECT_FALSE(nested->IsRootCanvas());
    EXPECT_EQ(nested->RootCanvas(), root);
    EXPECT_EQ(nested->RenderCamera(), nullptr) << "the root is an overlay";
    ExpectVec(inner->Size(), {200, 100});
    ExpectVec(inner->WorldPosition(), {550, 970, 0});
}

}  // namespace
}  // namespace tb
