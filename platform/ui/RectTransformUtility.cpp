#include "platform/ui/RectTransformUtility.h"

#include <cmath>

#include "platform/scene/Transform.h"
#include "platform/ui/RectTransform.h"

namespace tb {
namespace {

// Rays closer than this to parallel with the plane (cosine of the angle to it) miss it.
constexpr float PARALLEL_EPSILON = 1e-6f;

}  // namespace

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, Vec2 screen) {
    if (cam) return cam->ScreenPointToRay(screen);
    return {{screen.x, screen.y, 0}, VEC3_FORWARD};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screen,
                                                              const Camera* cam, Vec3& worldPoint) {
    const Ray ray = ScreenPointToRay(cam, screen);
    const Transform& t = rect.GetTransform();
    const Vec3 normal = t.Rotation() * VEC3_FORWARD;
    const float facing = glm::dot(normal, ray.direction);
    if (std::abs(facing) < PARALLEL_EPSILON) return false;
    const float distance = glm::dot(t.Position() - ray.origin, normal) / facing;
    // Through a camera only what lies ahead counts; the overlay line reaches every depth.
    if (cam && distance < 0) return false;
    worldPoint = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen,
                                                              const Camera* cam, Vec2& localPoint) {
    Vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, cam, world)) return false;
    const Vec3 local = rect.GetTransform().InverseTransformPoint(world);
    // A rect squashed to zero scale has no local space to speak of.
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screen,
                                                        const Camera* cam) {
    Vec2 local;
    return ScreenPointToLocalPointInRectangle(rect, screen, cam, local) && rect.GetRect().Contains(local);
}

Vec2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vec3 world) {
    if (!cam) return {world.x, world.y};
    const Vec3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
}

}  // namespace tb
