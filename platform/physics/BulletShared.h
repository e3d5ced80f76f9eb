#pragma once
// What the two Bullet worlds of an engine share (PhysicsWorld.cpp, the queries, and DynamicsWorld.cpp,
// the simulation): conversions between our math types and Bullet's, the finiteness checks that keep
// a bad pose out of Bullet, the shape factory for our collider shapes, and the distance under which
// Bullet's contact points count as touching. Included only by the two worlds' sources (it brings in
// Bullet's headers, quietened).
#include <cmath>
#include <memory>

#include "platform/math/Math.h"
#include "platform/physics/Collider.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#include <btBulletCollisionCommon.h>
#pragma GCC diagnostic pop

namespace tb::bullet {

// Contacts closer than this count as touching: Bullet reports exact touches as tiny distances of
// either sign.
inline constexpr float TOUCH_TOLERANCE = 1e-4f;

inline btVector3 ToBt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 FromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(Vec3 position, Quat rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}
inline bool IsFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool IsFinite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// The Bullet shape of a collider shape (box, sphere, capsule along X, Y or Z).
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& shape);

}  // namespace tb::bullet
