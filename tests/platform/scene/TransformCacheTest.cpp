// Cached world values of transforms: a change anywhere up the chain (local values, re-parenting) is
// seen by every later read below it, and the change stamp moves with it.
#include <gtest/gtest.h>

#include "platform/scene/EngineApi.h"
#include "platform/scene/Transform.h"

namespace tb {
namespace {

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TransformCacheTest, ReadsBelowAChangeSeeItAndTheStampMoves) {
    Engine engine;
    Transform& root = engine.CreateObject("root")->GetTransform();
    Transform& mid = engine.CreateObject("mid", &root)->GetTransform();
    Transform& leaf = engine.CreateObject("leaf", &mid)->GetTransform();
    mid.SetLocalPosition({1, 0, 0});
    leaf.SetLocalPosition({0, 1, 0});
    ExpectNear(leaf.Position(), {1, 1, 0});

    const uint32_t stamp = leaf.ChangeStamp();
    root.SetLocalPosition({10, 0, 0});
    EXPECT_NE(leaf.ChangeStamp(), stamp) << "a parent's move changes what is below it";
    ExpectNear(leaf.Position(), {11, 1, 0});
    root.SetLocalEulerAngles({0, 0, 90});
    ExpectNear(leaf.Position(), {9, 1, 0});
    root.SetLocalScale({2, 2, 2});
    ExpectNear(leaf.LossyScale(), {2, 2, 2});
    // Unchanged: reading does not move the stamp.
    const uint32_t settled = leaf.ChangeStamp();
    (void)leaf.Position();
    EXPECT_EQ(leaf.ChangeStamp(), settled);

    // World placement through a rotated, scaled parent, and back.
    leaf.SetPosition({3, 4, 5});
    ExpectNear(leaf.Position(), {3, 4, 5});
    ExpectNear(mid.InverseTransformPoint(leaf.Position()), leaf.LocalPosition());

    // Re-parenting keeps the world pose and the new chain counts from then on.
    Transform& other = engine.CreateObject("other")->GetTransform();
    other.SetLocalPosition({-5, 0, 0});
    leaf.SetParent(&other, true);
    ExpectNear(leaf.Position(), {3, 4, 5});
    other.SetLocalPosition({-4, 0, 0});
    ExpectNear(leaf.Position(), {4, 4, 5});
    root.SetLocalPosition({100, 0, 0});
    ExpectNear(leaf.Position(), {4, 4, 5});  // the old parent no longer moves it
    leaf.SetParent(&mid, false);
    ExpectNear(leaf.Position(), mid.TransformPoint(leaf.LocalPosition()));
}

}  // namespace
}  // namespace tb
