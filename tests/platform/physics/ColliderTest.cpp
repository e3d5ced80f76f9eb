/*
 * Checks how colliders enter and leave the Bullet-backed PhysicsWorld, and which world-space
 * bounds each shape reports. The lifetime tests destroy colliders in different ways, step the
 * engine so that deferred destruction happens, and then compare the object counts with what
 * overlap and ray queries find. The static Physics calls go to the current engine's world, which
 * is the one constructed last, so tests with two engines use Service<PhysicsWorld>() to reach a
 * particular one. The bounds tests run from a table and need no step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PhysicsTestUtil.h"
#include "platform/scene/Transform.h"

namespace tb {
namespace {

using test::MakeBox;
using test::MakeCollider;

class ColliderWorldTest : public testing::Test {
protected:
    Engine engine;
};

// Destroy() only marks the object; the collider stays visible to queries until Step() reaches the
// end of the frame. After that the Ref, both counts, the overlap and the ray must all agree that
// it is gone.
TEST_F(ColliderWorldTest, DestroyedColliderLeavesTheWorldAtTheDestroyPoint) {
    BoxCollider* box = MakeBox(engine, "doomed", Vec3(0));
    Ref<BoxCollider> ref = box;
    PhysicsWorld& world = Physics::World();
    EXPECT_EQ(world.BulletObjectCount(), 1);

    engine.Destroy(&box->GetGameObject());
    EXPECT_EQ(Physics::OverlapBox(Vec3(0), Vec3(0.5f)).size(), 1u)
        << "still there until the end of the frame";
    engine.Step(0.016f);
    EXPECT_TRUE(ref.IsMissing());
    EXPECT_TRUE(Physics::OverlapBox(Vec3(0), Vec3(0.5f)).empty());
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, -5), VEC3_FORWARD));
    EXPECT_EQ(world.BulletObjectCount(), 0);
    EXPECT_EQ(world.ColliderCount(), 0);
}

// One way of getting rid of the box. The parent is passed too, so that a case can destroy the box
// through the hierarchy.
struct DestroyCase {
    const char* label;
    std::function<void(Engine&, BoxCollider&, GameObject& parent)> destroy;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// DestroyCase. It makes a failing case show its label instead of raw bytes.
void PrintTo(const DestroyCase& c, std::ostream* os) {
    *os << c.label;
}

class DestroyTable : public testing::TestWithParam<DestroyCase> {
protected:
    Engine engine;
};

TEST_P(DestroyTable, LeavesNoBulletObjectBehind) {
    GameObject* parent = engine.CreateObject("parent");
    BoxCollider* box = MakeBox(engine, "box", Vec3(0), Vec3(1), &parent->GetTransform());
    // Not a child of the parent, so it must survive every case. It is the one object, collider and
    // ray hit expected after the step.
    BoxCollider* other = MakeBox(engine, "other", Vec3(0, 0, 3));
    GetParam().destroy(engine, *box, *parent);
    engine.Step(0.016f);
    PhysicsWorld& world = Physics::World();
    EXPECT_EQ(world.BulletObjectCount(), 1);
    EXPECT_EQ(world.ColliderCount(), 1);
    EXPECT_TRUE(Physics::OverlapBox(Vec3(0), Vec3(0.5f)).empty());
    EXPECT_EQ(Physics::RaycastAll(Vec3(0, 0, -5), VEC3_FORWARD).size(), 1u);

    // The freed slot is reused by the next collider without confusing the two.
    BoxCollider* next = MakeBox(engine, "next", Vec3(0, 0, -3));
    EXPECT_EQ(world.BulletObjectCount(), 2);
    // The ray starts at z = -10 and reaches the new box at -3 before the old one at 3, so the
    // order of hits shows that each Bullet object still maps to its own collider.
    std::vector<RaycastHit> hits = Physics::RaycastAll(Vec3(0, 0, -10), VEC3_FORWARD);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, next);
    EXPECT_EQ(hits[1].collider, other);
}

const DestroyCase DESTROY_CASES[] = {
    {"object destroyed", [](Engine& e, BoxCollider& b, GameObject&) { e.Destroy(&b.GetGameObject()); }},
    {"component destroyed", [](Engine& e, BoxCollider& b, GameObject&) { e.Destroy(&b); }},
    {"object destroyed at once",
     [](Engine& e, BoxCollider& b, GameObject&) { e.DestroyImmediate(&b.GetGameObject()); }},
    {"parent destroyed", [](Engine& e, BoxCollider&, GameObject& p) { e.Destroy(&p); }},
    {"destroyed while inactive",
     [](Engine& e, BoxCollider& b, GameObject&) {
         // Deactivating first means the destroy meets a collider whose object is already inactive;
         // it must neither be removed twice nor left behind.
         b.GetGameObject().SetActive(false);
         e.Destroy(&b.GetGameObject());
     }},
    {"disabled, then destroyed",
     [](Engine& e, BoxCollider& b, GameObject&) {
         // Only the component is disabled and destroyed here; its GameObject lives on.
         b.SetEnabled(false);
         e.Destroy(&b);
     }},
};

INSTANTIATE_TEST_SUITE_P(Physics, DestroyTable, testing::ValuesIn(DESTROY_CASES));

TEST_F(ColliderWorldTest, EngineEndsWithCollidersStillAlive) {
    // A separate engine lets the test trigger teardown itself, with two colliders still
    // registered. No check follows the reset, so a failure would appear as a crash or a sanitizer
    // report.
    auto other = std::make_unique<Engine>();
    MakeBox(*other, "a", Vec3(0));
    MakeCollider<SphereCollider>(*other, "b", Vec3(1, 0, 0));
    EXPECT_EQ(other->Service<PhysicsWorld>().BulletObjectCount(), 2);
    other.reset();  // ASan watches the teardown
    SUCCEED();
}

TEST_F(ColliderWorldTest, EachEngineHasItsOwnWorld) {
    MakeBox(engine, "first", Vec3(0));
    Engine second;  // the current engine now
    // The first engine has a box at this very spot, so an empty result proves that the query went
    // to the second world.
    EXPECT_TRUE(Physics::OverlapBox(Vec3(0), Vec3(0.5f)).empty());
    MakeBox(second, "second", Vec3(0));
    EXPECT_EQ(engine.Service<PhysicsWorld>().BulletObjectCount(), 1);
    EXPECT_EQ(second.Service<PhysicsWorld>().BulletObjectCount(), 1);
}

// The build function sets up a shape in the given engine and returns its collider; center and
// extents are the expected world-space box, with extents as half sizes.
struct BoundsCase {
    const char* label;
    std::function<Collider*(Engine&)> build;
    Vec3 center;
    Vec3 extents;
};

void PrintTo(const BoundsCase& c, std::ostream* os) {
    *os << c.label;
}

class BoundsTable : public testing::TestWithParam<BoundsCase> {
protected:
    Engine engine;
};

TEST_P(BoundsTable, AreTheWorldBoxAroundTheShape) {
    const BoundsCase& c = GetParam();
    // No step runs between build() changing fields or scale and this call, so Bounds() has to
    // reflect the current values without waiting for a simulation update.
    Bounds b = c.build(engine)->Bounds();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.center[i], c.center[i], 1e-4f) << "center " << i;
        EXPECT_NEAR(b.extents[i], c.extents[i], 1e-4f) << "extents " << i;
    }
}

// Half width of a unit box turned 45 degrees: 0.5 * cos 45 + 0.5 * sin 45 = 0.7071, which is the
// square root of 0.5.
const float DIAG = std::sqrt(0.5f);

const BoundsCase BOUNDS_CASES[] = {
    {"box with centre offset and scale",
     [](Engine& e) -> Collider* {
         // The centre offset is scaled as well: x = 1 + 2 * 1 = 3. The extents are size * scale /
         // 2, so (1, 2, 4) * 2 / 2 gives (1, 2, 4) again.
         BoxCollider* b = MakeBox(e, "a", Vec3(1, 2, 3), Vec3(1, 2, 4));
         b->center = Vec3(1, 0, 0);
         b->GetTransform().SetLocalScale(Vec3(2));
         return b;
     },
     Vec3(3, 2, 3), Vec3(1, 2, 4)},
    {"box rotated 45 degrees about Y",
     [](Engine& e) -> Collider* { return MakeCollider<BoxCollider>(e, "a", Vec3(0), Vec3(0, 45, 0)); },
     Vec3(0), Vec3(DIAG, 0.5f, DIAG)},
    {"sphere under non-uniform scale takes the largest axis",
     [](Engine& e) -> Collider* {
         // A sphere stays round under uneven scale: radius 0.5 times the largest axis, 3, gives
         // 1.5 in all directions.
         auto* s = MakeCollider<SphereCollider>(e, "s", Vec3(0, 1, 0));
         s->GetTransform().SetLocalScale(Vec3(1, 3, 2));
         return s;
     },
     Vec3(0, 1, 0), Vec3(1.5f)},
    {"capsule along X",
     [](Engine& e) -> Collider* {
         // Direction 0 puts the length along X. Height counts the round caps, so the half length
         // is 4 / 2 = 2, with the radius of 0.5 on the other axes.
         auto* c = MakeCollider<CapsuleCollider>(e, "c", Vec3(0));
         c->direction = 0;
         c->height = 4;
         return c;
     },
     Vec3(0), Vec3(2, 0.5f, 0.5f)},
    {"capsule shorter than its width is a sphere",
     [](Engine& e) -> Collider* {
         // A height of 0.2 is less than the diameter of 1, so the radius decides and the half
         // length stays 0.5 rather than 0.1.
         auto* c = MakeCollider<CapsuleCollider>(e, "c", Vec3(0));
         c->height = 0.2f;
         return c;
     },
     Vec3(0), Vec3(0.5f)},
    {"capsule with an unknown direction lies along Y",
     [](Engine& e) -> Collider* {
         // Only 0, 1 and 2 name an axis; 7 must fall back to Y instead of indexing past the
         // vector.
         auto* c = MakeCollider<CapsuleCollider>(e, "c", Vec3(0));
         c->direction = 7;
         return c;
     },
     Vec3(0), Vec3(0.5f, 1, 0.5f)},
    {"mesh collider",
     [](Engine& e) -> Collider* { return MakeCollider<MeshCollider>(e, "m", Vec3(0, 0, 2)); }, Vec3(0, 0, 2),
     Vec3(0.5f)},
};

INSTANTIATE_TEST_SUITE_P(Physics, BoundsTable, testing::ValuesIn(BOUNDS_CASES));

// Comparisons are inclusive. With extents of 1 each, boxes meet while their centres are at most 2
// apart on every axis, so 2 passes and 2.01 does not; one separated axis is enough to fail.
// Contains() likewise accepts points on the surface.
TEST(BoundsTest, IntersectsCountsTouching) {
    const Bounds a{Vec3(0), Vec3(1)};
    EXPECT_TRUE(a.Intersects({Vec3(2, 0, 0), Vec3(1)})) << "faces touching";
    EXPECT_TRUE(a.Intersects({Vec3(2, 2, 2), Vec3(1)})) << "corners touching";
    EXPECT_FALSE(a.Intersects({Vec3(2.01f, 0, 0), Vec3(1)}));
    EXPECT_FALSE(a.Intersects({Vec3(0, 0, -3), Vec3(1)})) << "apart on one axis only";
    EXPECT_TRUE(a.Contains(Vec3(1, -1, 0)));
    EXPECT_FALSE(a.Contains(Vec3(1.01f, 0, 0)));
}

}  // namespace
}  // namespace tb
