#pragma once
// Physics bodies. A Rigidbody makes its object a body of the engine's dynamics world
// (DynamicsWorld.h): the solid colliders on the object and its children (down to any child with a
// body of its own) are its shape, gravity and contacts move it, and each physics step writes its pose
// back to the transform. A transform moved by game code moves the body (a teleport; a kinematic body
// sweeps there and pushes what it meets).
//
// velocity and angularVelocity are the body's own: each physics step writes them back, and values
// written by game code are taken up at the next step. Impulses and velocity changes (AddForce) change
// velocity at once; forces and accelerations act over the next step.
//
// Bad values are reported once per body with its object's name and replaced: a mass that is not
// positive and finite counts as 1, a non-finite velocity, angular velocity or drag as 0.
//
// 2D bodies and colliders are plain data: nothing simulates them and they take no part in queries.
#include <cstdint>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tb {

// Axes a body may not move along or turn about (combine with |).
enum RigidbodyConstraints : uint32_t {
    RIGIDBODY_CONSTRAINTS_NONE = 0,
    FREEZE_POSITION_X = 1u << 1,
    FREEZE_POSITION_Y = 1u << 2,
    FREEZE_POSITION_Z = 1u << 3,
    FREEZE_ROTATION_X = 1u << 4,
    FREEZE_ROTATION_Y = 1u << 5,
    FREEZE_ROTATION_Z = 1u << 6,
    FREEZE_POSITION = FREEZE_POSITION_X | FREEZE_POSITION_Y | FREEZE_POSITION_Z,
    FREEZE_ROTATION = FREEZE_ROTATION_X | FREEZE_ROTATION_Y | FREEZE_ROTATION_Z,
    FREEZE_ALL = FREEZE_POSITION | FREEZE_ROTATION,
};

enum class ForceMode {
    Force,           // mass * distance / time^2, over the next step
    Acceleration,    // distance / time^2, over the next step, whatever the mass
    Impulse,         // mass * distance / time, at once
    VelocityChange,  // distance / time, at once, whatever the mass
};

class Rigidbody : public Component {
public:
    bool isKinematic = false;  // moved only by its transform and MovePosition/MoveRotation
    bool useGravity = true;
    float mass = 1;                                // must be positive
    float drag = 0;                                // linear: each step velocity *= 1 / (1 + drag * step)
    float angularDrag = 0.05f;                     // the same for angular velocity
    int constraints = RIGIDBODY_CONSTRAINTS_NONE;  // RigidbodyConstraints bits
    Vec3 velocity{0, 0, 0};                        // world units per second
    Vec3 angularVelocity{0, 0, 0};                 // radians per second, world axes

    // Where the body is: the target of a MovePosition not yet simulated, else its transform's world
    // position. Several MovePosition calls between two steps therefore add up.
    Vec3 Position() const;
    Quat Rotation() const;
    // Moves the body at the next physics step: a kinematic body sweeps there (pushing dynamic bodies
    // on its way), a dynamic one is put there keeping its velocity.
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    // Bodies at rest fall asleep; anything that changes them wakes them.
    bool IsSleeping() const;
    void WakeUp();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class DynamicsWorld;
    bool _hasMovePosition = false;
    bool _hasMoveRotation = false;
    Vec3 _movePosition{0, 0, 0};
    Quat _moveRotation{1, 0, 0, 0};
    Vec3 _force{0, 0, 0};  // world force to apply over the next step
    Vec3 _torque{0, 0, 0};
    bool _wake = false;   // asked to wake at the next step
    int _worldSlot = -1;  // entry in the dynamics world while registered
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
