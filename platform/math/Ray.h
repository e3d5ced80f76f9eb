#pragma once
// A half-line in world space: from `origin` along `direction`.
#include "platform/math/Math.h"

namespace tb {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length when made by a camera; GetPoint does not normalise

    // The point `distance` units along the ray.
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace tb
