#pragma once
// Conversions between screen points and the rectangles of UI elements.
//
// A screen point becomes a ray: through `cam` when one is given (see Camera::ScreenPointToRay),
// or, with no camera (overlay canvases, whose world units are pixels), the line along Z through
// (x, y), which meets a rect's plane at any depth. A conversion fails (returns false, output left
// alone) when the ray is parallel to the rect's plane, or, through a camera, when the plane lies
// behind the ray's origin, and for a rect scaled to zero.
#include "platform/camera/Camera.h"
#include "platform/math/Math.h"
#include "platform/math/Ray.h"

namespace tb {

class RectTransform;

class RectTransformUtility {
public:
    static Ray ScreenPointToRay(const Camera* cam, Vec2 screen);
    // Where the screen point meets the rect's plane, in world space.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screen, const Camera* cam,
                                                   Vec3& worldPoint);
    // The same point in the rect's local space (the pivot at the origin), x and y.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen, const Camera* cam,
                                                   Vec2& localPoint);
    // True when the screen point lands inside the rect (edges included).
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screen, const Camera* cam);
    // A world point in screen pixels: through `cam`, or with no camera its x and y unchanged.
    static Vec2 WorldToScreenPoint(const Camera* cam, Vec3 world);
};

}  // namespace tb
