/*
 * Checks how PathPoints turns control points into a line of 100 evenly spaced samples, and how it
 * answers queries about position, heading and distance from them. The fixture puts a PathPoints
 * and its LineRenderer on one object; Build replaces the control points and calls Init, which
 * writes the samples into the renderer. The queries read the renderer's positions, so two tests
 * edit the line directly after Build.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Render.h"
#include "platform/scene/EngineApi.h"
#include "template/Path/PathPoints.h"

namespace Template {
namespace {

struct PathTest : testing::Test {
    tb::Engine engine;
    PathPoints* path = nullptr;
    tb::LineRenderer* line = nullptr;

    void SetUp() override {
        tb::GameObject* o = engine.CreateObject("path");
        line = o->AddComponent<tb::LineRenderer>();
        path = o->AddComponent<PathPoints>();
        path->lineRenderer = line;
    }
    // Positions go in path order. Clearing first lets a test build again on the same path;
    // otherwise the old points would stay in front of the new ones.
    void Build(const std::vector<tb::Vec3>& positions) {
        path->controlPoints.clear();
        for (tb::Vec3 p : positions) {
            tb::Transform& t = engine.CreateObject("point")->GetTransform();
            t.SetPosition(p);
            path->controlPoints.emplace_back(&t);
        }
        path->Init();
    }
};

TEST_F(PathTest, StraightPathOf99UnitsHasSamplesExactlyOneApart) {
    Build({{0, 0, 0}, {99, 0, 0}});
    ASSERT_EQ(line->PositionCount(), 100);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(line->GetPosition(i), tb::Vec3(static_cast<float>(i), 0, 0)) << i;
    EXPECT_EQ(path->points, (std::vector<tb::Vec3>{{0, 0, 0}, {99, 0, 0}}));
    EXPECT_EQ(path->GetPointOnPath(0), tb::Vec3(0, 0, 0));
    EXPECT_EQ(path->GetPointOnPath(1), tb::Vec3(99, 0, 0));
    EXPECT_EQ(path->GetPointOnPath(0.5f), tb::Vec3(49.5f, 0, 0));
    EXPECT_EQ(path->GetPointOnPath(-3), tb::Vec3(0, 0, 0)) << "t is clamped";
    EXPECT_EQ(path->GetPointOnPath(7), tb::Vec3(99, 0, 0));
    EXPECT_EQ(path->GetNormalizedDistance({-5, 0, 0}), 0);
    EXPECT_EQ(path->GetNormalizedDistance({99, 1, 0}), 1);
    // x 33.4 lies nearest to sample 33, and the result is that sample's index over the last index,
    // not 33.4 / 99.
    EXPECT_FLOAT_EQ(path->GetNormalizedDistance({33.4f, 0, 0}), 33.0f / 99);
}

TEST_F(PathTest, CornerSamplesStayOnTheLegs) {
    Build({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
    ASSERT_EQ(line->PositionCount(), 100);
    EXPECT_EQ(line->GetPosition(0), tb::Vec3(0, 0, 0));
    EXPECT_EQ(line->GetPosition(99), tb::Vec3(10, 0, 10));
    // Two legs of 10 make 20 units over 99 gaps, about 0.202 each. Sample 49 lies at 9.899 and
    // sample 50 at 10.101, so none falls on the corner itself.
    const float step = 20.0f / 99;
    for (int i = 0; i < 100; ++i) {
        const tb::Vec3 p = line->GetPosition(i);
        EXPECT_TRUE(p.z == 0 || p.x == 10) << "sample " << i << " off the polyline";
        const float along = p.x + p.z;  // arc length on this L-shaped path
        EXPECT_NEAR(along, step * static_cast<float>(i), 1e-4f) << i;
    }
}

TEST_F(PathTest, AngleFacesBackTowardsTheStart) {
    struct Case {
        tb::Vec3 direction;
        float angle;
    };
    // The angle is the heading from +z towards +x, plus 180: +x has heading 90 and gives 270. For
    // -z the result is 360, not wrapped to 0.
    const Case cases[] = {{{0, 0, 1}, 180}, {{1, 0, 0}, 270}, {{0, 0, -1}, 360}, {{-1, 0, 0}, 90}};
    for (const Case& c : cases) {
        Build({{0, 0, 0}, c.direction * 5.0f});
        EXPECT_FLOAT_EQ(path->GetPathAngle(0.3f), c.angle) << c.direction.x << "," << c.direction.z;
    }
    // A zero-length piece has no direction.
    line->positions = {{1, 1, 1}, {1, 1, 1}};
    EXPECT_FLOAT_EQ(path->GetPathAngle(0.5f), 180);
}

TEST_F(PathTest, TooFewPointsAreReported) {
    Build({{0, 0, 0}, {4, 0, 0}});
    tb::LogCapture log;
    Build({{1, 2, 3}});
    EXPECT_TRUE(log.Contains(tb::LogLevel::Error, "At least 2 control points are required."));
    EXPECT_EQ(line->PositionCount(), 100) << "the old path is kept";

    // One position is too few for the three queries below; they return zero values and log one
    // error each, hence the count of 3.
    line->SetPositionCount(1);
    log.Clear();
    EXPECT_EQ(path->GetPointOnPath(0.5f), tb::Vec3(0, 0, 0));
    EXPECT_EQ(path->GetPathAngle(0.5f), 0);
    EXPECT_EQ(path->GetNormalizedDistance({0, 0, 0}), 0);
    EXPECT_EQ(log.Count(tb::LogLevel::Error, "At least 2 points are required on the path."), 3);
}

TEST_F(PathTest, MissingControlPointAndCoincidentPointsDoNotBreakThePath) {
    tb::Transform& a = engine.CreateObject("a")->GetTransform();
    tb::Transform& gone = engine.CreateObject("gone")->GetTransform();
    tb::Transform& b = engine.CreateObject("b")->GetTransform();
    b.SetPosition({0, 0, 9});
    // With the second entry destroyed, the usable points are a, a, b: a zero-length piece, then 9
    // units along z. Sample 11 then lies at 11 * 9 / 99 = 1.
    path->controlPoints = {&a, &gone, &a, &b};
    engine.DestroyImmediate(&gone.GetGameObject());
    tb::LogCapture log;
    path->Init();
    EXPECT_TRUE(log.Contains(tb::LogLevel::Error, "controlPoints[1] is missing"));
    ASSERT_EQ(line->PositionCount(), 100);
    EXPECT_EQ(line->GetPosition(0), tb::Vec3(0, 0, 0)) << "a zero-length first piece";
    EXPECT_EQ(line->GetPosition(11), tb::Vec3(0, 0, 1));
    EXPECT_EQ(line->GetPosition(99), tb::Vec3(0, 0, 9));
}

}  // namespace
}  // namespace Template
