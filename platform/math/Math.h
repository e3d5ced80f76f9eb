#pragma once
// Vector and rotation math of the engine's frame: Y up, +Z forward, +X right (left-handed).
// Euler angles are in degrees and applied Z first, then X, then Y; they read back normalised to [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline constexpr Vec3 VEC3_FORWARD{0, 0, 1};
inline constexpr Vec3 VEC3_RIGHT{1, 0, 0};
inline constexpr Vec3 VEC3_UP{0, 1, 0};
inline constexpr float EPSILON = 1e-5f;

inline Quat QuatIdentity() {
    return Quat(1, 0, 0, 0);
}
Quat AngleAxis(float degrees, Vec3 axis);
// Rotation of Euler angles (degrees): Z, then X, then Y.
Quat QuatFromEuler(Vec3 degrees);
// Euler angles (degrees, each in [0, 360)) of a rotation; inverse of QuatFromEuler up to equivalence.
Vec3 EulerFromQuat(Quat q);
// Angle in degrees wrapped into [0, 360).
float Repeat360(float degrees);
// Signed smallest difference b - a in (-180, 180].
float DeltaAngle(float a, float b);
// Angle in degrees between two rotations.
float AngleBetween(Quat a, Quat b);
// The rotation whose +Z axis points along `forward` and whose +Y axis leans towards `up`. A zero
// forward gives the identity; a forward parallel to `up` takes the world's forward as its up.
Quat LookRotation(Vec3 forward, Vec3 up = VEC3_UP);
bool Approximately(float a, float b, float eps = EPSILON);

}  // namespace tb
