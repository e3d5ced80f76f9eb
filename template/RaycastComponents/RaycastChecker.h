#pragma once
// Ray probes. RaycastChecker casts rays from a list of origin points; RaycastCheckerAngular casts
// one ray in a direction given as an angle about the Z axis and looks for a component of a wanted
// kind on what it hits. Every ray uses the physics raycast with its default layer mask and trigger
// handling; the first hit counts.
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "template/Core/BaseMono.h"

namespace Template {

class RaycastChecker : public BaseMono {
public:
    std::vector<tb::Ref<tb::Transform>> originPoints;
    tb::Vec3 rayDirection{0, 0, 1};  // world direction of IsThereAnyObject's rays
    float rayDistance = 1;

    // A ray from each origin point in list order along rayDirection; true at the first hit
    // (logging "there is"), else false (logging "there is no").
    bool IsThereAnyObject();
    // The same along each origin point's own forward axis; hitDistance is the distance from that
    // origin to the hit point (0 without a hit).
    bool IsThereAnyObjectLocal(float& hitDistance);
    // One ray from the first origin point along its forward axis: whether it hit anything, and the
    // component of kind T on the hit collider's object (null when it has none or nothing was hit).
    // Without origin points nothing is cast.
    template <class T>
    bool IsThereObjectWithType(T*& typeFound) {
        typeFound = nullptr;
        tb::Transform* origin = originPoints.empty() ? nullptr : originPoints.front().Get();
        if (!origin) return false;
        tb::RaycastHit hit;
        if (!tb::Physics::Raycast(origin->Position(), origin->Forward(), rayDistance, hit)) return false;
        typeFound = hit.collider->GetGameObject().GetComponent<T>();
        return true;
    }
};

class RaycastCheckerAngular : public BaseMono {
public:
    float checkDistance = 1;

    // The +X axis turned by angleAroundZ degrees about Z (0 is +X, 90 is +Y); true only when the ray
    // from origin hits a collider whose object carries a T, given in obj (else obj is null).
    template <class T>
    bool TryGetType(tb::Vec3 origin, float angleAroundZ, T*& obj) {
        obj = nullptr;
        tb::RaycastHit hit;
        if (!tb::Physics::Raycast(origin, DirectionOf(angleAroundZ), checkDistance, hit)) return false;
        obj = hit.collider->GetGameObject().GetComponent<T>();
        return obj != nullptr;
    }
    static tb::Vec3 DirectionOf(float angleAroundZ);
};

}  // namespace Template
