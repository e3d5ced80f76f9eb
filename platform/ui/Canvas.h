#pragma once
// Canvas: the root of a UI tree. A root canvas drawn on the screen sizes and places its own
// RectTransform every layout (see RectTransform.h for when):
//   - ScreenSpaceOverlay: world units are screen pixels. The rect covers the screen, world corners
//     (0, 0, 0) to (width, height, 0), facing -Z; size = screen size / scaleFactor.
//   - ScreenSpaceCamera: the same rect, turned like `worldCamera` and placed `planeDistance` in front
//     of it, scaled to fill that camera's view. Without a camera it is placed as an overlay.
//   - WorldSpace: an ordinary RectTransform; `worldCamera` only names the camera that looks at it.
// A canvas under another canvas is nested: it is laid out like any element and takes its render
// camera from the root canvas.
#include "platform/camera/Camera.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tb {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;    // ScreenSpaceCamera: the camera it is drawn for; WorldSpace: event camera
    float scaleFactor = 1;      // screen pixels per canvas unit (screen modes); <= 0 reads as 1
    float planeDistance = 100;  // ScreenSpaceCamera: world units in front of worldCamera
    int sortingOrder = 0;       // draw order among root canvases, higher on top
    // Screen modes: when both are above 0, the canvas is laid out for this many units and scaled to
    // the screen (scaleFactor is then ignored): the scale blends the width ratio (0) and the height
    // ratio (1) by matchWidthOrHeight, geometrically, so anchored layouts hold on other aspects.
    Vec2 referenceResolution{0, 0};
    float matchWidthOrHeight = 0.5f;

    // True when no enabled canvas is above this one.
    bool IsRootCanvas() const;
    // This canvas if it is a root, else the top enabled canvas above it.
    Canvas* RootCanvas() const;
    // The camera screen points go through for this canvas: nullptr for an overlay (or a camera
    // canvas without its camera), else the root canvas's worldCamera.
    Camera* RenderCamera() const;
    // Screen size in canvas units (screen / scaleFactor).
    Vec2 ScreenSizeInCanvasUnits() const;
    float EffectiveScaleFactor() const;
    // Places the canvas (if it is a root drawn on the screen) and lays out its whole tree.
    void UpdateLayout();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RectTransform;
    // Sizes and places the RectTransform and Transform of a root screen canvas.
    void PlaceOnScreen(RectTransform& rect);
    bool DrivesOwnRect() const;
    mutable bool _warnedNoCamera = false;
    mutable bool _warnedScale = false;
    mutable bool _warnedPlane = false;
    mutable bool _warnedReference = false;
    // The last scale the reference resolution gave, and what it was computed from.
    struct ScaleMemo {
        int width = -1, height = -1;
        Vec2 reference{0, 0};
        float match = 0;
        float scale = 1;
    };
    mutable ScaleMemo _scaleMemo;
};

}  // namespace tb
