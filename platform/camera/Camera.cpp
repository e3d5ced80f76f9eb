/*
 * Converts points between world, viewport and screen space and builds picking rays from the
 * camera's transform and lens. The viewport functions do the projection, and the screen functions
 * only scale their x and y by the pixel size. Both directions take the view's extent from
 * HalfHeightAt and SafeAspect, so they agree even when a lens value had to be replaced.
 */
#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"

namespace tb {
namespace {

// At 0 degrees the view has no height to divide by, and towards 180 the tangent of the half angle
// grows without bound.
constexpr float MIN_FIELD_OF_VIEW = 0.01f;
constexpr float MAX_FIELD_OF_VIEW = 179.99f;
constexpr float MIN_ORTHOGRAPHIC_SIZE = 1e-5f;
// Depths closer to the camera plane than this are projected as if at this depth (same side),
// so a point at the camera's own position gives large but finite screen values.
constexpr float MIN_PROJECTION_DEPTH = 1e-6f;

}  // namespace

// A tagged object without an enabled camera does not end the search; the untagged fallback runs
// only after the whole walk found nothing.
Camera* Camera::Main() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    Camera* found = nullptr;
    engine->ForEachObject([&](GameObject& o) {
        if (!o.ActiveInHierarchy() || !o.CompareTag(MAIN_CAMERA_TAG)) return true;
        for (size_t i = 0; i < o.ComponentCount(); ++i)
            if (Camera* c = ComponentAs<Camera>(o.ComponentAt(i)); c && c->Enabled()) {
                found = c;
                return false;
            }
        return true;
    });
    return found ? found : engine->FindFirstActive<Camera>();
}

float Camera::Aspect() const {
    if (aspectOverride > 0) return aspectOverride;
    return PixelWidth() / PixelHeight();
}

// Replaces a zero, negative, infinite or NaN ratio with 1, because the result is used as a factor
// of a divisor.
float Camera::SafeAspect() const {
    const float a = Aspect();
    return std::isfinite(a) && a > 0 ? a : 1.0f;
}

// Orthographic height ignores `depth`. In perspective it grows linearly with it: 60 degrees at
// depth 10 gives 10 * tan(30) = 5.77, and a negative depth gives a negative height, which mirrors
// points behind the camera. Both lens checks share one flag, so a camera warns once, not every
// frame.
float Camera::HalfHeightAt(float depth) const {
    if (orthographic) {
        if (orthographicSize >= MIN_ORTHOGRAPHIC_SIZE) return orthographicSize;
        if (!_warnedLens) {
            _warnedLens = true;
            LogWarning("Camera '" + GetName() + "': orthographicSize " + std::to_string(orthographicSize) +
                       " is not positive; using " + std::to_string(MIN_ORTHOGRAPHIC_SIZE));
        }
        return MIN_ORTHOGRAPHIC_SIZE;
    }
    float fov = fieldOfView;
    // Written as a negated range test so that NaN, which fails every comparison, also ends up
    // here.
    if (!(fov >= MIN_FIELD_OF_VIEW && fov <= MAX_FIELD_OF_VIEW)) {
        const float clamped = std::isnan(fov) ? 60.0f : std::clamp(fov, MIN_FIELD_OF_VIEW, MAX_FIELD_OF_VIEW);
        if (!_warnedLens) {
            _warnedLens = true;
            LogWarning("Camera '" + GetName() + "': fieldOfView " + std::to_string(fov) +
                       " is outside (0, 180); using " + std::to_string(clamped));
        }
        fov = clamped;
    }
    return depth * std::tan(glm::radians(fov) * 0.5f);
}

// Built from position and rotation alone, which is what keeps the transform's scale out of both
// matrices.
Mat4 Camera::CameraToWorldMatrix() const {
    const Transform& t = GetTransform();
    return glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
}

Mat4 Camera::WorldToCameraMatrix() const {
    return glm::inverse(CameraToWorldMatrix());
}

// Moves the point into camera space, then maps -half..+half to 0..1. With orthographicSize 5, a
// point 2.5 above the axis lands at 2.5 / 5 * 0.5 + 0.5 = 0.75. z passes through as the unclamped
// depth.
Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Transform& t = GetTransform();
    const Vec3 local = glm::inverse(t.Rotation()) * (world - t.Position());
    float halfHeight;
    if (orthographic) {
        halfHeight = HalfHeightAt(1.0f);
    } else {
        float depth = local.z;
        if (std::abs(depth) < MIN_PROJECTION_DEPTH) depth = std::copysign(MIN_PROJECTION_DEPTH, depth);
        halfHeight = HalfHeightAt(depth);
    }
    const float halfWidth = halfHeight * SafeAspect();
    return {local.x / halfWidth * 0.5f + 0.5f, local.y / halfHeight * 0.5f + 0.5f, local.z};
}

// Undoes WorldToViewportPoint: 0..1 becomes -1..1, times the half extents at depth z. In
// perspective a z of 0 gives the camera's own position for every x and y.
Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const float halfHeight = HalfHeightAt(orthographic ? 1.0f : viewport.z);
    const float halfWidth = halfHeight * SafeAspect();
    const Vec3 local{(viewport.x * 2 - 1) * halfWidth, (viewport.y * 2 - 1) * halfHeight, viewport.z};
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * local;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 v = WorldToViewportPoint(world);
    return {v.x * PixelWidth(), v.y * PixelHeight(), v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return ViewportToWorldPoint({screen.x / PixelWidth(), screen.y / PixelHeight(), screen.z});
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
    const Transform& t = GetTransform();
    const Vec3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    // Orthographic rays are parallel; only their origins differ from pixel to pixel.
    if (orthographic) return {origin, t.Forward()};
    // The direction through the pixel at depth 1, so a near plane at 0 still gives one.
    const float halfHeight = HalfHeightAt(1.0f);
    const Vec3 local{(viewport.x * 2 - 1) * halfHeight * SafeAspect(), (viewport.y * 2 - 1) * halfHeight,
                     1.0f};
    return {origin, glm::normalize(t.Rotation() * local)};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    return ViewportPointToRay({screen.x / PixelWidth(), screen.y / PixelHeight()});
}

}  // namespace tb
