/*
 * Runs navigation agents over small scenes made of box colliders and checks where they end up.
 * NavWorld holds the engine, a scene with one navigation surface, and helpers that add floor,
 * obstacles and agents; Play then advances the engine in fixed steps. Geometry and surface
 * settings are put in place before the first path request or step, so the mesh has them to work
 * with. Destinations give a path at once, while movement needs frames to pass. The tests cover
 * complete, partial and missing paths, meshes that cannot be built, and runs that must repeat
 * exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Transform.h"

namespace tb {
namespace {

constexpr float DT = 1.0f / 60;

// A yard scene with a navigation surface.
struct NavWorld {
    NavWorld() {
        engine.CreateScene("Yard");
        surfaceObject = engine.CreateObject("NavSurface");
        surface = surfaceObject->AddComponent<NavMeshSurface>();
    }

    // A box collider marked as a navigation source.
    GameObject* Box(const std::string& name, Vec3 center, Vec3 size, bool walkable) {
        GameObject* o = engine.CreateObject(name);
        o->GetTransform().SetPosition(center);
        o->AddComponent<BoxCollider>()->size = size;
        // A source that is not walkable acts as an obstacle, which is how the walls, pens and
        // pillars below are made.
        o->AddComponent<NavMeshSource>()->walkable = walkable;
        return o;
    }
    // A 20 x 20 floor whose top is at y = 0.
    void Floor() { Box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20), true); }

    NavMeshAgent* Agent(const std::string& name, Vec3 position) {
        GameObject* o = engine.CreateObject(name);
        o->GetTransform().SetPosition(position);
        return o->AddComponent<NavMeshAgent>();
    }

    void Play(float seconds) {
        // Rounded rather than truncated, because the division may land just under a whole number
        // and lose a frame. Play(0.1f) gives 6 frames and Play(0.05f) gives 3.
        const int frames = static_cast<int>(std::lround(seconds / DT));
        for (int i = 0; i < frames; ++i) engine.Step(DT);
    }

    Navigation& Nav() { return engine.Service<Navigation>(); }

    Engine engine;
    GameObject* surfaceObject = nullptr;
    NavMeshSurface* surface = nullptr;
};

// Each test gets a fresh world through the fixture. NavWorld is kept separate from it so that a
// test can also build several worlds of its own.
class NavigationTest : public testing::Test, public NavWorld {};

TEST_F(NavigationTest, AgentWalksToItsDestinationAndStopsThere) {
    Floor();
    NavMeshAgent* agent = Agent("Walker", Vec3(-5, 0, 0));
    ASSERT_TRUE(agent->SetDestination(Vec3(5, 0, 0)));
    EXPECT_TRUE(agent->HasPath());
    EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(agent->RemainingDistance(), 10, 0.2f) << "known right after the request";
    Play(1);
    const float x = agent->GetTransform().Position().x;
    EXPECT_GT(x, -3.0f);
    EXPECT_NEAR(agent->GetTransform().EulerAngles().y, 90, 1) << "turned to face +x";
    Play(5);
    const Vec3 p = agent->GetTransform().Position();
    EXPECT_NEAR(p.x, 5, 0.06f);
    EXPECT_NEAR(p.z, 0, 0.06f);
    EXPECT_NEAR(agent->RemainingDistance(), 0, 0.06f);
    EXPECT_TRUE(agent->HasPath()) << "an agent that arrived keeps its path";
    Play(1);
    // Exact equality on purpose: an agent that has arrived must not jitter or drift, even
    // slightly.
    EXPECT_EQ(agent->GetTransform().Position(), p) << "and stays put";
}

TEST_F(NavigationTest, StoppingDistanceStopsShortOfTheEnd) {
    Floor();
    NavMeshAgent* agent = Agent("Walker", Vec3(-5, 0, 0));
    agent->stoppingDistance = 1.5f;
    ASSERT_TRUE(agent->SetDestination(Vec3(5, 0, 0)));
    Play(6);
    EXPECT_LE(agent->RemainingDistance(), 1.5f);
    EXPECT_GT(agent->RemainingDistance(), 1.2f);
    // The stop comes 1.5 short of x = 5. The tolerance leaves room for the last frame's step.
    EXPECT_NEAR(agent->GetTransform().Position().x, 3.5f, 0.3f);
}

TEST_F(NavigationTest, PathAroundAnObstacleIsLongerThanTheStraightLine) {
    Floor();
    // The wall spans z from -6 to 6 on a floor that ends at ±10, so there is room to pass at both
    // ends. Going round its corner takes about 7.5 + 1 + 7.5 = 16 units even before the agent's
    // radius counts, against 10 straight through.
    Box("Wall", Vec3(0, 1, 0), Vec3(1, 2, 12), false);
    NavMeshPath path;
    ASSERT_TRUE(Nav().CalculatePath(Vec3(-5, 0, 0), Vec3(5, 0, 0), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Start and end are two corners, so a path with a turn has at least three.
    ASSERT_GE(path.corners.size(), 3u) << "it turns at the wall's end";
    EXPECT_GT(path.Length(), 10 + 1.0f);
    for (const Vec3& c : path.corners)
        EXPECT_FALSE(std::abs(c.x) < 0.5f && std::abs(c.z) < 6) << "no corner inside the wall";

    // And an agent really walks it.
    NavMeshAgent* agent = Agent("Walker", Vec3(-5, 0, 0));
    ASSERT_TRUE(agent->SetDestination(Vec3(5, 0, 0)));
    EXPECT_NEAR(agent->RemainingDistance(), path.Length(), 0.2f);
    float maxAbsZ = 0;
    // Ten seconds of frames, stepped by hand instead of with Play so that the widest sideways
    // position on the way can be recorded.
    for (int i = 0; i < 600; ++i) {
        engine.Step(DT);
        maxAbsZ = std::max(maxAbsZ, std::abs(agent->GetTransform().Position().z));
    }
    EXPECT_NEAR(agent->GetTransform().Position().x, 5, 0.1f);
    EXPECT_GT(maxAbsZ, 6) << "went round the wall";
}

TEST_F(NavigationTest, UnreachableAndOffMeshDestinations) {
    Floor();
    // A closed pen: its inside is on the mesh but cannot be reached.
    Box("PenN", Vec3(6, 1, 3), Vec3(4, 2, 0.5f), false);
    // The side walls are 6.5 long and so end at z = ±3.25, level with the outer faces of PenN and
    // PenS. The overlap leaves no gap at the corners.
    Box("PenS", Vec3(6, 1, -3), Vec3(4, 2, 0.5f), false);
    Box("PenE", Vec3(8, 1, 0), Vec3(0.5f, 2, 6.5f), false);
    Box("PenW", Vec3(4, 1, 0), Vec3(0.5f, 2, 6.5f), false);
    NavMeshAgent* agent = Agent("Walker", Vec3(-5, 0, 0));
    // A few frames let the agent settle on the mesh, so that start is a position it can be warped
    // back to and compared with later.
    Play(0.1f);
    const Vec3 start = agent->GetTransform().Position();

    NavMeshPath path;
    // A partial path still returns true, so callers have to look at the status to learn whether
    // the goal can be reached.
    ASSERT_TRUE(agent->CalculatePath(Vec3(6, 0, 0), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    ASSERT_TRUE(agent->SetDestination(Vec3(6, 0, 0))) << "a partial path is walked to its end";
    EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::PathPartial);
    Play(8);
    EXPECT_LT(agent->RemainingDistance(), 0.06f) << "it stops at the nearest reachable point";
    const Vec3 end = agent->GetTransform().Position();
    Play(1);
    EXPECT_EQ(agent->GetTransform().Position(), end) << "and does not keep trying";

    // Far off the mesh: no path at all, and the agent stays where it is.
    agent->Warp(start);
    // The path object still holds the partial result from above. A failed request must overwrite
    // its status, not leave the old one standing.
    EXPECT_FALSE(agent->CalculatePath(Vec3(0, 50, 0), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_FALSE(agent->SetDestination(Vec3(0, 50, 0)));
    EXPECT_FALSE(agent->HasPath());
    // Zero is also what an agent without a path reports, so this value alone does not mean that it
    // has arrived.
    EXPECT_EQ(agent->RemainingDistance(), 0);
    Play(1);
    EXPECT_NEAR(glm::length(agent->GetTransform().Position() - start), 0, 1e-3f);

    // Off the mesh but within the search box: snapped onto the floor.
    ASSERT_TRUE(agent->SetDestination(Vec3(-2, 1.5f, 2)));
    EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::PathComplete);
    // Destination gives the snapped point, not the requested one, whose y was 1.5.
    EXPECT_NEAR(agent->Destination().y, 0, 0.15f);
}

TEST_F(NavigationTest, MeshThatCannotBeBuiltIsReportedOnceAndAgentsStayPut) {
    struct Case {
        const char* label;
        void (*setup)(NavWorld&);
        const char* expected;
    };
    const Case cases[] = {
        {"no geometry", [](NavWorld&) {}, "no walkable geometry"},
        {"bad radius",
         [](NavWorld& t) {
             // The floor is laid here and in the cases below so that the bad setting is the only
             // obstacle to building. Without it the missing geometry could be reported instead.
             t.Floor();
             t.surface->agentRadius = -1;
         },
         "agentRadius"},
        {"bad slope",
         [](NavWorld& t) {
             t.Floor();
             t.surface->agentSlope = 120;
         },
         "agentSlope"},
        {"bad cell size",
         [](NavWorld& t) {
             t.Floor();
             t.surface->cellSize = 0;
         },
         "cellSize"},
        {"grid too fine for the floor",
         [](NavWorld& t) {
             t.Floor();
             // On a 20 x 20 floor this would mean 20,000 x 20,000 cells, or 400 million.
             t.surface->cellSize = 0.001f;
         },
         "too small for a scene this large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Opened anew for each case and before the world exists, so that the count covers this
        // case alone and includes whatever its setup logs.
        LogCapture log;
        NavWorld t;
        c.setup(t);
        NavMeshAgent* agent = t.Agent("Walker", Vec3(1, 0, 1));
        EXPECT_FALSE(agent->SetDestination(Vec3(5, 0, 5)));
        t.Play(0.5f);
        EXPECT_EQ(agent->GetTransform().Position(), Vec3(1, 0, 1));
        // The destination request and 30 frames have all needed the mesh by now. One error shows
        // that the failure is remembered and not reported again every frame.
        EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "navigation mesh of scene 'Yard'"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.expected));
    }
}

TEST_F(NavigationTest, BaseOffsetDisabledAgentsAndMovedTransforms) {
    Floor();
    NavMeshAgent* agent = Agent("Walker", Vec3(0, 1, 0));
    // The transform sits this far above the agent's point on the mesh: the object stays at y = 1
    // while NavPosition is at 0.
    agent->baseOffset = 1;
    Play(0.1f);
    EXPECT_NEAR(agent->GetTransform().Position().y, 1, 0.15f);
    EXPECT_NEAR(agent->NavPosition().y, 0, 0.15f);

    agent->SetDestination(Vec3(5, 0, 0));
    agent->SetEnabled(false);
    const Vec3 held = agent->GetTransform().Position();
    Play(1);
    EXPECT_EQ(agent->GetTransform().Position(), held) << "a disabled agent does not move";
    EXPECT_FALSE(agent->HasPath());

    agent->SetEnabled(true);
    // The disabled agent dropped its path, so nothing is left to walk. Arriving within 0.1
    // seconds, more than 5 units away, has to come from taking over the new position.
    agent->GetTransform().SetPosition(Vec3(-4, 1, 4));
    Play(0.1f);
    EXPECT_NEAR(agent->GetTransform().Position().x, -4, 0.05f) << "a moved transform warps the agent";
    EXPECT_NEAR(agent->GetTransform().Position().z, 4, 0.05f);
}

TEST_F(NavigationTest, CrowdRunsAreRepeatableToTheLastDigit) {
    auto run = [] {
        NavWorld t;
        t.Floor();
        t.Box("Pillar", Vec3(0, 1, 0), Vec3(2, 2, 2), false);
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 12; ++i) {
            // Even agents start at x = -7 and odd ones at 7, with z running from -5 to 6. Their
            // goals are mirrored through the origin, where the pillar stands, so the two groups
            // must cross and avoid each other.
            const float side = i % 2 ? 1.0f : -1.0f;
            NavMeshAgent* a =
                t.Agent(std::string("A") + std::to_string(i), Vec3(7 * side, 0, -5 + static_cast<float>(i)));
            agents.push_back(a);
        }
        t.Play(0.05f);
        for (size_t i = 0; i < agents.size(); ++i) {
            const Vec3 p = agents[i]->GetTransform().Position();
            agents[i]->SetDestination(Vec3(-p.x, 0, -p.z));
        }
        t.Play(4);
        std::vector<Vec3> out;
        for (NavMeshAgent* a : agents) out.push_back(a->GetTransform().Position());
        return out;
    };
    const auto first = run();
    const auto second = run();
    // Compared without a tolerance, since a small difference in a crowd can grow as agents react
    // to one another.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "agent " << i;
}

}  // namespace
}  // namespace tb
