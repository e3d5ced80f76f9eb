#pragma once
// UIUtility: conversions between world points, screen points and the local coordinates of the UI
// canvas's rectangle; used to start a UI element where a scene object is on screen, and to find
// where an element sits inside the canvas.
#include "platform/camera/Camera.h"
#include "platform/math/Math.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Template {

class UIUtility {
public:
    // The point of the canvas's rect, in its local coordinates, under `worldPosition` as `camera`
    // sees it. Points behind the camera or off the canvas convert all the same; only a conversion
    // that fails (the screen ray misses the canvas's plane) gives (0, 0).
    static tb::Vec2 WorldToUI(tb::Vec3 worldPosition, const tb::Canvas& canvas, const tb::Camera& camera);
    // The same for the transform's world position.
    static tb::Vec2 WorldToUI(const tb::Transform& worldPoint, const tb::Canvas& canvas,
                              const tb::Camera& camera);
    // The position of `rt` in the local coordinates of `canvasRT`, ignoring the depth (world z) of `rt`.
    static tb::Vec2 GetRootCanvasPosition(const tb::RectTransform& rt, const tb::RectTransform& canvasRT);
};

}  // namespace Template
