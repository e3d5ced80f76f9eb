/*
 * Runs ray probes, trigger components and character movers inside small engines that the tests
 * build themselves. Time passes only when a test steps the engine or its DynamicsWorld, and the
 * probes, movers and callbacks are then called directly, so each expected number follows from the
 * placed boxes and the chosen delta. Make and Box place the objects. Trigger tests step physics
 * alone, mover tests step the whole engine before calling Move or OnUpdate, and the agent tests
 * share a fixture with a navigable floor. In that fixture Play advances the engine and then
 * updates the movers a test has put in its list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/Layers.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/registry/PlatformTypes.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Transform.h"
#include "template/CharacterModule/BaseCharacter.h"
#include "template/Core/OnTriggerObject.h"
#include "template/Movement/BaseMovement.h"
#include "template/Movement/Components/SnapAgentToGround.h"
#include "template/Movement/NavMeshAgent/AgentMovers.h"
#include "template/Movement/SettingsMovement.h"
#include "template/RaycastComponents/RaycastChecker.h"
#include "template/Registration/TemplateTypes.h"
#include "template/TriggerInteraction/CharacterInteractionComponent.h"

namespace Template {
namespace {

// Compares each axis on its own, so a failure names the axis that is off. The tolerance is
// absolute, per axis, and not a bound on the distance between the two points.
void ExpectNear(tb::Vec3 a, tb::Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

tb::GameObject* Make(tb::Engine& engine, const std::string& name, tb::Vec3 position,
                     tb::Transform* parent = nullptr) {
    tb::GameObject* o = engine.CreateObject(name, parent);
    o->GetTransform().SetPosition(position);
    return o;
}

// The box is centred on its position, so its faces lie half a size away: a unit box at z 3.5 has
// its near face at 3. The distances expected in the tests rest on this.
tb::BoxCollider* Box(tb::Engine& engine, const std::string& name, tb::Vec3 position,
                     tb::Vec3 size = tb::Vec3(1)) {
    auto* box = Make(engine, name, position)->AddComponent<tb::BoxCollider>();
    box->size = size;
    return box;
}

// Carries no data. The probes and relays look it up by type, which lets a test tell a box that
// qualifies from one that is merely hit.
class Marker : public tb::Component {};

// --- ray probes -------------------------------------------------------------------------------

TEST(RaycastCheckerTest, OriginListRules) {
    // With an empty origin list the checker reports no object and logs the "there is no" message.
    // The engine is never stepped in this test, so the rays have to see the boxes as soon as they
    // are placed.
    tb::Engine engine;
    tb::LogCapture log;
    auto* checker = Make(engine, "Checker", tb::Vec3(0))->AddComponent<RaycastChecker>();
    checker->rayDirection = tb::Vec3(0, 0, 1);
    checker->rayDistance = 5;
    EXPECT_FALSE(checker->IsThereAnyObject());
    EXPECT_TRUE(log.Contains(tb::LogLevel::Message, "there is no"));

    // Two origins: the first looks at nothing, the second at a box 3 ahead; a third would see a
    // box 1 ahead but is never cast.
    tb::GameObject* a = Make(engine, "A", tb::Vec3(10, 0, 0));
    tb::GameObject* b = Make(engine, "B", tb::Vec3(0, 0, 0));
    tb::GameObject* c = Make(engine, "C", tb::Vec3(-10, 0, 0));
    Box(engine, "Far", tb::Vec3(0, 0, 3.5f));
    // The near face is at 1.5 - 0.5 = 1 from C, closer than the 3 from B to the far box. A checker
    // that looked for the nearest hit over all origins would report 1, so the expected 3 proves
    // that list order decides.
    Box(engine, "Near", tb::Vec3(-10, 0, 1.5f))->GetGameObject().AddComponent<Marker>();
    checker->originPoints = {&a->GetTransform(), &b->GetTransform(), &c->GetTransform()};
    log.Clear();
    EXPECT_TRUE(checker->IsThereAnyObject());
    EXPECT_TRUE(log.Contains(tb::LogLevel::Message, "there is"));
    // Starts at a value no ray can return, so the check below fails if the call leaves the
    // distance unwritten.
    float distance = -1;
    EXPECT_TRUE(checker->IsThereAnyObjectLocal(distance));
    EXPECT_NEAR(distance, 3, 1e-3f) << "stopped at the first origin whose ray hits";

    Marker* found = nullptr;
    checker->originPoints = {&c->GetTransform()};
    EXPECT_TRUE(checker->IsThereObjectWithType(found));
    EXPECT_NE(found, nullptr);
    // The result and the out pointer answer different questions: true means a ray hit something,
    // while found tells whether that object has the component. As found still holds the Marker of
    // the previous call, the null check also proves that the pointer is reset.
    checker->originPoints = {&b->GetTransform()};
    EXPECT_TRUE(checker->IsThereObjectWithType(found)) << "hit, but no Marker there";
    EXPECT_EQ(found, nullptr);
    checker->originPoints = {&a->GetTransform()};
    EXPECT_FALSE(checker->IsThereObjectWithType(found));
    EXPECT_EQ(found, nullptr);
}

TEST(RaycastCheckerTest, AngularProbeTurnsAboutZ) {
    tb::Engine engine;
    auto* probe = Make(engine, "Probe", tb::Vec3(0))->AddComponent<RaycastCheckerAngular>();
    // Both boxes have their near face at 1.5 - 0.25 = 1.25, inside the check distance of 2, so the
    // angle alone decides which one is hit.
    probe->checkDistance = 2;
    Box(engine, "Left", tb::Vec3(-1.5f, 0, 0), tb::Vec3(0.5f))->GetGameObject().AddComponent<Marker>();
    Box(engine, "Up", tb::Vec3(0, 1.5f, 0), tb::Vec3(0.5f));
    Marker* found = nullptr;
    EXPECT_TRUE(probe->TryGetType(tb::Vec3(0), 180, found)) << "180 casts along -X";
    EXPECT_EQ(found->GetName(), "Left");
    // Unlike IsThereObjectWithType above, this probe returns false for a hit that lacks the
    // requested type. The found pointer from the 180 degree call has to be cleared as well.
    EXPECT_FALSE(probe->TryGetType(tb::Vec3(0), 90, found)) << "+Y hits a box without a Marker";
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(probe->TryGetType(tb::Vec3(0), 0, found)) << "+X: nothing";
}

class CountingRelay : public OnTriggerObject<Marker> {
public:
    std::vector<std::string> fired;

protected:
    // Called by the base class for an entry it accepts. Keeping names rather than a count lets the
    // test see which object fired and how often.
    void OnTrigger(tb::Transform* obj) override { fired.push_back(obj->GetName()); }
};

TEST(OnTriggerObjectTest, FiresOnceForQualifyingEntries) {
    tb::Engine engine;
    tb::BoxCollider* zone = Box(engine, "Zone", tb::Vec3(0), tb::Vec3(2));
    // The zone spans -1 to 1 on each axis, and both visitors start 10 away, so the first overlap
    // comes from moveIn and not from the setup.
    zone->isTrigger = true;
    auto* relay = zone->GetGameObject().AddComponent<CountingRelay>();
    tb::BoxCollider* plain = Box(engine, "Plain", tb::Vec3(10, 0, 0), tb::Vec3(0.5f));
    tb::BoxCollider* marked = Box(engine, "Marked", tb::Vec3(-10, 0, 0), tb::Vec3(0.5f));
    marked->GetGameObject().AddComponent<Marker>();
    // Trigger events arise in the physics step, so a move is noticed only after one. Each move
    // therefore takes its own step: entering and leaving between two steps would go unseen.
    auto step = [&] { engine.Service<tb::DynamicsWorld>().Step(0.02f); };
    auto moveIn = [&](tb::BoxCollider* c) {
        c->GetTransform().SetPosition(tb::Vec3(0));
        step();
    };
    auto moveOut = [&](tb::BoxCollider* c) {
        c->GetTransform().SetPosition(tb::Vec3(10, 5, 0));
        step();
    };
    // The plain box stays in the zone for the rest of this part, so the marked box is also
    // accepted while another collider is already inside.
    moveIn(plain);
    EXPECT_TRUE(relay->fired.empty()) << "no Marker, no count";
    moveIn(marked);
    moveOut(marked);
    // A genuine second entry, after an exit that physics has seen. The list still holds one name
    // because the relay keeps its default triggerOnce.
    moveIn(marked);
    EXPECT_EQ(relay->fired, std::vector<std::string>{"Marked"}) << "triggerOnce";

    tb::Engine other;
    tb::BoxCollider* zone2 = Box(other, "Zone", tb::Vec3(0), tb::Vec3(2));
    zone2->isTrigger = true;
    auto* relay2 = zone2->GetGameObject().AddComponent<CountingRelay>();
    // A new engine and relay are used because the first relay has already fired. With the flag
    // off, the two rounds of entering and leaving give two records.
    relay2->triggerOnce = false;
    tb::BoxCollider* m2 = Box(other, "Marked", tb::Vec3(-10, 0, 0), tb::Vec3(0.5f));
    m2->GetGameObject().AddComponent<Marker>();
    for (int i = 0; i < 2; ++i) {
        m2->GetTransform().SetPosition(tb::Vec3(0));
        other.Service<tb::DynamicsWorld>().Step(0.02f);
        m2->GetTransform().SetPosition(tb::Vec3(10, 0, 0));
        other.Service<tb::DynamicsWorld>().Step(0.02f);
    }
    EXPECT_EQ(relay2->fired.size(), 2u) << "every qualifying entry";
}

// --- movers -----------------------------------------------------------------------------------

class MoverTest : public testing::Test {
protected:
    // Runs before each test of the fixture, so registration is repeated on the same registry
    // instance. The engine member is built with the fixture object and therefore exists before the
    // types are registered.
    void SetUp() override {
        tb::RegisterPlatformTypes(tb::TypeRegistry::Instance());
        RegisterTemplateTypes(tb::TypeRegistry::Instance());
        tb::Resources::SetRoot(std::filesystem::path(TOYBELT_CONTENT_DIR));
    }
    tb::Engine engine;
};

TEST_F(MoverTest, TransformMoverGoesRightThenForward) {
    tb::GameObject* o = Make(engine, "Walker", tb::Vec3(1, 2, 3));
    o->GetTransform().SetEulerAngles(tb::Vec3(0, 90, 0));  // right is -z, forward is +x
    auto* mover = o->AddComponent<TransformMover>();
    mover->Init();
    EXPECT_EQ(mover->CurrentSpeed(), 5) << "speedDefault of SettingsMovement";
    // Move scales by the delta of the latest step, so a step has to come first. Here one axis
    // covers speed 5 * 0.1 s = 0.5.
    engine.Step(0.1f);
    // The direction is local and its vertical part is dropped: right 1 gives -0.5 in z, forward 1
    // gives +0.5 in x, and the 7 has no effect. The diagonal is not normalised, as both axes get
    // the full 0.5.
    mover->Move(tb::Vec3(1, 7, 1));
    ExpectNear(o->GetTransform().Position(), tb::Vec3(1.5f, 2, 2.5f));
}

TEST_F(MoverTest, RaycastMoverStopsAtBlockingCollidersOnly) {
    struct Case {
        float blockerDistance;
        int layer;
        bool trigger;
        bool moves;
    };
    // The first row is the one that blocks. Each other row changes a single property of it,
    // distance, layer or trigger flag, and that change alone lets the walker through.
    const Case cases[] = {
        {0.8f, tb::PLAYER_BLOCK_COLLIDER_LAYER, false, false},
        {1.2f, tb::PLAYER_BLOCK_COLLIDER_LAYER, false, true},
        {0.8f, tb::DEFAULT_LAYER, false, true},
        {0.8f, tb::PLAYER_BLOCK_COLLIDER_LAYER, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.blockerDistance << " layer " << c.layer << " trigger " << c.trigger);
        // Each case gets its own engine, so the wall of an earlier case cannot stop the walker of
        // a later one.
        tb::Engine world;
        tb::GameObject* o = Make(world, "Walker", tb::Vec3(0));
        tb::GameObject* pivot = Make(world, "Pivot", tb::Vec3(0, 0.5f, 0), &o->GetTransform());
        auto* mover = o->AddComponent<TransformRaycastMover>();
        mover->raycastPivot = &pivot->GetTransform();
        mover->Init();
        // A thin wall whose near face is blockerDistance ahead of the pivot.
        tb::BoxCollider* wall =
            Box(world, "Wall", tb::Vec3(0, 0.5f, c.blockerDistance + 0.05f), tb::Vec3(4, 2, 0.1f));
        wall->GetGameObject().layer = c.layer;
        wall->isTrigger = c.trigger;
        world.Step(0.1f);
        mover->Move(tb::Vec3(0, 0, 1));
        EXPECT_EQ(o->GetTransform().Position().z > 0, c.moves);
        // Holds for the blocked case too: the mover keeps the requested direction even when it
        // does not change the position.
        ExpectNear(mover->CurrentMoveDir(), tb::Vec3(0, 0, 1));
    }
}

TEST_F(MoverTest, JumpWhileFallingCancelsTheFallFirst) {
    tb::GameObject* o = Make(engine, "Jumper", tb::Vec3(0, 10, 0));
    o->AddComponent<tb::BoxCollider>();
    auto* body = o->AddComponent<tb::Rigidbody>();
    auto* mover = o->AddComponent<RBMover>();
    mover->Init();
    // No step runs between setting this velocity and reading it back, so gravity plays no part.
    // Adding the jump's 5 to the fall would give -7 + 5 = -2; cancelling the fall first gives 5,
    // and the sideways 2 is kept.
    body->velocity = tb::Vec3(2, -7, 0);
    mover->Jump();
    ExpectNear(body->velocity, tb::Vec3(2, 5, 0));

    // RBMover moves the body by the local direction, ignoring its vertical part.
    body->isKinematic = true;
    engine.Step(0.1f);
    const tb::Vec3 before = body->Position();
    mover->Move(tb::Vec3(1, 9, 0));
    ExpectNear(body->Position(), before + tb::Vec3(0.5f, 0, 0));
}

TEST_F(MoverTest, FollowMoverTakesTheGroundPositionAndEasesTheTurn) {
    tb::GameObject* leader = Make(engine, "Leader", tb::Vec3(4, 9, -2));
    leader->GetTransform().SetEulerAngles(tb::Vec3(0, 90, 0));
    tb::GameObject* o = Make(engine, "Follower", tb::Vec3(0, 1, 0));
    auto* follow = o->AddComponent<FollowMover>();
    follow->followPoint = &leader->GetTransform();
    engine.Step(0.1f);
    // The follower takes x and z from the leader at once but keeps its own height of 1 instead of
    // the leader's 9. Only the turn is eased: half of the way from 0 to 90 is about 45, which the
    // bounds below enclose loosely.
    follow->OnUpdate();
    ExpectNear(o->GetTransform().Position(), tb::Vec3(4, 1, -2));
    const float yaw = o->GetTransform().EulerAngles().y;
    EXPECT_GT(yaw, 30);
    EXPECT_LT(yaw, 60) << "half way at delta 0.1 (factor 0.5)";
}

TEST_F(MoverTest, InteractionTriggerTellsInteractablesOncePerStay) {
    // A component that is also an IInteractable, so the interaction component can find it on the
    // object that owns the collider. It counts starts and ends separately to expose a doubled or
    // lost call.
    struct Door : tb::Component, IInteractable {
        int starts = 0, ends = 0;
        void OnInteractStart(tb::Transform*) override { ++starts; }
        void OnInteractEnd(tb::Transform*) override { ++ends; }
    };
    tb::BoxCollider* reach = Box(engine, "Reach", tb::Vec3(0), tb::Vec3(2));
    reach->isTrigger = true;
    auto* interaction = reach->GetGameObject().AddComponent<CharacterInteractionComponent>();
    std::vector<std::string> changes;
    interaction->onTriggerStateModified = [&](tb::Transform* t, bool in) {
        changes.push_back(t->GetName() + (in ? " in" : " out"));
    };
    tb::BoxCollider* door = Box(engine, "Door", tb::Vec3(0), tb::Vec3(0.5f));
    auto* handler = door->GetGameObject().AddComponent<Door>();
    // The door is created inside the reach, so this first step already delivers the enter event.
    engine.Service<tb::DynamicsWorld>().Step(0.02f);
    // The same collider entering again without leaving (an enter sent twice) counts once.
    interaction->OnTriggerEnter(*door);
    EXPECT_EQ(handler->starts, 1);
    EXPECT_EQ(interaction->LastInteractedObj(), &door->GetTransform());
    door->GetTransform().SetPosition(tb::Vec3(9, 0, 0));
    engine.Service<tb::DynamicsWorld>().Step(0.02f);
    EXPECT_EQ(handler->ends, 1);
    // The listener hears one change for each real transition, so the repeated enter leaves no
    // second "Door in". After the exit no last object is remembered.
    EXPECT_EQ(changes, (std::vector<std::string>{"Door in", "Door out"}));
    EXPECT_EQ(interaction->LastInteractedObj(), nullptr);
}

// --- agent movers -----------------------------------------------------------------------------

class AgentMoverTest : public testing::Test {
protected:
    // The floor box is 1 high and centred at -0.5, which puts its top at y 0, the height at which
    // the tests place their characters. It reaches 15 units from the origin in x and z, enough for
    // the targets that are meant to be reachable.
    AgentMoverTest() {
        engine.CreateScene("Yard");
        tb::GameObject* nav = engine.CreateObject("Nav");
        nav->AddComponent<tb::NavMeshSurface>();
        tb::BoxCollider* floor = Box(engine, "Floor", tb::Vec3(0, -0.5f, 0), tb::Vec3(30, 1, 30));
        floor->GetGameObject().AddComponent<tb::NavMeshSource>();
    }
    // The agent component is added before the mover, and Init runs before EnableAgent. The mover
    // is not put in the movers list: a test that wants Play to update it has to add it.
    template <class M>
    M* Character(const std::string& name, tb::Vec3 position) {
        tb::GameObject* o = Make(engine, name, position);
        o->AddComponent<tb::NavMeshAgent>();
        M* mover = o->AddComponent<M>();
        mover->Init();
        mover->EnableAgent();
        return mover;
    }
    // Rounds to whole frames, so a float product just under an integer does not lose one: 0.1 s is
    // 6 frames and 1/60 s is 1. In each frame the engine moves the agents first, then the movers
    // look at the result.
    void Play(float seconds) {
        for (long i = 0, n = std::lround(seconds * 60); i < n; ++i) {
            engine.Step(1.0f / 60);
            for (BaseMovement* m : movers) m->OnUpdate();
        }
    }
    tb::Engine engine;
    std::vector<BaseMovement*> movers;
};

TEST_F(AgentMoverTest, PointMoverReportsArrivalOncePerRequest) {
    auto* mover = Character<AgentMoverPoint>("Walker", tb::Vec3(-5, 0, 0));
    movers.push_back(mover);
    EXPECT_EQ(mover->Agent()->stoppingDistance, 0.5f);
    int startsOnce = 0, startsAlways = 0, endsOnce = 0, endsAlways = 0;
    mover->onMovementStartedAlways = [&] { ++startsAlways; };
    mover->onDestinationReachedAlways = [&] { ++endsAlways; };
    mover->onMovementStartedOnce = [&] { ++startsOnce; };
    mover->onDestinationReachedOnce = [&] { ++endsOnce; };
    // The target is 10 units away. Playing 5 seconds leaves the mover updating after arrival,
    // which is when a repeated arrival report would show.
    mover->Move(tb::Vec3(5, 0, 0));
    Play(5);
    EXPECT_EQ(startsOnce, 1);
    EXPECT_EQ(endsOnce, 1);
    EXPECT_EQ(endsAlways, 1) << "once, though it stays within stopping distance";
    EXPECT_LE(mover->Agent()->RemainingDistance(), 0.5f);

    mover->Move(tb::Vec3(0, 0, 5));  // re-armed; the once-callbacks are spent
    Play(5);
    EXPECT_EQ(startsAlways, 2);
    EXPECT_EQ(endsAlways, 2);
    EXPECT_EQ(startsOnce, 1);
    EXPECT_EQ(endsOnce, 1);

    // A refused request drops the once-callbacks and keeps the always ones.
    mover->onMovementStartedOnce = [&] { ++startsOnce; };
    mover->onDestinationReachedOnce = [&] { ++endsOnce; };
    // The floor lies 100 units below this point, so the request is refused. The started callback
    // does not run either, as startsAlways stays at 2.
    mover->Move(tb::Vec3(0, 100, 0));
    EXPECT_EQ(mover->onMovementStartedOnce, nullptr);
    EXPECT_EQ(mover->onDestinationReachedOnce, nullptr);
    EXPECT_NE(mover->onMovementStartedAlways, nullptr);
    EXPECT_EQ(startsAlways, 2);
}

TEST_F(AgentMoverTest, PathMoverWalksWaypointsInOrder) {
    auto* mover = Character<AgentMoverPath>("Walker", tb::Vec3(0, 0, 0));
    movers.push_back(mover);
    int ends = 0;
    mover->onDestinationReachedAlways = [&] { ++ends; };
    // PathPoints holds the points still ahead, so it shrinks from three to two at the first corner
    // and is empty at the end. The reached callback belongs to the whole path and not to each
    // point, hence a single end.
    mover->Move(std::vector<tb::Vec3>{{5, 0, 0}, {5, 0, 5}, {0, 0, 5}});
    Play(2);
    EXPECT_EQ(mover->PathPoints().size(), 2u) << "first point reached";
    Play(8);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(mover->PathPoints().empty());
    const tb::Vec3 p = mover->GetTransform().Position();
    // Measures the ground distance to the last point (0, 0, 5), leaving height out. The agent
    // halts near its goal rather than on it, so a margin is allowed.
    EXPECT_LT(glm::length(tb::Vec2(p.x, p.z - 5)), 0.6f);
}

TEST_F(AgentMoverTest, VehicleArcs) {
    auto* vehicle = Character<AgentMoverVehicle>("Car", tb::Vec3(0, 0, 0));
    // Straight behind: three arc points to the right, one unit apart, then the destination.
    vehicle->Move(tb::Vec3(0, 0, -10));
    ASSERT_EQ(vehicle->turningPoints.size(), 3u);
    ASSERT_EQ(vehicle->points.size(), 4u);
    ExpectNear(vehicle->points[0], tb::Vec3(0.5f, 0, 0.866025f));
    for (const tb::Vec3& p : vehicle->turningPoints) EXPECT_GT(p.x, 0);
    ExpectNear(vehicle->points[3], tb::Vec3(0, 0, -10));
    EXPECT_NEAR(glm::length(vehicle->points[1] - vehicle->points[0]), 1, 1e-4f);

    // 100 degrees off to the left: excess 10, one point to the left.
    const float a = glm::radians(100.0f);
    // The target is about (-9.85, 0, -1.74), slightly behind the car on its left. Its arc point
    // therefore needs a negative x, where the first request gave positive ones.
    vehicle->Move(tb::Vec3(-std::sin(a), 0, std::cos(a)) * 10.0f);
    ASSERT_EQ(vehicle->turningPoints.size(), 1u);
    EXPECT_LT(vehicle->turningPoints[0].x, 0);
    EXPECT_EQ(vehicle->points.size(), 2u);

    // Ahead: no arc. A bad unit angle: no arc and no endless loop.
    vehicle->Move(tb::Vec3(0, 0, 10));
    EXPECT_EQ(vehicle->points.size(), 1u);
    tb::LogCapture log;
    vehicle->unitAngle = 0;
    // The same target behind the car that needed three arc points above. With a unit angle of 0
    // the arc is given up with a warning.
    vehicle->Move(tb::Vec3(0, 0, -10));
    EXPECT_TRUE(vehicle->turningPoints.empty());
    EXPECT_TRUE(log.Contains(tb::LogLevel::Warning, "unitAngle"));
}

TEST_F(AgentMoverTest, SnapToGroundSettlesTheBaseOffset) {
    auto* mover = Character<AgentMoverPoint>("Walker", tb::Vec3(0, 0, 0));
    auto* snap = mover->GetGameObject().AddComponent<SnapAgentToGround>();
    snap->Init();
    // The movers list is empty here, so Play only steps the engine. The snap component is updated
    // by hand in the loop, followed by one frame in which the agent can take on the new offset.
    Play(0.1f);
    float last = 0;
    for (int i = 0; i < 5; ++i) {
        snap->OnUpdate();
        Play(1.0f / 60);
        // The first pass may still change the offset and has nothing to be compared with. From the
        // second pass on it must be exactly equal, so a correction that overshoots back and forth
        // fails.
        if (i > 0) {
            EXPECT_EQ(mover->Agent()->baseOffset, last) << "no swinging";
        }
        last = mover->Agent()->baseOffset;
    }
    EXPECT_NEAR(mover->GetTransform().Position().y, 0, 1e-3f) << "the model stands on the floor's top";
}

}  // namespace
}  // namespace Template
