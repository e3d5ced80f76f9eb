/*
 * Checks what rays report in small hand-built scenes: which collider, at what distance and point,
 * with what normal and under which layer mask. The table tests take a case, set up its scene in
 * the fixture's Engine and then query through the static Physics functions, which are given no
 * engine. No test steps the engine before querying, so new colliders and changed layers have to
 * count at once. Expected distances follow from the geometry: a unit box centred at z 5 has its
 * front face at 4.5.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "PhysicsTestUtil.h"
#include "platform/scene/Transform.h"

namespace tb {
namespace {

using test::MakeBox;
using test::MakeCollider;

constexpr float TOLERANCE = 1e-3f;

// Compares per component, so a failure shows which axis is off; `what` tells the point check from
// the normal check.
void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, TOLERANCE) << what;
    EXPECT_NEAR(actual.y, expected.y, TOLERANCE) << what;
    EXPECT_NEAR(actual.z, expected.z, TOLERANCE) << what;
}

struct FirstHitCase {
    const char* label;
    // Runs against the test's own engine. Further colliders it makes are there to be passed over,
    // and only the returned one may be reported.
    std::function<Collider*(Engine&)> build;  // the collider that must be hit
    Vec3 origin;
    Vec3 direction;
    // In scene units along the normalized direction, not in multiples of `direction`.
    float distance;
    Vec3 normal;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FirstHitCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FirstHitCase& c, std::ostream* os) {
    *os << c.label;
}

class FirstHitTable : public testing::TestWithParam<FirstHitCase> {
protected:
    Engine engine;
};

TEST_P(FirstHitTable, ReportsColliderPointNormalAndDistance) {
    const FirstHitCase& c = GetParam();
    Collider* expected = c.build(engine);
    RaycastHit hit;
    // ASSERT rather than EXPECT: after a miss the fields of `hit` would say nothing, so the checks
    // below must not run.
    ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, 100, hit));
    EXPECT_EQ(hit.collider, expected);
    EXPECT_NEAR(hit.distance, c.distance, TOLERANCE);
    // The point is derived from the expected distance, not the reported one, so an error in one
    // does not hide an error in the other.
    ExpectNear(hit.point, c.origin + glm::normalize(c.direction) * c.distance, "point");
    ExpectNear(hit.normal, c.normal, "normal");
}

// Squared offset 0.01 + 0.04 = 0.05, so half the chord is sqrt(0.2), about 0.447, and the ray
// enters at 5 - 0.447 = 4.553. Must stay above the table, whose initializer uses it.
const float SPHERE_DEPTH = std::sqrt(0.25f - 0.05f);  // ray 0.1, 0.2 off a sphere's axis, radius 0.5

const FirstHitCase FIRST_HIT_CASES[] = {
    {"nearest of two boxes, made far one first",
     [](Engine& e) -> Collider* {
         // Made first, so a query that returned the first collider it came across would fail here.
         MakeBox(e, "far", Vec3(0, 0, 10));
         return MakeBox(e, "near", Vec3(0, 0, 5));
     },
     Vec3(0), VEC3_FORWARD, 4.5f, Vec3(0, 0, -1)},
    {"direction need not be unit length",
     [](Engine& e) -> Collider* { return MakeBox(e, "a", Vec3(0, 0, 5)); }, Vec3(0), Vec3(0, 0, 3), 4.5f,
     Vec3(0, 0, -1)},
    {"box rotated 45 degrees, hit on a slanted face",
     [](Engine& e) -> Collider* { return MakeCollider<BoxCollider>(e, "a", Vec3(0, 0, 5), Vec3(0, 45, 0)); },
     Vec3(0.2f, 0, 0), VEC3_FORWARD, 5 - std::sqrt(0.5f) + 0.2f, glm::normalize(Vec3(1, 0, -1))},
    {"sphere off its axis",
     [](Engine& e) -> Collider* { return MakeCollider<SphereCollider>(e, "s", Vec3(0, 0, 5)); },
     Vec3(0.1f, 0.2f, 0), VEC3_FORWARD, 5 - SPHERE_DEPTH, Vec3(0.2f, 0.4f, -2 * SPHERE_DEPTH)},
    {"capsule side",
     [](Engine& e) -> Collider* { return MakeCollider<CapsuleCollider>(e, "c", Vec3(0, 0, 5)); },
     Vec3(0.3f, 0.4f, 0), VEC3_FORWARD, 4.6f, Vec3(0.6f, 0, -0.8f)},
    {"from below, up", [](Engine& e) -> Collider* { return MakeBox(e, "a", Vec3(0, 3, 0), Vec3(2)); },
     Vec3(0), VEC3_UP, 2, Vec3(0, -1, 0)},
    {"origin inside a collider: that one is not hit",
     [](Engine& e) -> Collider* {
         // Spans -1 to 1 on each axis, so the ray starts at its centre and leaves through its
         // front; neither counts as a hit.
         MakeBox(e, "around", Vec3(0), Vec3(2));
         return MakeBox(e, "ahead", Vec3(0, 0, 5));
     },
     Vec3(0), VEC3_FORWARD, 4.5f, Vec3(0, 0, -1)},
    {"a box's edges are sharp: a ray just inside its corner hits the front face",
     [](Engine& e) -> Collider* { return MakeBox(e, "a", Vec3(0, 0, 5)); }, Vec3(0.495f, -0.495f, 0),
     VEC3_FORWARD, 4.5f, Vec3(0, 0, -1)},
    {"box rotated and scaled, entered through its side",
     [](Engine& e) -> Collider* {
         // The quarter turn lays the box's local x axis along world z. Scaled by 2 it reaches from
         // z 4 to 6, hence the distance 4; scale applied in world axes would give 4.5.
         auto* box = MakeCollider<BoxCollider>(e, "a", Vec3(0, 0, 5), Vec3(0, 90, 0));
         box->GetTransform().SetLocalScale(Vec3(2, 1, 1));
         return box;
     },
     Vec3(0), VEC3_FORWARD, 4, Vec3(0, 0, -1)},
    {"slanted ray, up through a box's floor",
     [](Engine& e) -> Collider* { return MakeBox(e, "a", Vec3(1, 3, 0), Vec3(2)); }, Vec3(0), Vec3(1, 2, 0),
     std::sqrt(5.0f), Vec3(0, -1, 0)},
};

INSTANTIATE_TEST_SUITE_P(Physics, FirstHitTable, testing::ValuesIn(FIRST_HIT_CASES));

class RaycastTest : public testing::Test {
protected:
    Engine engine;
};

// The face at 4.5 lies between the two limits, 4.4 and 4.6. The Ray overloads must agree with the
// origin and direction ones, and leaving the limit out must still reach the box.
TEST_F(RaycastTest, MaxDistanceEndsTheRay) {
    MakeBox(engine, "a", Vec3(0, 0, 5));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), VEC3_FORWARD, 4.4f));
    EXPECT_TRUE(Physics::Raycast(Vec3(0), VEC3_FORWARD, 4.6f));
    EXPECT_TRUE(Physics::Raycast(Vec3(0), VEC3_FORWARD));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), -VEC3_FORWARD));
    EXPECT_TRUE(Physics::Raycast(Ray{Vec3(0), VEC3_FORWARD}, 4.6f));
    EXPECT_FALSE(Physics::Raycast(Ray{Vec3(0), VEC3_FORWARD}, 4.4f));
}

// The box reaches 0.5 from its centre, so rays offset by 0.505 pass it by 0.005. Together with the
// table's 0.495 case this pins the edge from both sides.
TEST_F(RaycastTest, RayJustPastABoxEdgeOrAlongAFaceMisses) {
    MakeBox(engine, "a", Vec3(0, 0, 5));
    EXPECT_FALSE(Physics::Raycast(Vec3(0.505f, 0, 0), VEC3_FORWARD, 100));
    EXPECT_FALSE(Physics::Raycast(Vec3(0, -0.505f, 0), VEC3_FORWARD, 100));
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 0.6f, 5), VEC3_RIGHT, 100));   // above the top face
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 0), VEC3_FORWARD, 4.49f));  // ends before it
}

TEST(RaycastTies, EqualHitsGoToTheColliderMadeFirst) {
    // Two boxes whose front faces lie in one plane, made in either order: the nearest hit is a tie.
    for (const bool deepFirst : {false, true}) {
        // A new engine per round, so the second order does not see the first round's boxes.
        Engine engine;
        // The deep box is 1.5 long, so its front is at 5.25 - 0.75 = 4.5, the same as the shallow
        // one's at 5 - 0.5.
        const Vec3 shallow(0, 0, 5), deep(0, 0, 5.25f);
        BoxCollider* first =
            deepFirst ? MakeBox(engine, "deep", deep, Vec3(1, 1, 1.5f)) : MakeBox(engine, "shallow", shallow);
        BoxCollider* second =
            deepFirst ? MakeBox(engine, "shallow", shallow) : MakeBox(engine, "deep", deep, Vec3(1, 1, 1.5f));
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vec3(0), VEC3_FORWARD, 100, hit));
        EXPECT_EQ(hit.collider, first) << (deepFirst ? "deep box made first" : "shallow box made first");
        const std::vector<RaycastHit> all = Physics::RaycastAll(Vec3(0), VEC3_FORWARD);
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0].collider, first);
        EXPECT_EQ(all[1].collider, second);
    }
}

TEST_F(RaycastTest, EndlessRayFarAwayKeepsItsPrecision) {
    MakeBox(engine, "a", Vec3(0, 0, 5000));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), VEC3_FORWARD, RAY_DISTANCE_INFINITY, hit));
    // Floats near 5000 are about 0.0005 apart, so TOLERANCE would allow only some two steps of
    // rounding; 0.01 leaves about twenty.
    EXPECT_NEAR(hit.distance, 4999.5f, 0.01f);
}

// The box is in reach of a proper ray, so each miss comes from the bad value itself: a zero or NaN
// direction, a NaN origin, or a limit that is zero, negative or NaN.
TEST_F(RaycastTest, BadRaysHitNothing) {
    MakeBox(engine, "a", Vec3(0, 0, 5));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0), 10, hit));
    EXPECT_FALSE(Physics::Raycast(Vec3(nan), VEC3_FORWARD, 10, hit));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, nan), 10, hit));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), VEC3_FORWARD, 0, hit));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), VEC3_FORWARD, -1, hit));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), VEC3_FORWARD, nan, hit));
    EXPECT_TRUE(Physics::RaycastAll(Vec3(0), Vec3(0)).empty());
}

TEST_F(RaycastTest, EmptyWorldHitsNothing) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vec3(0), VEC3_FORWARD, 100, hit));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_TRUE(Physics::RaycastAll(Vec3(0), VEC3_FORWARD).empty());
}

// Creation order is far, nearest, middle, so the expected order can only come from sorting by
// distance.
TEST_F(RaycastTest, RaycastAllReturnsEveryHitNearestFirst) {
    BoxCollider* far = MakeBox(engine, "far", Vec3(0, 0, 12));
    BoxCollider* nearest = MakeBox(engine, "nearest", Vec3(0, 0, 4));
    auto* middle = MakeCollider<SphereCollider>(engine, "middle", Vec3(0, 0, 8));
    MakeBox(engine, "aside", Vec3(3, 0, 8));
    MakeBox(engine, "behind", Vec3(0, 0, -4));

    std::vector<RaycastHit> hits = Physics::RaycastAll(Vec3(0), VEC3_FORWARD);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, nearest);
    EXPECT_EQ(hits[1].collider, middle);
    EXPECT_EQ(hits[2].collider, far);
    EXPECT_NEAR(hits[0].distance, 3.5f, TOLERANCE);
    EXPECT_NEAR(hits[1].distance, 7.5f, TOLERANCE);
    EXPECT_NEAR(hits[2].distance, 11.5f, TOLERANCE);
    for (const RaycastHit& h : hits) ExpectNear(h.normal, Vec3(0, 0, -1), "normal");

    // A limit of 9 lies past the sphere's front at 7.5 and short of the far box's at 11.5.
    std::vector<RaycastHit> shorter = Physics::RaycastAll(Vec3(0), VEC3_FORWARD, 9);
    ASSERT_EQ(shorter.size(), 2u);
    EXPECT_EQ(shorter[1].collider, middle);
}

struct LayerCase {
    const char* label;
    // Set on the object as it stands; the last table row uses 40 to show that a layer without a
    // bit in the mask is treated as layer 0.
    int layer;
    uint32_t mask;
    bool found;
};

void PrintTo(const LayerCase& c, std::ostream* os) {
    *os << c.label;
}

class LayerMaskTable : public testing::TestWithParam<LayerCase> {
protected:
    Engine engine;
};

TEST_P(LayerMaskTable, EveryQueryHonoursTheMask) {
    const LayerCase& c = GetParam();
    BoxCollider* box = MakeBox(engine, "a", Vec3(0, 0, 5));
    // Changed after the collider exists, so the queries must go by the object's present layer, not
    // the one it was created with.
    box->GetGameObject().layer = c.layer;
    const size_t expected = c.found ? 1u : 0u;
    EXPECT_EQ(Physics::OverlapBox(Vec3(0, 0, 5), Vec3(0.5f), QuatIdentity(), c.mask).size(), expected);
    EXPECT_EQ(Physics::Raycast(Vec3(0), VEC3_FORWARD, 10, c.mask), c.found);
    EXPECT_EQ(Physics::RaycastAll(Vec3(0), VEC3_FORWARD, 10, c.mask).size(), expected);
}

const LayerCase LAYER_CASES[] = {
    {"all layers", 3, LAYER_MASK_ALL, true},
    {"its own layer", 3, LayerBit(3), true},
    {"its layer among others", 3, LayerBit(1) | LayerBit(3), true},
    {"another layer", 3, LayerBit(4), false},
    {"all but its layer", 3, ~LayerBit(3), false},
    {"empty mask", 3, 0, false},
    {"highest layer", 31, LayerBit(31), true},
    {"layer out of range counts as 0", 40, LayerBit(0), true},
};

INSTANTIATE_TEST_SUITE_P(Physics, LayerMaskTable, testing::ValuesIn(LAYER_CASES));

// A masked-out collider must not end the search: the wall's front at 2.5 is passed and the box at
// 5.5 is reported.
TEST_F(RaycastTest, LayerMaskSkipsToTheNextColliderBehind) {
    MakeBox(engine, "wall", Vec3(0, 0, 3))->GetGameObject().layer = 8;
    BoxCollider* behind = MakeBox(engine, "behind", Vec3(0, 0, 6));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), VEC3_FORWARD, 20, hit, ~LayerBit(8)));
    EXPECT_EQ(hit.collider, behind);
}

}  // namespace
}  // namespace tb
