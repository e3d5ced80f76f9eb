/*
 * Checks which colliders the static Physics queries find, mainly OverlapBox, with rays as a second
 * opinion. Tables of cases drive most tests: a row builds or alters a collider through a small
 * function, and a shared test body runs the queries and compares the result. The fixtures own a
 * fresh Engine for each case, so only the colliders a case makes are in the world. The later tests
 * change, hide or break a collider between two queries and expect the next query to see its
 * current state without a physics step.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsTestUtil.h"
#include "platform/core/Log.h"
#include "platform/scene/Transform.h"

namespace tb {
namespace {

using test::MakeBox;
using test::MakeCollider;

struct OverlapCase {
    const char* label;
    std::function<void(Engine&)> build;  // makes one collider
    Vec3 center;                         // of the query box (half extents 0.5)
    Vec3 euler;                          // of the query box
    bool found;
};

// GoogleTest finds this by argument lookup, so it must stay in the same namespace as the struct.
// Without it, failures would show the raw bytes of the case instead of its label.
void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.label;
}

class OverlapBoxTable : public testing::TestWithParam<OverlapCase> {
protected:
    Engine engine;
};

TEST_P(OverlapBoxTable, FindsOnlyWhatIsInsideOrTouching) {
    const OverlapCase& c = GetParam();
    c.build(engine);
    // The angles are in degrees, and the size argument holds half extents, so the query is a cube
    // of side 1.
    std::vector<Collider*> found = Physics::OverlapBox(c.center, Vec3(0.5f), QuatFromEuler(c.euler));
    EXPECT_EQ(found.size(), c.found ? 1u : 0u);
}

const OverlapCase OVERLAP_CASES[] = {
    {"box inside the query", [](Engine& e) { MakeBox(e, "a", Vec3(0.1f, 0, 0), Vec3(0.2f)); }, Vec3(0),
     Vec3(0), true},
    {"query inside a big box", [](Engine& e) { MakeBox(e, "a", Vec3(0), Vec3(10)); }, Vec3(0), Vec3(0), true},
    {"faces touching", [](Engine& e) { MakeBox(e, "a", Vec3(1, 0, 0)); }, Vec3(0), Vec3(0), true},
    {"near miss 0.01 outside", [](Engine& e) { MakeBox(e, "a", Vec3(1.01f, 0, 0)); }, Vec3(0), Vec3(0),
     false},
    {"near miss 0.001 outside", [](Engine& e) { MakeBox(e, "a", Vec3(0, 0, -1.001f)); }, Vec3(0), Vec3(0),
     false},
    {"query rotated 45 degrees reaches with its corner",
     [](Engine& e) { MakeBox(e, "a", Vec3(1.15f, 0, 0)); }, Vec3(0), Vec3(0, 45, 0), true},
    {"same box, query not rotated", [](Engine& e) { MakeBox(e, "a", Vec3(1.15f, 0, 0)); }, Vec3(0), Vec3(0),
     false},
    {"collider rotated 45 degrees reaches with its corner",
     [](Engine& e) { MakeCollider<BoxCollider>(e, "a", Vec3(1.15f, 0, 0), Vec3(0, 45, 0)); }, Vec3(0),
     Vec3(0), true},
    {"collider scaled up reaches",
     [](Engine& e) { MakeBox(e, "a", Vec3(1.9f, 0, 0))->GetTransform().SetLocalScale(Vec3(3)); }, Vec3(0),
     Vec3(0), true},
    {"collider centre offset brings it in",
     [](Engine& e) { MakeBox(e, "a", Vec3(3, 0, 0))->center = Vec3(-2.5f, 0, 0); }, Vec3(0), Vec3(0), true},
    {"collider centre offset takes it away",
     [](Engine& e) { MakeBox(e, "a", Vec3(0))->center = Vec3(3, 0, 0); }, Vec3(0), Vec3(0), false},
    {"sphere touching a face", [](Engine& e) { MakeCollider<SphereCollider>(e, "a", Vec3(1, 0, 0)); },
     Vec3(0), Vec3(0), true},
    {"sphere near miss 0.01 outside",
     [](Engine& e) { MakeCollider<SphereCollider>(e, "a", Vec3(0, 1.01f, 0)); }, Vec3(0), Vec3(0), false},
    {"sphere off a corner, bounds overlapping",
     [](Engine& e) { MakeCollider<SphereCollider>(e, "a", Vec3(1, 1, 0)); }, Vec3(0), Vec3(0), false},
    {"capsule along X reaches in",
     [](Engine& e) {
         // The height includes the round ends, so the capsule extends 1.5 from its centre along X
         // and its tip is at 1.9 - 1.5 = 0.4, inside the query.
         auto* c = MakeCollider<CapsuleCollider>(e, "a", Vec3(1.9f, 0, 0));
         c->direction = 0;
         c->height = 3;
         c->radius = 0.25f;
     },
     Vec3(0), Vec3(0), true},
    {"capsule near miss 0.01 outside",
     [](Engine& e) {
         // The tip is at 2.01 - 1.5 = 0.51. If the radius were added on top of the height, it
         // would lie at 0.26 and this case would wrongly hit.
         auto* c = MakeCollider<CapsuleCollider>(e, "a", Vec3(2.01f, 0, 0));
         c->direction = 0;
         c->height = 3;
         c->radius = 0.25f;
     },
     Vec3(0), Vec3(0), false},
    {"capsule along Y at the same place",
     [](Engine& e) {
         // The direction is left at its default, Y. Only the radius then points towards the query,
         // and the nearest point is at 1.9 - 0.25 = 1.65.
         auto* c = MakeCollider<CapsuleCollider>(e, "a", Vec3(1.9f, 0, 0));
         c->height = 3;
         c->radius = 0.25f;
     },
     Vec3(0), Vec3(0), false},
    {"mesh collider as its box",
     [](Engine& e) { MakeCollider<MeshCollider>(e, "a", Vec3(1.4f, 0, 0))->size = Vec3(2); }, Vec3(0),
     Vec3(0), true},
    {"child of a rotated, scaled parent",
     [](Engine& e) {
         // The local offset of -4.75 along Z is doubled by the parent's scale to -9.5 and turned
         // onto X by its rotation, so the child lands at 10 - 9.5 = 0.5. Leaving out any part of
         // the parent's transform puts it out of reach.
         GameObject* parent = e.CreateObject("parent");
         parent->GetTransform().SetPosition(Vec3(10, 0, 0));
         parent->GetTransform().SetEulerAngles(Vec3(0, 90, 0));
         parent->GetTransform().SetLocalScale(Vec3(2));
         BoxCollider* child = MakeBox(e, "child", Vec3(0), Vec3(0.5f), &parent->GetTransform());
         child->GetTransform().SetLocalPosition(Vec3(0, 0, -4.75f));  // world (0.5, 0, 0), size 1
     },
     Vec3(0), Vec3(0), true},
    {"negative size read as its magnitude", [](Engine& e) { MakeBox(e, "a", Vec3(0.9f, 0, 0), Vec3(-1)); },
     Vec3(0), Vec3(0), true},
};

INSTANTIATE_TEST_SUITE_P(Physics, OverlapBoxTable, testing::ValuesIn(OVERLAP_CASES));

class OverlapBoxTest : public testing::Test {
protected:
    Engine engine;
};

TEST_F(OverlapBoxTest, ReturnsEveryColliderOnceInTheOrderTheyEnteredTheWorld) {
    // The box named "b" is made first and lies further right, so sorting by name or by x would
    // give the wrong order. Comparing whole vectors also rules out duplicates.
    BoxCollider* b = MakeBox(engine, "b", Vec3(0.3f, 0, 0));
    BoxCollider* a = MakeBox(engine, "a", Vec3(-0.3f, 0, 0));
    MakeBox(engine, "far", Vec3(9, 0, 0));
    EXPECT_EQ(Physics::OverlapBox(Vec3(0), Vec3(0.5f)), (std::vector<Collider*>{b, a}));
}

// The first flag is the setting shared by all queries, the second the choice passed with a single
// query.
struct TriggerCase {
    const char* label;
    bool globalHitsTriggers;
    QueryTriggers triggers;
    bool found;
};

void PrintTo(const TriggerCase& c, std::ostream* os) {
    *os << c.label;
}

class TriggerTable : public testing::TestWithParam<TriggerCase> {
protected:
    Engine engine;
};

TEST_P(TriggerTable, TriggersFollowTheQueryAndTheGlobalSetting) {
    const TriggerCase& c = GetParam();
    BoxCollider* trigger = MakeBox(engine, "trigger", Vec3(0, 0, 5));
    trigger->isTrigger = true;
    // Set after the trigger was created, so the setting has to take effect when a query runs, not
    // when a collider enters the world.
    Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
    const size_t expected = c.found ? 1u : 0u;
    // All three kinds of query must treat triggers alike; the box and the ray both lead to the
    // trigger at z = 5.
    EXPECT_EQ(
        Physics::OverlapBox(Vec3(0, 0, 5), Vec3(0.5f), QuatIdentity(), LAYER_MASK_ALL, c.triggers).size(),
        expected);
    EXPECT_EQ(Physics::RaycastAll(Vec3(0), VEC3_FORWARD, 100, LAYER_MASK_ALL, c.triggers).size(), expected);
    EXPECT_EQ(Physics::Raycast(Vec3(0), VEC3_FORWARD, 100, LAYER_MASK_ALL, c.triggers), c.found);
}

// Ignore and Collide override the shared setting, so each is paired with the setting that would
// give the opposite result. UseGlobal is tried with both.
const TriggerCase TRIGGER_CASES[] = {
    {"global on, use global", true, QueryTriggers::UseGlobal, true},
    {"global off, use global", false, QueryTriggers::UseGlobal, false},
    {"global on, ignore", true, QueryTriggers::Ignore, false},
    {"global off, collide", false, QueryTriggers::Collide, true},
};

INSTANTIATE_TEST_SUITE_P(Physics, TriggerTable, testing::ValuesIn(TRIGGER_CASES));

TEST_F(OverlapBoxTest, TriggersAreFoundByDefault) {
    MakeBox(engine, "trigger", Vec3(0))->isTrigger = true;
    EXPECT_TRUE(Physics::QueriesHitTriggers());
    EXPECT_EQ(Physics::OverlapBox(Vec3(0), Vec3(0.5f)).size(), 1u);
}

// Calling apply with true hides the collider and with false undoes it. The parent is passed as
// well because one row hides the collider through its parent.
struct HideCase {
    const char* label;
    std::function<void(BoxCollider&, GameObject& parent, bool hidden)> apply;
};

void PrintTo(const HideCase& c, std::ostream* os) {
    *os << c.label;
}

class HiddenColliderTable : public testing::TestWithParam<HideCase> {
protected:
    Engine engine;
};

TEST_P(HiddenColliderTable, IsNeverFoundAndComesBackWhenShownAgain) {
    GameObject* parent = engine.CreateObject("parent");
    BoxCollider* box = MakeBox(engine, "box", Vec3(0, 0, 5), Vec3(1), &parent->GetTransform());
    PhysicsWorld& world = Physics::World();

    GetParam().apply(*box, *parent, true);
    EXPECT_TRUE(Physics::OverlapBox(Vec3(0, 0, 5), Vec3(0.5f)).empty());
    EXPECT_FALSE(Physics::Raycast(Vec3(0), VEC3_FORWARD));
    EXPECT_TRUE(Physics::RaycastAll(Vec3(0), VEC3_FORWARD).empty());
    EXPECT_FALSE(world.Contains(*box));
    // The collider must leave the Bullet world altogether, not merely be filtered out of the
    // results.
    EXPECT_EQ(world.BulletObjectCount(), 0);

    GetParam().apply(*box, *parent, false);
    EXPECT_EQ(Physics::OverlapBox(Vec3(0, 0, 5), Vec3(0.5f)), (std::vector<Collider*>{box}));
    EXPECT_TRUE(Physics::Raycast(Vec3(0), VEC3_FORWARD));
    // Exactly one object, so showing the collider again must not register it twice.
    EXPECT_EQ(world.BulletObjectCount(), 1);
}

const HideCase HIDE_CASES[] = {
    {"component disabled", [](BoxCollider& b, GameObject&, bool hidden) { b.SetEnabled(!hidden); }},
    {"object inactive",
     [](BoxCollider& b, GameObject&, bool hidden) { b.GetGameObject().SetActive(!hidden); }},
    {"parent inactive", [](BoxCollider&, GameObject& p, bool hidden) { p.SetActive(!hidden); }},
};

INSTANTIATE_TEST_SUITE_P(Physics, HiddenColliderTable, testing::ValuesIn(HIDE_CASES));

TEST_F(OverlapBoxTest, ColliderAddedToAnInactiveObjectWaitsUntilItIsActive) {
    // The last argument creates the object inactive. The collider is therefore added while hidden
    // and must enter the world when its object is activated, not when the component is added.
    GameObject* o = engine.CreateObject("late", nullptr, false);
    BoxCollider* box = o->AddComponent<BoxCollider>();
    EXPECT_TRUE(Physics::OverlapBox(Vec3(0), Vec3(0.5f)).empty());
    o->SetActive(true);
    EXPECT_EQ(Physics::OverlapBox(Vec3(0), Vec3(0.5f)), (std::vector<Collider*>{box}));
}

struct ChangeCase {
    const char* label;
    std::function<void(BoxCollider&, Transform& parent)> change;
    // False for the rows that only stretch the box along X, since those still cover the place
    // where it started.
    bool leavesOldPlace;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.label;
}

class ChangedColliderTable : public testing::TestWithParam<ChangeCase> {
protected:
    Engine engine;
};

// The collider starts at the origin as a thin rod along Z; each change brings it to x = 5, where the
// next query looks, without any step or sync in between.
TEST_P(ChangedColliderTable, IsFoundWhereItIsNow) {
    GameObject* parent = engine.CreateObject("parent");
    BoxCollider* box = MakeBox(engine, "box", Vec3(0), Vec3(0.2f, 0.2f, 2), &parent->GetTransform());
    const Vec3 there(5, 0, 0);
    // Makes sure the box starts at the origin and not at the target. These queries also let the
    // world take in the old pose, so the check after the change would reveal a stale copy.
    ASSERT_EQ(Physics::OverlapBox(Vec3(0), Vec3(0.5f)).size(), 1u);
    ASSERT_TRUE(Physics::OverlapBox(there, Vec3(0.5f)).empty());

    GetParam().change(*box, parent->GetTransform());
    EXPECT_EQ(Physics::OverlapBox(there, Vec3(0.5f)), (std::vector<Collider*>{box}));
    if (GetParam().leavesOldPlace) {
        // Probes near the rod's old end, z 0.8 to 1, rather than at the origin. The rod that is
        // turned onto X still passes through the origin but no longer reaches this spot.
        EXPECT_TRUE(Physics::OverlapBox(Vec3(0, 0, 0.9f), Vec3(0.1f)).empty());
    }
    RaycastHit hit;
    // A downward ray at x = 5 must agree with the box query, so both kinds of query see the
    // change.
    EXPECT_TRUE(Physics::Raycast(there + Vec3(0, 5, 0), -VEC3_UP, 10, hit));
    EXPECT_EQ(hit.collider, box);
}

// The rows that do not move the box make it 10.4 long in X, so it reaches x = 5.2, just past the
// ray at 5. Scaling gets there as 0.2 * 52 = 10.4.
const ChangeCase CHANGE_CASES[] = {
    {"object moved", [](BoxCollider& b, Transform&) { b.GetTransform().SetPosition(Vec3(5, 0, 0)); }, true},
    {"parent moved", [](BoxCollider&, Transform& p) { p.SetPosition(Vec3(5, 0, 0)); }, true},
    {"centre field changed", [](BoxCollider& b, Transform&) { b.center = Vec3(5, 0, 0); }, true},
    {"rotated onto the X axis",
     [](BoxCollider& b, Transform&) {
         // The length is set along Z and the turn by 90 degrees lays it along X, so the query must
         // see both changes together.
         b.size = Vec3(0.2f, 0.2f, 10.4f);
         b.GetTransform().SetEulerAngles(Vec3(0, 90, 0));
     },
     true},
    {"size field changed", [](BoxCollider& b, Transform&) { b.size = Vec3(10.4f, 0.2f, 2); }, false},
    {"parent scaled", [](BoxCollider&, Transform& p) { p.SetLocalScale(Vec3(52, 1, 1)); }, false},
};

INSTANTIATE_TEST_SUITE_P(Physics, ChangedColliderTable, testing::ValuesIn(CHANGE_CASES));

TEST_F(OverlapBoxTest, SphereRadiusChangeIsSeen) {
    auto* sphere = MakeCollider<SphereCollider>(engine, "s", Vec3(0));
    EXPECT_TRUE(Physics::OverlapBox(Vec3(2, 0, 0), Vec3(0.5f)).empty());
    // The query's near face is at 2 - 0.5 = 1.5, out of reach for the default radius but not for
    // 1.6. Only the field changes; the transform stays as it was.
    sphere->radius = 1.6f;
    EXPECT_EQ(Physics::OverlapBox(Vec3(2, 0, 0), Vec3(0.5f)).size(), 1u);
}

// A NaN centre, an infinite size and an all-zero rotation, which describes no orientation, are
// each refused with a warning of their own. The box at the origin would match the last two queries
// if they were run anyway.
TEST_F(OverlapBoxTest, NonFiniteQueryFindsNothingAndWarns) {
    MakeBox(engine, "a", Vec3(0));
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(Physics::OverlapBox(Vec3(nan, 0, 0), Vec3(0.5f)).empty());
    EXPECT_TRUE(Physics::OverlapBox(Vec3(0), Vec3(RAY_DISTANCE_INFINITY)).empty());
    EXPECT_TRUE(Physics::OverlapBox(Vec3(0), Vec3(0.5f), Quat(0, 0, 0, 0)).empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, "OverlapBox"), 3);
}

TEST_F(OverlapBoxTest, ColliderWithNonFinitePoseIsLeftOutUntilFixed) {
    BoxCollider* box = MakeBox(engine, "lost", Vec3(0));
    LogCapture log;
    // A NaN position must keep this collider out of both query kinds without upsetting them. Two
    // queries run while it is broken, yet only one warning is expected.
    box->GetTransform().SetPosition(Vec3(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(Physics::OverlapBox(Vec3(0), Vec3(0.5f)).empty());
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, -5), VEC3_FORWARD));
    EXPECT_EQ(log.Count(LogLevel::Warning, "'lost' has a non-finite pose"), 1) << "warned once";
    // A finite position is enough to bring the collider back; nothing has to be re-enabled or
    // added again.
    box->GetTransform().SetPosition(Vec3(0));
    EXPECT_EQ(Physics::OverlapBox(Vec3(0), Vec3(0.5f)).size(), 1u);
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

// Queries re-sync only what changed: moves through a parent, and changes of the collider's own size
// or centre without any move, must still be seen.
TEST(OverlapBoxResyncTest, ParentMovesAndShapeChangesAreSeenByTheNextQuery) {
    Engine engine;
    Transform& parent = engine.CreateObject("parent")->GetTransform();
    BoxCollider* box = test::MakeBox(engine, "box", Vec3(0), Vec3(1), &parent);
    // The probe is only 0.2 wide, so a hit shows quite precisely where the box is.
    auto foundAt = [&](Vec3 p) { return Physics::OverlapBox(p, Vec3(0.1f), QuatIdentity()).size(); };
    EXPECT_EQ(foundAt(Vec3(0)), 1u);
    parent.SetLocalPosition({5, 0, 0});
    EXPECT_EQ(foundAt(Vec3(0)), 0u) << "moved with its parent";
    EXPECT_EQ(foundAt(Vec3(5, 0, 0)), 1u);
    // The box now spans x 3 to 7, so the probe at 6.8 hits. At its old size it ended at 5.5.
    box->size = Vec3(4);
    EXPECT_EQ(foundAt(Vec3(6.8f, 0, 0)), 1u) << "grown in place, no transform change";
    // The offset is relative to the object at x = 5, so the box is now centred at -5 and the old
    // place is empty.
    box->center = Vec3(-10, 0, 0);
    EXPECT_EQ(foundAt(Vec3(5, 0, 0)), 0u);
    EXPECT_EQ(foundAt(Vec3(-5, 0, 0)), 1u);
    // Turning the parent by 180 degrees flips the offset from -10 to +10, which puts the box at 5
    // + 10 = 15.
    parent.SetLocalEulerAngles({0, 180, 0});
    EXPECT_EQ(foundAt(Vec3(15, 0, 0)), 1u) << "turned with its parent";
}

}  // namespace
}  // namespace tb
