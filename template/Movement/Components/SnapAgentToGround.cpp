/*
 * Looks the agent up in Init and turns each downward ray hit into the agent's base offset in
 * OnUpdate.
 */
#include "template/Movement/Components/SnapAgentToGround.h"

#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"

namespace Template {

void SnapAgentToGround::Init() {
    _agent = GetGameObject().GetComponent<tb::NavMeshAgent>();
}

void SnapAgentToGround::OnUpdate() {
    tb::NavMeshAgent* agent = _agent.Get();
    if (!agent) return;
    const tb::Vec3 point = agent->NavPosition();
    tb::RaycastHit hit;
    if (!tb::Physics::Raycast(point + tb::VEC3_UP * RAY_LIFT, -tb::VEC3_UP, maxRayDistance + RAY_LIFT, hit))
        return;
    // A hit 0.7 along the lifted ray is 0.2 below the point, giving offset -0.2; ground above the
    // point gives a negative distance, which raises the model.
    _hitDistance = hit.distance - RAY_LIFT;
    agent->baseOffset = REFERENCE_OFFSET - _hitDistance;
}

}  // namespace Template
