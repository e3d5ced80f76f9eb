#pragma once
// SnapAgentToGround: keeps an agent's model on the ground. Each OnUpdate casts a ray straight down
// (default layer mask) from the agent's point on the navigation mesh, lifted by RAY_LIFT so that
// ground just above that point is seen too, up to maxRayDistance below the point; on a hit the
// agent's base offset becomes 0 minus the distance from the point down to the ground. The ray starts
// at the mesh point rather than at the transform (which already carries the base offset), so the
// offset settles instead of swinging between two values. Without a hit nothing changes.
#include "platform/nav/NavMesh.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "template/Core/Modules.h"

namespace Template {

class SnapAgentToGround : public tb::Component, public IModuleInit {
public:
    static constexpr float RAY_LIFT = 0.5f;
    float maxRayDistance = 5;

    void Init() override;
    void OnUpdate();
    float HitDistance() const { return _hitDistance; }

private:
    static constexpr float REFERENCE_OFFSET = 0;
    tb::Ref<tb::NavMeshAgent> _agent;
    float _hitDistance = 0;
};

}  // namespace Template
