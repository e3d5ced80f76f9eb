#pragma once
// Physics bodies and 2D colliders as plain data: lookups find them and game code reads and writes
// their fields. Nothing simulates them and 2D colliders take no part in queries.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tb {

class Rigidbody : public Component {
public:
    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1;
    Vec3 velocity{0, 0, 0};         // world units per second
    Vec3 angularVelocity{0, 0, 0};  // radians per second, world axes
};

class Rigidbody2D : public Component {
public:
    bool isKinematic = false;
    float gravityScale = 1;
    float mass = 1;
    Vec2 velocity{0, 0};  // world units per second
};

class Collider2D : public Component {
public:
    bool isTrigger = false;
    Vec2 offset{0, 0};  // local offset of the shape's centre
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};  // local size
};

}  // namespace tb
