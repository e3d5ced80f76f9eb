#pragma once
// Cameras: how the scene is seen, and how points move between the world, the screen (pixels, origin
// at the bottom-left corner) and the viewport (0..1 across the screen). A camera looks along its
// transform's +Z (left-handed, Y up), ignores its transform's scale and covers the whole screen.
// Camera::Main() is the camera on the object tagged "MainCamera". The screen's size is in Screen.h.
#include "platform/camera/Screen.h"
#include "platform/math/Math.h"
#include "platform/math/Ray.h"
#include "platform/scene/Component.h"

namespace tb {

class Camera : public Component {
public:
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    bool orthographic = false;
    float fieldOfView = 60;      // vertical, degrees; perspective only
    float orthographicSize = 5;  // half the view's height in world units; orthographic only
    float nearClipPlane = 0.3f;  // world units in front of the camera
    float farClipPlane = 1000;   // world units in front of the camera
    float aspectOverride = 0;    // > 0: width / height used instead of the screen's

    // The first enabled camera on an active object tagged "MainCamera", else the first enabled
    // camera on any active object, else nullptr. Valid for the current call only.
    static Camera* Main();

    // Width / height of the view: aspectOverride when set, else the screen's.
    float Aspect() const;
    float PixelWidth() const { return static_cast<float>(Screen::Width()); }
    float PixelHeight() const { return static_cast<float>(Screen::Height()); }

    // x, y: pixels from the bottom-left corner; z: depth in world units along the camera's forward
    // axis (negative behind the camera, where x and y come out mirrored as a projection does).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // Inverse of WorldToScreenPoint: the world point under pixel (x, y) at depth z.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // As the screen forms, with x and y in 0..1 across the view.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    // The ray through a pixel: from the near clip plane, away from the camera, direction unit length.
    Ray ScreenPointToRay(Vec2 screen) const;
    Ray ViewportPointToRay(Vec2 viewport) const;

    // World space to camera space (+Z forward); the transform's scale is left out.
    Mat4 WorldToCameraMatrix() const;
    Mat4 CameraToWorldMatrix() const;

private:
    // Half the view's height in world units at `depth`; guards degenerate lens values.
    float HalfHeightAt(float depth) const;
    float SafeAspect() const;
    mutable bool _warnedLens = false;
};

}  // namespace tb
