/*
 * Converts between degrees, Euler angles and quaternions on top of glm. Euler angles are taken
 * apart through a rotation matrix, and angles pass through Repeat360 both there and in DeltaAngle,
 * so results land in fixed ranges. Inputs to acos and asin are bounded first, because rounding
 * could otherwise turn them into NaN.
 */
#include "platform/math/Math.h"

#include <algorithm>
#include <cmath>

namespace tb {

Quat AngleAxis(float degrees, Vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat QuatFromEuler(Vec3 d) {
    return AngleAxis(d.y, VEC3_UP) * AngleAxis(d.x, VEC3_RIGHT) * AngleAxis(d.z, VEC3_FORWARD);
}

float Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;  // fmod of a tiny negative can round up to 360
    return r;
}

Vec3 EulerFromQuat(Quat q) {
    // R = Ry * Rx * Rz; with M[row][col]: M12 = -sin x, M10/M11 give z, M02/M22 give y.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int row, int col) { return m[col][row]; };
    // Rounding can push the matrix entry just past 1, where asin has no value.
    const float s = glm::clamp(-at(1, 2), -1.0f, 1.0f);
    float x, y, z;
    if (std::abs(s) > 0.99999f) {
        // Looking straight up or down: fold the roll into the yaw.
        x = s > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        z = 0;
        y = std::atan2(-at(2, 0), at(0, 0));
    } else {
        x = std::asin(s);
        z = std::atan2(at(1, 0), at(1, 1));
        y = std::atan2(at(0, 2), at(2, 2));
    }
    return {Repeat360(glm::degrees(x)), Repeat360(glm::degrees(y)), Repeat360(glm::degrees(z))};
}

float DeltaAngle(float a, float b) {
    // From 350 to 10 the raw -340 wraps to 20; from 10 to 350 the wrapped 340 becomes -20.
    float d = Repeat360(b - a);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float AngleBetween(Quat a, Quat b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    const float dot = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return dot > 1.0f - 1e-6f ? 0.0f : glm::degrees(std::acos(dot) * 2.0f);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    const float length = glm::length(forward);
    if (!(length > EPSILON)) return QuatIdentity();
    const Vec3 f = forward / length;
    if (glm::length(glm::cross(up, f)) < EPSILON) up = std::abs(f.z) < 0.9f ? VEC3_FORWARD : VEC3_RIGHT;
    return glm::normalize(glm::quatLookAtLH(f, glm::normalize(up)));
}

bool Approximately(float a, float b, float eps) {
    return std::abs(a - b) <= eps * std::max(1.0f, std::max(std::abs(a), std::abs(b)));
}

}  // namespace tb
