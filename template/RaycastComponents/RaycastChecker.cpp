/*
 * Casts rays from a list of origin points, stopping at the first hit, and converts an angle into a
 * ray direction for the angular checker.
 */
#include "template/RaycastComponents/RaycastChecker.h"

#include <cmath>

namespace Template {

bool RaycastChecker::IsThereAnyObject() {
    for (const auto& ref : originPoints) {
        tb::Transform* origin = ref.Get();
        // Missing origins are passed over; if none is left, the answer is false.
        if (!origin) continue;
        if (tb::Physics::Raycast(origin->Position(), rayDirection, rayDistance)) {
            tb::Log("there is");
            return true;
        }
    }
    tb::Log("there is no");
    return false;
}

bool RaycastChecker::IsThereAnyObjectLocal(float& hitDistance) {
    hitDistance = 0;
    for (const auto& ref : originPoints) {
        tb::Transform* origin = ref.Get();
        if (!origin) continue;
        tb::RaycastHit hit;
        if (tb::Physics::Raycast(origin->Position(), origin->Forward(), rayDistance, hit)) {
            hitDistance = glm::length(hit.point - origin->Position());
            tb::Log("there is");
            return true;
        }
    }
    tb::Log("there is no");
    return false;
}

tb::Vec3 RaycastCheckerAngular::DirectionOf(float angleAroundZ) {
    // cos and sin take radians. The result has length 1 and stays in the XY plane: 180 degrees
    // gives about (-1, 0, 0).
    const float r = glm::radians(angleAroundZ);
    return tb::Vec3(std::cos(r), std::sin(r), 0);
}

}  // namespace Template
