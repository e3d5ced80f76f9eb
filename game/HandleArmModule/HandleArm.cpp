/*
 * Moves a connector between its rest pose and a target with tweens, and carries an object by
 * parenting it to the connector. Init has to run first, since MoveTo and MoveBack use the rest
 * pose it records. GrabPull chains the steps: reach out, parent the object, swing back, report to
 * the caller. Without a connector the moves only warn, though the animator triggers are still set.
 */
#include "game/HandleArmModule/HandleArm.h"

#include <string>
#include <utility>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"

namespace Toybelt {

float HandleArm::MoveDuration() const {
    // Zero and negative durations both become 0, so a tween is not given a negative time.
    return handleArmData.moveDuration > 0 ? handleArmData.moveDuration : 0;
}

tb::Transform* HandleArm::ConnectorOrWarn() {
    tb::Transform* t = connector.Get();
    if (!t) tb::LogWarning("HandleArm on '" + GetName() + "': connector is not set; the arm does not move");
    return t;
}

void HandleArm::Init(const HandleArmData& data) {
    handleArmData = data;
    if (tb::Transform* t = ConnectorOrWarn()) {
        // The position is kept in world space and the rotation in local space, and MoveTo restores
        // each in the same space. An arm that is relocated needs Init again.
        _originalConnectorPos = t->Position();
        _originalConnectorRot = t->LocalEulerAngles();
    }
    _objectOnHold.Reset();
    if (data.moveDuration <= 0)
        tb::LogWarning("HandleArm on '" + GetName() + "': handleArmData.moveDuration must be above 0 (got " +
                       std::to_string(data.moveDuration) + "); the arm moves at once");
    // A duration of 0.5 gives speed 2, so a one-second clip would last as long as the move. The
    // test also avoids dividing by zero.
    if (tb::Animator* a = animator.Get()) a->speed = data.moveDuration > 0 ? 1 / data.moveDuration : 1;
}

void HandleArm::MoveTo(tb::Vec3 targetPosition, Template::Action onMoveDone) {
    if (tb::Transform* t = ConnectorOrWarn()) {
        t->SetPosition(_originalConnectorPos);
        t->SetLocalEulerAngles(_originalConnectorRot);
        // The callback hangs on the tween, so it does not run when there is no connector.
        tb::Tween::Move(*t, targetPosition, MoveDuration()).OnComplete(std::move(onMoveDone));
    }
    if (tb::Animator* a = animator.Get()) a->SetTrigger("Grab");
}

void HandleArm::MoveBack(Template::Action onMoveBackDone) {
    if (tb::Transform* t = ConnectorOrWarn())
        tb::Tween::Move(*t, _originalConnectorPos, MoveDuration()).OnComplete(std::move(onMoveBackDone));
    if (tb::Animator* a = animator.Get()) a->SetTrigger("GrabRevert");
}

// The arm's operations take their action as the content's bindings pass it.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void HandleArm::Grab(Template::BaseMono* obj, Template::Action onGrabDone) {
    tb::Transform* t = connector.Get();
    // The object is recorded as held only if it was really parented; onGrabDone runs either way.
    if (obj && t) {
        obj->GetTransform().SetParent(t, true);
        _objectOnHold = obj;
    }
    if (onGrabDone) onGrabDone();
}

void HandleArm::GrabPull(Template::BaseMono* obj, Template::Action onDone) {
    TB_ASSERT(obj != nullptr, "GrabPull needs an object");
    // The position is read once, before the reach, so an object that moves meanwhile is not
    // followed.
    GrabPull(obj, obj->GetTransform().Position(), std::move(onDone));
}

void HandleArm::GrabPull(Template::BaseMono* obj, tb::Vec3 holdPosition, Template::Action onDone) {
    TB_ASSERT(obj != nullptr, "GrabPull needs an object");
    // Either may be gone when the reach ends. Without the arm the chain stops and onDone is not
    // called; without the object the arm swings back empty.
    const tb::Ref<HandleArm> self = this;
    const tb::Ref<Template::BaseMono> held = obj;
    MoveTo(holdPosition, [self, held, onDone = std::move(onDone)]() mutable {
        HandleArm* arm = self.Get();
        if (!arm) return;
        if (Template::BaseMono* o = held.Get()) arm->Grab(o);
        arm->MoveBack(std::move(onDone));
    });
}

// NOLINTNEXTLINE(performance-unnecessary-value-param)
void HandleArm::GrabPullRotate(Template::BaseMono*, tb::Vec3, tb::Vec3, Template::Action) {}

void HandleArm::ReleaseObject() {
    if (Template::BaseMono* o = _objectOnHold.Get()) {
        o->GetTransform().SetParent(nullptr, true);
        _objectOnHold.Reset();
    }
}

}  // namespace Toybelt
