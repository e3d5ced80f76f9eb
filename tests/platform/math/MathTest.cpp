/*
 * Pins down the rotation conventions of the math layer and then how transforms use them. Euler
 * angles in degrees are turned into quaternions and compared through the vectors they rotate,
 * through a composed reference rotation, or by reading the angles back. The last test builds a
 * rotated and scaled parent in an engine and reparents objects under it in both ways.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.h"
#include "platform/scene/EngineApi.h"

namespace tb {
namespace {

void ExpectVec(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, EulerAppliesZThenXThenY) {
    // Yaw turns forward towards +X; pitch turns forward down (left-handed, Y up).
    ExpectVec(QuatFromEuler({0, 90, 0}) * VEC3_FORWARD, {1, 0, 0});
    ExpectVec(QuatFromEuler({90, 0, 0}) * VEC3_FORWARD, {0, -1, 0});
    ExpectVec(QuatFromEuler({0, 0, 90}) * VEC3_RIGHT, {0, 1, 0});
    // Order: roll first, then pitch, then yaw.
    const Quat composed = AngleAxis(30, VEC3_UP) * AngleAxis(20, VEC3_RIGHT) * AngleAxis(10, VEC3_FORWARD);
    const Quat q = QuatFromEuler({20, 30, 10});
    // q and -q are the same rotation, so the sign of the dot product is ignored.
    EXPECT_NEAR(std::abs(glm::dot(q, composed)), 1.0f, 1e-6f);
}

TEST(MathTest, EulerRoundTripsNormalisedTo360) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{10, 20, 30}, {10, 20, 30}},     {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},    {{89, 45, 12}, {89, 45, 12}},     {{300, 200, 100}, {300, 200, 100}},
        {{90, 30, 0}, {90, 30, 0}},   {{270, 60, 0}, {270, 60, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 e = EulerFromQuat(QuatFromEuler(c.in));
        ExpectVec(e, c.out);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
    }
    // Pitch beyond 90 reads back as the equivalent angles.
    const Quat q = QuatFromEuler({120, 10, 0});
    // The angles themselves may differ, since (120, 10, 0) is the same rotation as (60, 190, 180),
    // so the rotations are compared.
    EXPECT_NEAR(AngleBetween(QuatFromEuler(EulerFromQuat(q)), q), 0.0f, 1e-2f);
}

TEST(MathTest, ReparentKeepsWorldPoseOrLocalValues) {
    Engine engine;
    GameObject* parent = engine.CreateObject("parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    parent->GetTransform().SetEulerAngles({0, 90, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    GameObject* child = engine.CreateObject("child");
    child->GetTransform().SetPosition({10, 0, 5});
    child->GetTransform().SetParent(&parent->GetTransform());
    ExpectVec(child->GetTransform().Position(), {10, 0, 5});
    ExpectVec(child->GetTransform().LossyScale(), {1, 1, 1});
    // The world offset (0, 0, 5) lies along the parent's local -X after its yaw of 90, and the
    // scale of 2 halves it to -2.5.
    ExpectVec(child->GetTransform().LocalPosition(), {-2.5f, 0, 0});
    ExpectVec(child->GetTransform().Forward(), {0, 0, 1});
    GameObject* other = engine.CreateObject("other");
    other->GetTransform().SetLocalPosition({1, 0, 0});
    // With false the local values stay: (1, 0, 0) is scaled to 2, turned to -Z and added to (10,
    // 0, 0).
    other->GetTransform().SetParent(&parent->GetTransform(), false);
    ExpectVec(other->GetTransform().Position(), {10, 0, -2});
}

}  // namespace
}  // namespace tb
