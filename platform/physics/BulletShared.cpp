/*
 * Builds the Bullet shape for a collider and gives the caller sole ownership, or null for an
 * unknown kind.
 */
#include "platform/physics/BulletShared.h"

namespace tb::bullet {

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            return std::make_unique<btBoxShape>(ToBt(s.halfExtents));
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(s.radius);
        case ColliderShape::Kind::Capsule:
            // Bullet measures a capsule's height between the centres of its caps: radius 0.5 and
            // halfHeight 1 make it 3 long overall.
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, 2 * s.halfHeight);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, 2 * s.halfHeight);
            return std::make_unique<btCapsuleShape>(s.radius, 2 * s.halfHeight);
    }
    return nullptr;
}

}  // namespace tb::bullet
