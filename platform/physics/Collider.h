#pragma once
// 3D colliders: the shapes that physics queries and taps find. A collider follows its transform
// (world position, rotation, lossy scale) and is in the collision world (queries) and the dynamics
// world (bodies and triggers, DynamicsWorld.h) while it is enabled on an object active in the
// hierarchy. Tags and layers are the object's own.
#include <array>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tb {

// An axis-aligned box in world space.
struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};  // half the size on each axis

    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.0f; }
    // True when the boxes overlap or touch on all three axes.
    bool Intersects(const Bounds& other) const;
    // True for points inside or on the surface.
    bool Contains(Vec3 point) const;
};

// The world-space shape of a collider, with the object's scale already applied.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 position{0, 0, 0};     // world centre
    Quat rotation{1, 0, 0, 0};  // world rotation
    Vec3 halfExtents{0, 0, 0};  // Box
    float radius = 0;           // Sphere, Capsule
    float halfHeight = 0;       // Capsule: half the distance between the centres of its caps
    int axis = 1;               // Capsule: 0 X, 1 Y, 2 Z (local axis of the segment)

    bool SameSize(const ColliderShape& o) const;
    bool SamePose(const ColliderShape& o) const { return position == o.position && rotation == o.rotation; }
    bool IsFinite() const;
    Bounds WorldBounds() const;
};

class Collider : public Component {
public:
    bool isTrigger = false;  // found by queries as the query's trigger setting says (see Physics.h)

    // World-space bounding box of the shape as it is now (computed, whether or not the collider is
    // in the collision world).
    tb::Bounds Bounds() const;
    // The shape in world space as it is now.
    virtual ColliderShape WorldShape() const = 0;
    // The collider's own shape values (size, centre, radius...), so that the collision world can tell
    // that nothing changed without recomputing the world shape; false: not known, always recompute.
    virtual bool LocalShapeKey(std::array<float, 8>& key) const {
        (void)key;
        return false;
    }

protected:
    // Join and leave the engine's collision world.
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    friend class PhysicsWorld;
    friend class DynamicsWorld;
    int _worldSlot = -1;     // entry in the engine's collision world while registered
    int _dynamicsSlot = -1;  // entry in the engine's dynamics world while registered
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};    // local size, scaled by the transform
    Vec3 center{0, 0, 0};  // local offset from the transform's origin

    ColliderShape WorldShape() const override;
    bool LocalShapeKey(std::array<float, 8>& key) const override {
        key = {size.x, size.y, size.z, center.x, center.y, center.z, 0, 0};
        return true;
    }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;   // local radius, scaled by the largest axis of the transform's scale
    Vec3 center{0, 0, 0};  // local offset

    ColliderShape WorldShape() const override;
    bool LocalShapeKey(std::array<float, 8>& key) const override {
        key = {radius, center.x, center.y, center.z, 0, 0, 0, 0};
        return true;
    }
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;   // local radius, scaled by the larger of the two cross axes
    float height = 2;      // local length end to end, caps included; never less than 2 * radius
    int direction = 1;     // axis of the length: 0 X, 1 Y, 2 Z (other values are read as Y)
    Vec3 center{0, 0, 0};  // local offset

    ColliderShape WorldShape() const override;
    bool LocalShapeKey(std::array<float, 8>& key) const override {
        key = {radius, height, static_cast<float>(direction), center.x, center.y, center.z, 0, 0};
        return true;
    }
};

// Mesh colliders stand in as a box of their mesh's bounds.
class MeshCollider : public Collider {
public:
    Vec3 size{1, 1, 1};    // local size of the mesh's bounds
    Vec3 center{0, 0, 0};  // local centre of the mesh's bounds

    ColliderShape WorldShape() const override;
    bool LocalShapeKey(std::array<float, 8>& key) const override {
        key = {size.x, size.y, size.z, center.x, center.y, center.z, 0, 0};
        return true;
    }
};

}  // namespace tb
