#pragma once
// The mover family: a base with a speed and four movement callbacks, movers that translate their
// object directly (TransformMover), through its physics body (RBMover) or only when a ray finds the
// way free (TransformRaycastMover), and one that follows another object on the ground plane
// (FollowMover). An owner (a BaseCharacter) calls Init once, OnUpdate every frame and Move, Jump and
// the rotations as it likes. The navigation-agent movers (NavMeshAgent/AgentMovers.h) share the base.
#include <span>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Callbacks.h"
#include "template/Core/Modules.h"

namespace Template {

class BaseMovement : public BaseMono, public IModuleInit {
public:
    Action onMovementStartedOnce;       // called at the next movement start, then cleared
    Action onMovementStartedAlways;     // called at every movement start
    Action onDestinationReachedOnce;    // called at the next arrival, then cleared
    Action onDestinationReachedAlways;  // called at every arrival

    // Clears the four callbacks.
    void Init() override;
    // The owner calls this once per frame.
    virtual void OnUpdate() {}
    virtual void Move(tb::Vec2 direction) { (void)direction; }
    virtual void Move(tb::Transform* point) { (void)point; }
    // A destination for agents, a local direction for the direct movers.
    virtual void Move(tb::Vec3 vector) { (void)vector; }
    virtual void Move(const std::vector<tb::Transform*>& points) { (void)points; }
    virtual void Move(std::span<const tb::Vec3> points) { (void)points; }
    virtual void Move(const std::vector<tb::Vec3>& points) { (void)points; }
    // World rotation to the Euler angles (0, targetY, 0), degrees.
    virtual void RotateToY(float targetY);
    // Turns the object to look at the world point dir.
    virtual void RotateToDirection(tb::Vec3 dir);
    virtual void Jump() {}
    virtual void SetSpeed(float value) { currentSpeed = value; }
    float CurrentSpeed() const { return currentSpeed; }

protected:
    float currentSpeed = 0;  // units per second
};

// Movers that move their own object. Init takes the speed from SettingsMovement (the callbacks are
// left as they are); Jump needs a physics body.
class BaseCharacterMover : public BaseMovement {
public:
    using BaseMovement::Move;
    void Init() override;
    void OnUpdate() override {}
    // Cancels the body's vertical speed, keeps the horizontal, then an upward impulse of 5.
    void Jump() override;

private:
    tb::Vec3 velocity{0, 0, 0};
};

// Moves the physics body by the local direction (x, 0, z) turned into world space, times speed and
// frame time (MovePosition, so a kinematic body pushes what it meets). Needs a physics body.
class RBMover : public BaseCharacterMover {
public:
    using BaseCharacterMover::Move;
    void Move(tb::Vec3 moveDir) override;
};

// Moves the object along its right axis by x and then its forward axis by z of the local
// direction, times speed and frame time. The y is ignored.
class TransformMover : public BaseCharacterMover {
public:
    using BaseCharacterMover::Move;
    void Move(tb::Vec3 moveDir) override;
};

// A TransformMover that moves only when a ray from raycastPivot along the world move direction,
// up to checkDistance, meets no solid collider on the layer "PlayerBlockCollider".
class TransformRaycastMover : public TransformMover {
public:
    using TransformMover::Move;
    tb::Ref<tb::Transform> raycastPivot;
    float checkDistance = 1;

    void Init() override;
    void Move(tb::Vec3 localMoveDir) override;
    tb::Vec3 CurrentMoveDir() const { return _currentMoveDir; }

private:
    uint32_t _layerMask = 0;
    tb::Vec3 _currentMoveDir{0, 0, 0};
};

// Follows followPoint on the ground plane: its x and z with the object's own y, and a rotation
// eased towards the point's (normalised interpolation by frame time x 5).
class FollowMover : public BaseMovement {
public:
    using BaseMovement::Move;
    tb::Ref<tb::Transform> followPoint;

    void OnUpdate() override;
    void Move(tb::Transform* point) override;
};

}  // namespace Template
