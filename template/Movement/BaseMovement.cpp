/*
 * Carries out movement one call at a time: the direct movers scale each step by currentSpeed and
 * frame time, so steady motion needs Move every frame. BaseCharacterMover::Init supplies that
 * speed, and the raycast mover's Init adds the layer mask its ray tests against, so Init has to
 * come before Move. FollowMover uses no speed; its OnUpdate copies the ground position and eases
 * the rotation.
 */
#include "template/Movement/BaseMovement.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Time.h"
#include "template/Movement/SettingsMovement.h"
#include "template/Utility/VectorUtility.h"

namespace Template {

// Callbacks assigned before this call are lost, so assign them afterwards.
void BaseMovement::Init() {
    onMovementStartedOnce = nullptr;
    onMovementStartedAlways = nullptr;
    onDestinationReachedOnce = nullptr;
    onDestinationReachedAlways = nullptr;
}

void BaseMovement::RotateToY(float targetY) {
    GetTransform().SetEulerAngles(tb::Vec3(0, targetY, 0));
}

void BaseMovement::RotateToDirection(tb::Vec3 dir) {
    tb::Transform& t = GetTransform();
    const tb::Vec3 look = dir - t.Position();
    const float length = glm::length(look);
    // A target at the object's own position gives no direction to normalise, so the rotation is
    // kept.
    if (!(length > tb::EPSILON)) return;
    const tb::Vec3 forward = look / length;
    // Straight up or down: keep the current forward as the up hint.
    const tb::Vec3 up = std::abs(glm::dot(forward, tb::VEC3_UP)) > 0.9999f ? t.Forward() : tb::VEC3_UP;
    t.SetRotation(glm::quatLookAtLH(forward, up));
}

void BaseCharacterMover::Init() {
    // Without a settings instance the speed keeps its earlier value, 0 by default.
    if (SettingsMovement* settings = SettingsMovement::Instance()) SetSpeed(settings->speedDefault);
}

void BaseCharacterMover::Jump() {
    tb::Rigidbody* body = Rigidbody();
    velocity = body->velocity;
    // Clearing the vertical speed makes each jump leave equally fast: with mass 1, a body falling
    // at 3 would otherwise rise at only 2.
    velocity.y = 0;
    body->velocity = velocity;
    body->AddForce(tb::VEC3_UP * 5.0f, tb::ForceMode::Impulse);
}

void RBMover::Move(tb::Vec3 moveDir) {
    tb::Rigidbody* body = Rigidbody();
    const tb::Vec3 world = GetTransform().TransformDirection(tb::Vec3(moveDir.x, 0, moveDir.z));
    body->MovePosition(body->Position() + world * currentSpeed * tb::Time::DeltaTime());
}

void TransformMover::Move(tb::Vec3 moveDir) {
    tb::Transform& t = GetTransform();
    const float step = currentSpeed * tb::Time::DeltaTime();
    t.SetPosition(t.Position() + t.Right() * (moveDir.x * step));
    // Reads the position again, so this shift adds to the one along the right axis.
    t.SetPosition(t.Position() + t.Forward() * (moveDir.z * step));
}

void TransformRaycastMover::Init() {
    TransformMover::Init();
    _layerMask = tb::LayerMask::GetMask({"PlayerBlockCollider"});
}

void TransformRaycastMover::Move(tb::Vec3 localMoveDir) {
    // Stored before the ray test, so CurrentMoveDir gives the requested direction even when the
    // step is blocked.
    _currentMoveDir = GetTransform().TransformDirection(localMoveDir);
    tb::Transform* pivot = raycastPivot.Get();
    if (tb::Physics::Raycast(pivot->Position(), _currentMoveDir, checkDistance, _layerMask,
                             tb::QueryTriggers::Ignore))
        return;
    TransformMover::Move(localMoveDir);
}

void FollowMover::OnUpdate() {
    Move(followPoint.Get());
}

void FollowMover::Move(tb::Transform* point) {
    if (!point) return;
    tb::Transform& t = GetTransform();
    t.SetPosition(
        VectorUtility::GetSelectedAxisFromTarget(t.Position(), point->Position(), tb::Vec3(1, 0, 1)));
    // Normalised interpolation along the shorter way, the factor clamped to [0, 1].
    const float f = std::clamp(tb::Time::DeltaTime() * 5.0f, 0.0f, 1.0f);
    const tb::Quat from = t.Rotation();
    tb::Quat to = point->Rotation();
    // A quaternion and its negation are the same rotation; flipping the sign picks the shorter
    // arc.
    if (glm::dot(from, to) < 0) to = -to;
    // A 0.02 s frame gives f = 0.1; from 0.2 s on, f is 1 and the rotation is reached at once.
    const tb::Quat mixed(from.w + (to.w - from.w) * f, from.x + (to.x - from.x) * f,
                         from.y + (to.y - from.y) * f, from.z + (to.z - from.z) * f);
    t.SetRotation(glm::normalize(mixed));
}

}  // namespace Template
