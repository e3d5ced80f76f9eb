/*
 * Checks stepped rigid body simulation, trigger callbacks, and layer masks on rays, each test
 * building a small scene in its own Engine. The body tests set fields on a Rigidbody, advance the
 * DynamicsWorld service in fixed steps and read the result back from the Transform or the body's
 * fields. The trigger fixture steps the same way, but its objects carry a component that writes
 * each callback into one shared list, so both the calls and their order are compared. A long
 * random run then compares the world's incrementally kept pairs with a brute-force answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PhysicsTestUtil.h"
#include "platform/core/Log.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/Layers.h"
#include "platform/scene/Transform.h"

namespace tb {
namespace {

using test::MakeBox;

constexpr float STEP = 0.02f;

// A floor whose top is at y = 0.
BoxCollider* MakeFloor(Engine& engine) {
    // The floor gets a collider and no Rigidbody, so it stays put while bodies land on it. It
    // reaches 10 units from the origin along x and z, so test bodies must start within that range.
    return MakeBox(engine, "Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
}

// The collider is made first and the body is added to the same object, so a caller that needs the
// box later fetches it with GetComponent, as the shape-change test does.
Rigidbody* MakeCrate(Engine& engine, const std::string& name, Vec3 position, Vec3 size = Vec3(1)) {
    BoxCollider* box = MakeBox(engine, name, position, size);
    return box->GetGameObject().AddComponent<Rigidbody>();
}

// Steps the world directly instead of going through Engine::Step, so neither the time scale nor
// leftover frame time affects how many steps run.
void Simulate(Engine& engine, float seconds) {
    DynamicsWorld& world = engine.Service<DynamicsWorld>();
    // Rounds because the float quotient may land just below a whole number, and truncation would
    // then lose a step. For 0.3 s this gives 15 steps, for 3 s it gives 150.
    const int steps = static_cast<int>(std::lround(seconds / STEP));
    for (int i = 0; i < steps; ++i) world.Step(STEP);
}

TEST(DynamicsTest, BodyFallsOntoTheFloorAndRestsThere) {
    Engine engine;
    MakeFloor(engine);
    Rigidbody* crate = MakeCrate(engine, "Crate", Vec3(0, 3, 0));
    Simulate(engine, 0.3f);
    const float midFall = crate->GetTransform().Position().y;
    EXPECT_LT(midFall, 3.0f);
    EXPECT_LT(crate->velocity.y, -1.0f) << "the falling speed is written back to the field";
    Simulate(engine, 3);
    // The crate is 1 unit high, so its centre rests half a unit above the floor's top. The
    // tolerance leaves room for a small contact gap or penetration.
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(crate->velocity), 0.0f, 0.05f);
}

TEST(DynamicsTest, FixedStepsFollowScaledFrameTime) {
    Engine engine;
    MakeFloor(engine);
    Rigidbody* crate = MakeCrate(engine, "Crate", Vec3(0, 50, 0));
    DynamicsWorld& world = engine.Service<DynamicsWorld>();
    int steps = 0;
    // A frame of 1/60 s is shorter than one step, so a call may run no step at all. The sum
    // reaches 50 only if the unused time is carried over to the next call.
    for (int i = 0; i < 60; ++i) steps += world.Simulate(1.0f / 60);
    EXPECT_EQ(steps, 50) << "one second of 60 frames is 50 steps of 0.02 s";

    // Through the frame loop: a time scale of 0 holds the world.
    const Vec3 before = crate->GetTransform().Position();
    engine.SetTimeScale(0);
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60);
    EXPECT_EQ(crate->GetTransform().Position(), before);
    engine.SetTimeScale(1);
    // Ten frames are about 0.167 s, enough for several fixed steps once time runs again.
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60);
    EXPECT_LT(crate->GetTransform().Position().y, before.y);
}

TEST(DynamicsTest, GameCodeMovingTheTransformTeleportsTheBody) {
    Engine engine;
    MakeFloor(engine);
    Rigidbody* crate = MakeCrate(engine, "Crate", Vec3(0, 0.5f, 0));
    Simulate(engine, 0.5f);
    // The new position is written to the Transform, not to the body. The next step must take it
    // over as the body's pose instead of overwriting it with the simulated one. The height is the
    // resting height, so only x and z should change.
    crate->GetTransform().SetPosition(Vec3(4, 0.5f, 2));
    Simulate(engine, 0.2f);
    const Vec3 p = crate->GetTransform().Position();
    EXPECT_NEAR(p.x, 4, 0.01f);
    EXPECT_NEAR(p.z, 2, 0.01f);
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
}

TEST(DynamicsTest, KinematicBodyMovedByMovePositionPushesACrate) {
    Engine engine;
    MakeFloor(engine);
    Rigidbody* crate = MakeCrate(engine, "Crate", Vec3(2, 0.5f, 0));
    Rigidbody* pusher = MakeCrate(engine, "Pusher", Vec3(0, 0.5f, 0));
    // Set before the first step, so the pusher is never simulated as a falling body; from here on
    // it moves only through MovePosition.
    pusher->isKinematic = true;
    Simulate(engine, 0.2f);
    // 100 steps of 0.02 carry the pusher from x = 0 to x = 2, which puts its front face at 2.5.
    // The crate is 1 unit wide, so its centre has to end near 3 or beyond; the check at 2.9 allows
    // for slight overlap.
    for (int i = 0; i < 100; ++i) {
        pusher->MovePosition(pusher->Position() + Vec3(0.02f, 0, 0));  // 1 unit per second
        engine.Service<DynamicsWorld>().Step(STEP);
    }
    EXPECT_NEAR(pusher->GetTransform().Position().x, 2.0f, 1e-3f)
        << "kinematic bodies go where they are moved";
    EXPECT_GT(crate->GetTransform().Position().x, 2.9f) << "the crate was pushed ahead of the pusher";
}

// Position() on the body must already include a move that is still waiting for its step. The
// second call then starts from x = 1 and asks for x = 2; if it read the old pose, both calls would
// ask for x = 1 and one move would be lost.
TEST(DynamicsTest, MovePositionCallsBetweenStepsAddUp) {
    Engine engine;
    Rigidbody* body = MakeCrate(engine, "Body", Vec3(0));
    body->useGravity = false;
    body->MovePosition(body->Position() + Vec3(1, 0, 0));
    body->MovePosition(body->Position() + Vec3(1, 0, 0));
    EXPECT_EQ(body->Position(), Vec3(2, 0, 0));
    // Exactly one step, after which the pending target has to show up in the Transform as well.
    Simulate(engine, STEP);
    EXPECT_NEAR(body->GetTransform().Position().x, 2, 1e-4f);
}

TEST(DynamicsTest, ConstraintsFreezeAxes) {
    Engine engine;
    Rigidbody* body = MakeCrate(engine, "Body", Vec3(0, 5, 0));
    body->constraints = FREEZE_POSITION_Y | FREEZE_ROTATION;
    // The upward speed of 3 and the spin below act on frozen axes and must have no effect, while x
    // is free and covers 1 unit in 1 s. Height and rotation are compared exactly, since a frozen
    // axis may not drift even by a rounding error.
    body->velocity = Vec3(1, 3, 0);
    body->angularVelocity = Vec3(0, 2, 0);
    Simulate(engine, 1);
    const Vec3 p = body->GetTransform().Position();
    EXPECT_EQ(p.y, 5) << "no fall, no rise";
    EXPECT_NEAR(p.x, 1, 0.01f);
    EXPECT_EQ(body->GetTransform().Rotation(), QuatIdentity());
}

TEST(DynamicsTest, ImpulseChangesVelocityAtOnceAndGravityCanBeOff) {
    Engine engine;
    Rigidbody* body = MakeCrate(engine, "Body", Vec3(0, 5, 0));
    body->mass = 2;
    body->velocity = Vec3(1, -4, 0);
    // Writing one component must leave the others alone and replace the earlier -4. The impulse
    // then adds 5 / 2 = 2.5 to y, and the field shows it before any step has run.
    body->velocity.y = 0;
    body->AddForce(Vec3(0, 5, 0), ForceMode::Impulse);
    EXPECT_EQ(body->velocity, Vec3(1, 2.5f, 0));
    // Gravity is switched off before the first step, so the speed stays at 2.5 and one second
    // lifts the body from 5 to 7.5.
    body->useGravity = false;
    Simulate(engine, 1);
    EXPECT_NEAR(body->GetTransform().Position().y, 7.5f, 0.01f);
    EXPECT_NEAR(body->velocity.y, 2.5f, 1e-4f);
}

TEST(DynamicsTest, DragSlowsABody) {
    Engine engine;
    Rigidbody* body = MakeCrate(engine, "Body", Vec3(0));
    body->useGravity = false;
    body->drag = 1;
    body->velocity = Vec3(2, 0, 0);
    Simulate(engine, 1);
    // Each step divides the speed by 1 + drag * STEP = 1.02, so after 50 steps 2 falls to about
    // 0.743. The tolerance is tight enough to tell this from multiplying by 0.98 per step, which
    // would give about 0.728.
    EXPECT_NEAR(body->velocity.x, 2 * std::pow(1 / 1.02f, 50), 1e-3f);
}

TEST(DynamicsTest, BadMassAndVelocityAreReportedWithTheObjectAndReplaced) {
    // Declared before the engine, so it captures from the start and is destroyed after the engine.
    LogCapture log;
    Engine engine;
    MakeFloor(engine);
    Rigidbody* zero = MakeCrate(engine, "ZeroMass", Vec3(-2, 2, 0));
    zero->mass = 0;
    Rigidbody* nan = MakeCrate(engine, "NanVelocity", Vec3(2, 2, 0));
    // Only x is NaN. It must not spread into the position, so below the body is expected to fall
    // straight down at x = 2.
    nan->velocity = Vec3(std::numeric_limits<float>::quiet_NaN(), 0, 0);
    Simulate(engine, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'ZeroMass': mass 0"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'NanVelocity': velocity is not finite"));
    // The mass stays wrong for all 100 steps, so a warning on each step would fill the log.
    EXPECT_EQ(log.Count(LogLevel::Warning, "ZeroMass"), 1) << "once per body";
    EXPECT_NEAR(zero->GetTransform().Position().y, 0.5f, 0.02f) << "falls like a body of mass 1";
    EXPECT_NEAR(nan->GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(nan->GetTransform().Position().x, 2, 0.01f);
}

TEST(DynamicsTest, ChildCollidersAreTheBodysShape) {
    Engine engine;
    MakeFloor(engine);
    GameObject* root = engine.CreateObject("Dumbbell");
    root->GetTransform().SetPosition(Vec3(0, 3, 0));
    // The root has no collider of its own; its shape comes from the two child boxes added after
    // the body. They sit at the root's height and are 0.5 high, so the root comes to rest at 0.25.
    root->AddComponent<Rigidbody>();
    MakeBox(engine, "Left", Vec3(-1, 3, 0), Vec3(0.5f), &root->GetTransform());
    MakeBox(engine, "Right", Vec3(1, 3, 0), Vec3(0.5f), &root->GetTransform());
    Simulate(engine, 3);
    EXPECT_NEAR(root->GetTransform().Position().y, 0.25f, 0.03f) << "rests on its two boxes";
}

TEST(DynamicsTest, ShapesOfBodiesCanChangeWhileSimulated) {
    Engine engine;
    MakeFloor(engine);
    Rigidbody* single = MakeCrate(engine, "Single", Vec3(-3, 1, 0));
    GameObject* root = engine.CreateObject("Pair");
    root->GetTransform().SetPosition(Vec3(3, 1, 0));
    root->AddComponent<Rigidbody>();
    BoxCollider* left = MakeBox(engine, "Left", Vec3(2.5f, 1, 0), Vec3(0.5f), &root->GetTransform());
    MakeBox(engine, "Right", Vec3(3.5f, 1, 0), Vec3(0.5f), &root->GetTransform());
    Simulate(engine, 1);
    // Both shapes grow while resting on the floor, so they overlap it at first and the solver has
    // to push them out. The single crate's centre must rise from 0.5 to 1, half its new size.
    single->GetComponent<BoxCollider>()->size = Vec3(2);
    left->size = Vec3(1);
    Simulate(engine, 1);
    EXPECT_NEAR(single->GetTransform().Position().y, 1, 0.03f) << "stands on its bigger box";
    // Takes one of the pair's two shapes away between steps. The body has to drop it and carry on
    // with the remaining box; the local pointer is cleared because its object is gone.
    engine.DestroyImmediate(&left->GetGameObject());
    left = nullptr;
    Simulate(engine, 1);

    single->GetComponent<BoxCollider>()->SetEnabled(false);
    Simulate(engine, 0.5f);
    EXPECT_LT(single->GetTransform().Position().y, 0) << "without a shape it falls through the floor";
    // Stops the test here if the child count is wrong, because GetChild(0) below relies on it. The
    // child is measured rather than the root, since the two heights differ once the pair tilts.
    ASSERT_EQ(root->GetTransform().ChildCount(), 1);
    EXPECT_NEAR(root->GetTransform().GetChild(0)->Position().y, 0.25f, 0.05f)
        << "the pair's last box rests on the floor";
}

// The crates start 1.1 apart in height with small sideways offsets, so they collide and topple as
// they land. Such a pile magnifies any difference in contact order, which is why the positions are
// compared without a tolerance.
TEST(DynamicsTest, SameSceneGivesTheSamePositionsToTheLastDigit) {
    auto simulate = [] {
        Engine engine;
        MakeFloor(engine);
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 30; ++i)
            bodies.push_back(
                MakeCrate(engine, std::string("C") + std::to_string(i),
                          Vec3(0.3f * static_cast<float>(i % 5), 1 + 1.1f * static_cast<float>(i),
                               0.2f * static_cast<float>(i % 3))));
        Simulate(engine, 3);
        std::vector<Vec3> out;
        // Positions are copied out as values because the bodies belong to the engine, which ends
        // with this lambda.
        for (Rigidbody* b : bodies) out.push_back(b->GetTransform().Position());
        return out;
    };
    const std::vector<Vec3> first = simulate();
    const std::vector<Vec3> second = simulate();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "body " << i;
}

// --- triggers ---------------------------------------------------------------------------------

std::vector<std::string>* g_calls = nullptr;

class Recorder : public Component, public ITriggerHandler {
public:
    void OnTriggerEnter(Collider& other) override { Record("enter", other); }
    void OnTriggerStay(Collider& other) override { Record("stay", other); }
    void OnTriggerExit(Collider& other) override { Record("exit", other); }

private:
    void Record(const char* what, Collider& other) {
        // The entry reads "listener event other", where the last name is that of the object
        // holding the other collider. For a body with child shapes this is the child, not the
        // body.
        if (g_calls) g_calls->push_back(GetName() + " " + what + " " + other.GetName());
    }
};

class TriggerTest : public testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    // Runs before the fixture's members are destroyed, so exits sent while the engine shuts down
    // are not recorded.
    void TearDown() override { g_calls = nullptr; }

    // Zones and movers have no Rigidbody, so in most of these tests pairs form between plain
    // colliders that are moved through their Transform.
    BoxCollider* MakeZone(const std::string& name, Vec3 position, Vec3 size = Vec3(2)) {
        BoxCollider* zone = MakeBox(engine, name, position, size);
        zone->isTrigger = true;
        zone->GetGameObject().AddComponent<Recorder>();
        return zone;
    }
    BoxCollider* MakeMover(const std::string& name, Vec3 position) {
        BoxCollider* box = MakeBox(engine, name, position, Vec3(0.5f));
        box->GetGameObject().AddComponent<Recorder>();
        return box;
    }
    void StepOnce() { engine.Service<DynamicsWorld>().Step(STEP); }
    // Hands over the calls recorded so far and leaves the list empty, so the next check sees only
    // what happened since.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    std::vector<std::string> calls;
    Engine engine;
};

using Calls = std::vector<std::string>;

TEST_F(TriggerTest, EnterStayExitReachBothObjectsOncePerChange) {
    MakeZone("Zone", Vec3(0));
    BoxCollider* walker = MakeMover("Walker", Vec3(-5, 0, 0));
    StepOnce();
    EXPECT_TRUE(Take().empty());
    // The walker now spans x 0.25 to 0.75, well inside the zone's -1 to 1. The move alone reports
    // nothing; the step finds the new pair.
    walker->GetTransform().SetPosition(Vec3(0.5f, 0, 0));
    StepOnce();
    EXPECT_EQ(Take(), (Calls{"Zone enter Walker", "Walker enter Zone"}));
    StepOnce();
    EXPECT_EQ(Take(), (Calls{"Zone stay Walker", "Walker stay Zone"}));
    walker->GetTransform().SetPosition(Vec3(5, 0, 0));
    StepOnce();
    EXPECT_EQ(Take(), (Calls{"Zone exit Walker", "Walker exit Zone"}));
    StepOnce();
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, ExitsComeBeforeEntersAndPairsGoInEntryOrder) {
    MakeZone("A", Vec3(0));
    MakeZone("B", Vec3(10, 0, 0));
    BoxCollider* first = MakeMover("First", Vec3(0));
    BoxCollider* second = MakeMover("Second", Vec3(10, 0, 0));
    StepOnce();
    EXPECT_EQ(Take(), (Calls{"A enter First", "First enter A", "B enter Second", "Second enter B"}));
    // The two movers swap zones within a single step, so two pairs end and two begin at once.
    first->GetTransform().SetPosition(Vec3(10, 0, 0));
    second->GetTransform().SetPosition(Vec3(0));
    StepOnce();
    // Within each group the zone's age decides: A with Second comes before B with First, although
    // First was made before Second.
    EXPECT_EQ(Take(), (Calls{"A exit First", "First exit A", "B exit Second", "Second exit B",  // exits
                             "A enter Second", "Second enter A", "B enter First", "First enter B"}));
}

TEST_F(TriggerTest, DestroyedOrDeactivatedWhileInsideSendsExitAndNothingReachesTheDestroyed) {
    MakeZone("Zone", Vec3(0));
    BoxCollider* doomed = MakeMover("Doomed", Vec3(0));
    BoxCollider* hidden = MakeMover("Hidden", Vec3(0.5f, 0, 0));
    StepOnce();
    Take();
    engine.Destroy(&doomed->GetGameObject());
    // The frame is far shorter than STEP, so no physics step runs and Hidden, still inside, adds
    // no "stay" to the list.
    engine.Step(0.001f);  // the destroy point of this frame
    EXPECT_EQ(Take(), (Calls{"Zone exit Doomed"}))
        << "the zone hears the exit; the destroyed object does not";
    // The exit is sent from within SetActive, without a step. The hidden object is inactive by
    // then and gets no call of its own.
    hidden->GetGameObject().SetActive(false);
    EXPECT_EQ(Take(), (Calls{"Zone exit Hidden"})) << "at once, while both exist";
    StepOnce();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(engine.Service<DynamicsWorld>().TriggerPairCount(), 0);
    // Showing the object again counts as a fresh entry, so the next step reports "enter", not
    // "stay".
    hidden->GetGameObject().SetActive(true);
    StepOnce();
    EXPECT_EQ(Take(), (Calls{"Zone enter Hidden", "Hidden enter Zone"}));
}

TEST_F(TriggerTest, DisablingOnlyTheColliderTellsItsOwnObjectToo) {
    BoxCollider* zone = MakeZone("Zone", Vec3(0));
    MakeMover("Walker", Vec3(0));
    StepOnce();
    Take();
    // Unlike deactivating the object, this leaves the object and its Recorder active, so both
    // sides hear the exit.
    zone->SetEnabled(false);
    EXPECT_EQ(Take(), (Calls{"Zone exit Walker", "Walker exit Zone"}));
}

TEST_F(TriggerTest, BodiesEnterTriggersAsTheyFallAndTheBodysObjectHears) {
    MakeFloor(engine);
    MakeZone("Zone", Vec3(0, 1, 0), Vec3(4, 0.5f, 4));
    GameObject* ball = engine.CreateObject("Ball");
    ball->GetTransform().SetPosition(Vec3(0, 5, 0));
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<Recorder>();
    // The shape is a child, while the body and the Recorder sit on Ball. The zone is told about
    // the collider BallShape, and the callback for that side goes to the body's object.
    MakeBox(engine, "BallShape", Vec3(0, 5, 0), Vec3(0.5f), &ball->GetTransform());
    Calls all;
    // The zone spans y 0.75 to 1.25 and the box comes to rest with its top at 0.5, so 3 s of
    // falling take it in and out again. "Stay" entries are skipped because their number depends on
    // the falling speed.
    for (int i = 0; i < 150; ++i) {
        StepOnce();
        for (std::string& c : Take())
            if (c.find("stay") == std::string::npos) all.push_back(c);
    }
    EXPECT_EQ(all,
              (Calls{"Zone enter BallShape", "Ball enter Zone", "Zone exit BallShape", "Ball exit Zone"}));
}

TEST_F(TriggerTest, AHandlerDestroyingTheOtherSideDuringEnterIsSafe) {
    struct Destroyer : Component, ITriggerHandler {
        void OnTriggerEnter(Collider& other) override { other.GetGameObject().SetActive(false); }
    };
    BoxCollider* zone = MakeZone("Zone", Vec3(0));
    // Added after the zone's Recorder, so the Recorder logs the enter before this handler
    // deactivates the walker.
    zone->GetGameObject().AddComponent<Destroyer>();
    MakeMover("Walker", Vec3(0));
    StepOnce();
    // The zone's recorder hears the enter, the destroyer deactivates the walker (exit to the zone),
    // and the walker, now inactive, hears nothing.
    EXPECT_EQ(Take(), (Calls{"Zone enter Walker", "Zone exit Walker"}));
    EXPECT_EQ(engine.Service<DynamicsWorld>().TriggerPairCount(), 0);
}

// Only what changed is tested again between steps: a long random run of moves (of colliders and of
// a parent of two), resizes, switches on and off and trigger flags flipped must keep every pair
// exactly as the shapes say. Boxes sit on a grid, so they overlap clearly or keep a clear gap.
TEST(TriggerPairsTest, PairsFollowEveryKindOfChangeAcrossManySteps) {
    Engine engine;
    DynamicsWorld& world = engine.Service<DynamicsWorld>();
    GameObject* rig = engine.CreateObject("Rig");
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 10; ++i) {
        // The last two boxes hang under the rig, so moving the rig moves both without touching
        // their own local transforms.
        Transform* parent = i >= 8 ? &rig->GetTransform() : nullptr;
        boxes.push_back(MakeBox(engine, "Box" + std::to_string(i), Vec3(i % 3, 0, 0), Vec3(0.6f), parent));
        boxes.back()->isTrigger = i % 2 == 0;
    }
    // A fixed seed makes a failing step repeatable. The unsigned arithmetic wraps by definition,
    // and the upper bits are used because the low bits of such a generator repeat after short
    // cycles.
    uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
    };
    auto cell = [&next]() { return Vec3(next(3), next(3), 0); };
    for (int step = 0; step < 400; ++step) {
        // Zero to two changes per step; steps without a change check that untouched pairs survive.
        for (int change = next(3); change > 0; --change) {
            BoxCollider* box = boxes[static_cast<size_t>(next(10))];
            switch (next(6)) {
                case 0:
                case 1:
                    box->GetTransform().SetPosition(cell());
                    break;
                case 2:
                    // With cells 1 apart, the reach of two boxes is 0.6, 1.1 or 1.6. Neighbours
                    // therefore overlap by at least 0.1 or stay 0.4 apart, and no result hangs on
                    // a touching face.
                    box->size = Vec3(next(2) ? 1.6f : 0.6f);
                    break;
                case 3:
                    box->SetEnabled(!box->Enabled());
                    break;
                case 4:
                    box->isTrigger = !box->isTrigger;
                    break;
                case 5:
                    rig->GetTransform().SetPosition(cell());
                    break;
            }
        }
        world.Step(STEP);
        // Works out the answer from the shapes alone for all 45 pairs: both enabled, at least one
        // a trigger, and closer than the reach on each axis. This holds because the boxes are
        // unrotated, unscaled cubes.
        int expected = 0;
        for (size_t a = 0; a < boxes.size(); ++a) {
            for (size_t b = a + 1; b < boxes.size(); ++b) {
                const BoxCollider& x = *boxes[a];
                const BoxCollider& y = *boxes[b];
                const Vec3 d = glm::abs(x.GetTransform().Position() - y.GetTransform().Position());
                const float reach = (x.size.x + y.size.x) / 2;
                const bool pair = x.Enabled() && y.Enabled() && (x.isTrigger || y.isTrigger) && d.x < reach &&
                                  d.y < reach && d.z < reach;
                expected += pair ? 1 : 0;
                ASSERT_EQ(world.InTriggerPair(x, y), pair)
                    << "step " << step << ": " << x.GetName() << " and " << y.GetName();
            }
        }
        // The total also catches what the lookups above cannot, such as a pair counted twice.
        ASSERT_EQ(world.TriggerPairCount(), expected) << "step " << step;
    }
}

// --- layers -----------------------------------------------------------------------------------

TEST(LayerTest, NamesMasksAndTheDefaultRaycastMask) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), IGNORE_RAYCAST_LAYER);
    EXPECT_EQ(LayerMask::NameToLayer("PlayerBlockCollider"), PLAYER_BLOCK_COLLIDER_LAYER);
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    // An unknown name must add no bit. Its layer number is -1, which cannot be used as a shift, so
    // the result is just bits 0 and 8.
    EXPECT_EQ(LayerMask::GetMask({"Default", "PlayerBlockCollider", "NoSuchLayer"}), 1u | (1u << 8));
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
    EXPECT_EQ(LayerMask::LayerToName(40), "");

    Engine engine;
    BoxCollider* ignored = MakeBox(engine, "Ignored", Vec3(0, 0, 2));
    // Set after the collider was created, so the query has to honour the object's current layer.
    // This box is the nearer one, at z = 2 against z = 5, and only the mask can make the ray pass
    // it.
    ignored->GetGameObject().layer = IGNORE_RAYCAST_LAYER;
    MakeBox(engine, "Behind", Vec3(0, 0, 5));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 10, hit));
    EXPECT_EQ(hit.collider->GetName(), "Behind") << "the default mask skips Ignore Raycast";
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 10, hit, LAYER_MASK_ALL));
    EXPECT_EQ(hit.collider->GetName(), "Ignored");
}

TEST(LayerTest, QueriesFindBodiesWhereTheLastStepPutThem) {
    Engine engine;
    MakeFloor(engine);
    Rigidbody* crate = MakeCrate(engine, "Crate", Vec3(0, 5, 0));
    Simulate(engine, 3);
    RaycastHit hit;
    // The crate fell from 5 to rest at 0.5, so the ray from above meets its top at 1. A query
    // still using the starting pose would report 5.5.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20, hit));
    EXPECT_EQ(hit.collider->GetName(), "Crate");
    EXPECT_NEAR(hit.point.y, 1.0f, 0.03f);
    (void)crate;
}

}  // namespace
}  // namespace tb
