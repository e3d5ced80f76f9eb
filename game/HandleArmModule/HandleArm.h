#pragma once
// Handle arms: the mechanical arm at every toy slot. MoveTo reaches the connector out to a point
// (animator trigger "Grab"), MoveBack swings it back to its rest position ("GrabRevert"); both take
// handleArmData.moveDuration, which also sets the animator's speed.
#include "game/HandleArmModule/HandleArmData.h"
#include "platform/animation/Animator.h"
#include "platform/math/Math.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Callbacks.h"

namespace Toybelt {

class HandleArm : public Template::BaseMono {
public:
    tb::Ref<tb::Transform> connector;  // the moving end of the arm
    tb::Ref<tb::Animator> animator;    // understands the triggers "Grab" and "GrabRevert"
    HandleArmData handleArmData;       // given by Init

    // Stores `data`, takes the connector's world position and local Euler angles as the rest pose,
    // drops any held object and sets the animator's speed to 1 / moveDuration.
    void Init(const HandleArmData& data);
    // Snaps the connector back to rest, then moves it to `targetPosition` (world) over moveDuration
    // with the default ease; sets "Grab". `onMoveDone` (optional) runs at the end.
    void MoveTo(tb::Vec3 targetPosition, Template::Action onMoveDone = {});
    // Moves the connector to its rest position (its rotation is left alone); sets "GrabRevert".
    void MoveBack(Template::Action onMoveBackDone = {});
    // Reaches to the object's position, grabs it and swings back with it; `onDone` runs when the
    // arm is back at rest.
    void GrabPull(Template::BaseMono* obj, Template::Action onDone = {});
    void GrabPull(Template::BaseMono* obj, tb::Vec3 holdPosition, Template::Action onDone = {});
    // Does nothing.
    void GrabPullRotate(Template::BaseMono* obj, tb::Vec3 holdPosition, tb::Vec3 connectorLocalRot,
                        Template::Action onDone = {});
    // Detaches a held object (if it still exists) to the scene root, keeping its world pose.
    void ReleaseObject();

    tb::Vec3 OriginalConnectorPos() const { return _originalConnectorPos; }
    tb::Vec3 OriginalConnectorRot() const { return _originalConnectorRot; }
    Template::BaseMono* ObjectOnHold() const { return _objectOnHold.Get(); }

private:
    void Grab(Template::BaseMono* obj, Template::Action onGrabDone = {});
    tb::Transform* ConnectorOrWarn();
    float MoveDuration() const;

    tb::Vec3 _originalConnectorPos{0, 0, 0};
    tb::Vec3 _originalConnectorRot{0, 0, 0};
    tb::Ref<Template::BaseMono> _objectOnHold;
};

}  // namespace Toybelt
