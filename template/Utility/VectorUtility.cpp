/*
 * Copies vectors with chosen components replaced, and builds or turns offsets relative to a
 * heading.
 */
#include "template/Utility/VectorUtility.h"

#include <cmath>

namespace Template {

tb::Vec3 VectorUtility::ChangeOneAxis(tb::Vec3 vec, tb::Vec3 axis, float value) {
    for (int i = 0; i < 3; ++i)
        if (axis[i] == 1.0f) vec[i] = value;
    return vec;
}

tb::Vec3 VectorUtility::GetSelectedAxisFromTarget(tb::Vec3 currentVector, tb::Vec3 targetVector,
                                                  tb::Vec3 axis) {
    tb::Vec3 result = currentVector;
    for (int i = 0; i < 3; ++i)
        if (axis[i] == 1.0f) result[i] = targetVector[i];
    return result;
}

tb::Vec3 VectorUtility::GetLocalXZ(tb::Vec3 localDirection, float localX, float localZ) {
    const float length = glm::length(localDirection);
    // A near-zero direction becomes the zero vector rather than being divided by its tiny length,
    // so the offset is zero.
    const tb::Vec3 n = length > 0.00001f ? localDirection / length : tb::Vec3(0, 0, 0);
    const tb::Vec3 right{n.z, 0, -n.x};
    // For direction (0, 0, 1), localX 2 and localZ 3 give (2, 0, 3).
    const tb::Vec3 forward{n.x, 0, n.z};
    return right * localX + forward * localZ;
}

tb::Vec3 VectorUtility::RotateAroundY(tb::Vec3 vector, float angle) {
    return tb::QuatFromEuler({0, angle, 0}) * vector;
}

}  // namespace Template
