#pragma once
// Navigation component kinds (agents walking on a navigation mesh, and obstacles). Plain data for now.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tb {

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;
    float angularSpeed = 120;
    float stoppingDistance = 0;
    Vec3 destination{0, 0, 0};
    bool isStopped = false;
};

class NavMeshObstacle : public Component {
public:
    Vec3 size{1, 1, 1};
    bool carve = false;
};

}  // namespace tb
