/*
 * Turns a collider's local fields and its transform into a ColliderShape in world space, and such
 * a shape into an axis-aligned box. The shapes are worked out from the transform on every call,
 * with no copy kept here. Enabling a collider registers it with the collision world and then the
 * dynamics world; disabling or destroying it leaves whichever of the two still has a slot for it.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Transform.h"

namespace tb {

namespace {

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float MaxComponent(Vec3 v) {
    return std::max({v.x, v.y, v.z});
}

ColliderShape BoxShapeOf(const Transform& t, Vec3 size, Vec3 center) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.position = t.TransformPoint(center);
    s.rotation = t.Rotation();
    // The absolute values keep the half extents from going negative under a mirrored scale or a
    // negative size: size 2 at scale -3 gives 2 * 3 * 0.5 = 3.
    s.halfExtents = glm::abs(size) * glm::abs(t.LossyScale()) * 0.5f;
    return s;
}

}  // namespace

bool Bounds::Intersects(const Bounds& other) const {
    const Vec3 aMin = Min(), aMax = Max(), bMin = other.Min(), bMax = other.Max();
    return aMin.x <= bMax.x && aMax.x >= bMin.x && aMin.y <= bMax.y && aMax.y >= bMin.y && aMin.z <= bMax.z &&
           aMax.z >= bMin.z;
}

bool Bounds::Contains(Vec3 p) const {
    const Vec3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool ColliderShape::SameSize(const ColliderShape& o) const {
    return kind == o.kind && halfExtents == o.halfExtents && radius == o.radius &&
           halfHeight == o.halfHeight && axis == o.axis;
}

bool ColliderShape::IsFinite() const {
    return Finite(position) && Finite(halfExtents) && std::isfinite(rotation.x) &&
           std::isfinite(rotation.y) && std::isfinite(rotation.z) && std::isfinite(rotation.w) &&
           std::isfinite(radius) && std::isfinite(halfHeight);
}

Bounds ColliderShape::WorldBounds() const {
    Bounds b;
    b.center = position;
    switch (kind) {
        case Kind::Box: {
            // A box with half extents of 1 turned 45 degrees about Y gets 0.707 + 0.707 = 1.414 on
            // X and Z and stays at 1 on Y.
            const glm::mat3 r = glm::mat3_cast(rotation);
            // Column j of r is the world direction of local axis j.
            b.extents = glm::abs(r[0]) * halfExtents.x + glm::abs(r[1]) * halfExtents.y +
                        glm::abs(r[2]) * halfExtents.z;
            break;
        }
        case Kind::Sphere:
            b.extents = Vec3(radius);
            break;
        case Kind::Capsule: {
            // Turning the segment's end and adding the radius covers both caps: halfHeight 1 along
            // Y, turned 90 degrees about Z, with radius 0.5 gives (1.5, 0.5, 0.5).
            Vec3 local(0);
            local[axis] = halfHeight;
            b.extents = glm::abs(rotation * local) + Vec3(radius);
            break;
        }
    }
    return b;
}

tb::Bounds Collider::Bounds() const {
    return WorldShape().WorldBounds();
}

void Collider::OnEnable() {
    GetGameObject().GetEngine().Service<PhysicsWorld>().Add(*this);
    GetGameObject().GetEngine().Service<DynamicsWorld>().AddCollider(*this);
}

// Only a registered collider reaches for the worlds, so leaving never creates one. Leaving the
// dynamics world sends the trigger exits of the pairs it was in.
void Collider::OnDisable() {
    if (_worldSlot >= 0) GetGameObject().GetEngine().Service<PhysicsWorld>().Remove(*this);
    if (_dynamicsSlot >= 0) GetGameObject().GetEngine().Service<DynamicsWorld>().RemoveCollider(*this);
}

void Collider::OnDestroy() {
    // After OnDisable the dynamics slot is already -1, so the collider is not removed twice.
    if (_worldSlot >= 0) GetGameObject().GetEngine().Service<PhysicsWorld>().Remove(*this);
    if (_dynamicsSlot >= 0) GetGameObject().GetEngine().Service<DynamicsWorld>().RemoveCollider(*this);
}

ColliderShape BoxCollider::WorldShape() const {
    return BoxShapeOf(GetTransform(), size, center);
}

ColliderShape MeshCollider::WorldShape() const {
    return BoxShapeOf(GetTransform(), size, center);
}

ColliderShape SphereCollider::WorldShape() const {
    const Transform& t = GetTransform();
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.position = t.TransformPoint(center);
    s.rotation = t.Rotation();
    s.radius = std::abs(radius) * MaxComponent(glm::abs(t.LossyScale()));
    return s;
}

ColliderShape CapsuleCollider::WorldShape() const {
    const Transform& t = GetTransform();
    const Vec3 scale = glm::abs(t.LossyScale());
    const int a = direction >= 0 && direction <= 2 ? direction : 1;
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.axis = a;
    s.position = t.TransformPoint(center);
    s.rotation = t.Rotation();
    // The cross axes follow the length axis in a cycle: for Y (1) they are 2 and 0, Z and X.
    s.radius = std::abs(radius) * std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
    const float length = std::abs(height) * scale[a];
    // The caps are part of the height: height 2 and radius 0.5 leave 1 - 0.5 = 0.5. A height below
    // the diameter is held at 0, which makes the capsule a sphere.
    s.halfHeight = std::max(0.0f, length * 0.5f - s.radius);
    return s;
}

}  // namespace tb
