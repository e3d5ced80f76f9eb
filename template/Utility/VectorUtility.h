#pragma once
// VectorUtility: per-component edits of vectors and horizontal offsets. An axis vector selects the
// components whose value is exactly 1.
#include "platform/math/Math.h"

namespace Template {

class VectorUtility {
public:
    VectorUtility() = delete;

    // `vec` with every component selected by `axis` replaced by `value`.
    static tb::Vec3 ChangeOneAxis(tb::Vec3 vec, tb::Vec3 axis, float value);
    // Per component: `targetVector`'s where `axis` selects it, else `currentVector`'s.
    static tb::Vec3 GetSelectedAxisFromTarget(tb::Vec3 currentVector, tb::Vec3 targetVector, tb::Vec3 axis);
    // A horizontal offset on a direction: with n = localDirection normalised (zero when its length
    // is at most 0.00001), right = (n.z, 0, -n.x) and forward = (n.x, 0, n.z) (not renormalised),
    // the result is right * localX + forward * localZ; its y is 0.
    static tb::Vec3 GetLocalXZ(tb::Vec3 localDirection, float localX, float localZ);
    // `vector` rotated by `angle` degrees about the world Y axis.
    static tb::Vec3 RotateAroundY(tb::Vec3 vector, float angle);
};

}  // namespace Template
