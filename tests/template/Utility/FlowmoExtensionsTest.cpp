/*
 * Runs punch and bounce helpers frame by frame and records the frame number of each callback, so
 * that the tests pin down both how often and exactly when it fires. A punch goes to its rest
 * value, out to its peak and back; a bounce move alternates falls and shorter returns until the
 * requested number of hits is reached. Time is counted in whole frames, so a leg that does not
 * fill its last frame is rounded up. The later tests cover bad arguments and movers that are
 * killed or destroyed on the way.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Render.h"
#include "platform/scene/EngineApi.h"
#include "platform/tween/Tween.h"
#include "template/Utility/FlowmoExtensions.h"

namespace Template {
namespace {

constexpr float DT = 1.0f / 60;

struct FlowmoTest : testing::Test {
    tb::Engine engine;
    tb::Transform& t = engine.CreateObject("obj")->GetTransform();
    int64_t Frame() const { return engine.GetTime().frameCount; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(DT);
    }
};

TEST_F(FlowmoTest, DefaultPunchFromAboveRestShrinksGrowsAndSettles) {
    // Legs of 0.015, 0.0675 and 0.0675 s. At 60 fps a leg ends on the first frame whose time reaches
    // its length, and the next leg moves from the frame after: 1 frame, then 5, then 5.
    t.SetLocalScale(tb::Vec3(1.2f));
    std::vector<int64_t> growth, done;
    // The first callback runs when the punch is over, the second when the growth reaches its peak.
    FlowmoExtensions::SafePunchScale(
        t, 1.2f, 1, 0.15f, [&] { done.push_back(Frame()); }, [&] { growth.push_back(Frame()); });
    Frames(1);
    EXPECT_EQ(t.LocalScale(), tb::Vec3(1)) << "0.015 s to the rest scale";
    Frames(4);
    EXPECT_LT(t.LocalScale().x, 1.2f) << "0.0667 s is short of 0.0675 s";
    Frames(1);
    EXPECT_EQ(t.LocalScale(), tb::Vec3(1.2f));
    EXPECT_EQ(growth, (std::vector<int64_t>{6}));
    Frames(4);
    EXPECT_GT(t.LocalScale().x, 1);
    EXPECT_TRUE(done.empty());
    Frames(1);
    EXPECT_EQ(t.LocalScale(), tb::Vec3(1));
    EXPECT_EQ(done, (std::vector<int64_t>{11}));
}

TEST_F(FlowmoTest, OverlappingPunchesEndOnTheRestScale) {
    t.SetLocalScale({2, 3, 4});
    // The rest scale is passed in and not read from the object. That is why a punch started
    // halfway through another still ends on 2, 3, 4 and not on the scale it happened to find.
    FlowmoExtensions::SafePunchScale(t, {2.4f, 3.6f, 4.8f}, {2, 3, 4});
    Frames(4);
    FlowmoExtensions::SafePunchScale(t, {2.4f, 3.6f, 4.8f}, {2, 3, 4});
    Frames(2);
    FlowmoExtensions::SafePunchScale(t, {2.4f, 3.6f, 4.8f}, {2, 3, 4}, 0.3f);
    Frames(60);
    EXPECT_EQ(t.LocalScale(), tb::Vec3(2, 3, 4));
}

TEST_F(FlowmoTest, RotationAndColourPunchesEndOnTheirRestValues) {
    tb::Transform& child = engine.CreateObject("child", &t)->GetTransform();
    t.SetEulerAngles({0, 90, 0});
    int done = 0;
    // Here the rest value comes before the punch, the reverse of SafePunchScale. For rotations the
    // punch is added to the rest: 10, 0, 0 plus 0, 30, 0 peaks at 10, 30, 0. The object starts at
    // 90 degrees but ends at the 45 given as its rest.
    FlowmoExtensions::SafePunchRotation(t, {0, 45, 0}, {0, 0, 20}, 0.15f, [&] { ++done; });
    FlowmoExtensions::SafePunchLocalRotation(child, {10, 0, 0}, {0, 30, 0}, 0.15f, [&] { ++done; });
    auto* renderer = t.GetGameObject().AddComponent<tb::MeshRenderer>();
    const tb::Color rest{0.2f, 0.4f, 0.6f, 1};
    FlowmoExtensions::SafePunchColor(*renderer, rest, {1, 1, 1, 1}, 0.15f, [&] { ++done; });
    // 1 + 5 frames bring the default 0.15 s punch to its peak, and 5 more end it.
    Frames(6);
    EXPECT_NEAR(tb::AngleBetween(child.LocalRotation(), tb::QuatFromEuler({10, 30, 0})), 0, 0.01f);
    EXPECT_NEAR(renderer->GetMaterial().color.r, 1, 1e-5f);
    Frames(5);
    EXPECT_EQ(done, 3);
    EXPECT_NEAR(tb::AngleBetween(t.Rotation(), tb::QuatFromEuler({0, 45, 0})), 0, 0.01f);
    EXPECT_NEAR(tb::AngleBetween(child.LocalRotation(), tb::QuatFromEuler({10, 0, 0})), 0, 0.01f);
    EXPECT_EQ(renderer->GetMaterial().color, rest);
}

TEST_F(FlowmoTest, ButtonPressPunchesTheSelectedObject) {
    FlowmoExtensions::OnButtonPressed(nullptr);
    // With nothing selected the press must start no tween at all.
    EXPECT_EQ(tb::Tween::ActiveCount(), 0);
    FlowmoExtensions::OnButtonPressed(&t.GetGameObject());
    Frames(6);
    EXPECT_EQ(t.LocalScale(), tb::Vec3(1.2f));
    EXPECT_NEAR(tb::AngleBetween(t.LocalRotation(), tb::QuatFromEuler({0, 0, 10})), 0, 0.01f);
    Frames(5);
    EXPECT_EQ(t.LocalScale(), tb::Vec3(1));
    EXPECT_NEAR(tb::AngleBetween(t.LocalRotation(), tb::QuatIdentity()), 0, 0.01f);
}

TEST_F(FlowmoTest, PunchOfADestroyedObjectStopsQuietly) {
    int calls = 0;
    FlowmoExtensions::SafePunchScale(
        t, 1.2f, 1, 0.15f, [&] { ++calls; }, [&] { ++calls; });
    // Three frames in, the growth is under way, so both callbacks are still to come when the
    // object goes.
    Frames(3);
    engine.Destroy(&t.GetGameObject());
    Frames(20);
    EXPECT_EQ(calls, 0);
}

struct MoveOutBackTest : FlowmoTest {
    std::vector<int64_t> hits, done;
    ActivityDo OnHit() {
        return [this] { hits.push_back(Frame()); };
    }
    ActivityDo OnDone() {
        return [this] { done.push_back(Frame()); };
    }
};

TEST_F(MoveOutBackTest, ThreeHitsWithLoopsOfOneHalfAndAQuarterSecond) {
    // Loops d = 1, 0.5, 0.25 s: falls of 2/3, 1/3, 1/6 s and bounces of 1/3, 1/6 s, each leg
    // moving from the frame after the last one ended.
    t.SetPosition({0, 8, 0});
    // The loop lengths follow from 1.75 = d * (1 + 0.5 + 0.25), so d = 1. Within a loop the fall
    // takes d / (1 + 0.5) = 2/3 s, or 40 frames, and the bounce takes half of that. The hits then
    // fall at 40, 40 + 20 + 20 = 80 and 80 + 10 + 10 = 100.
    FlowmoExtensions::MoveOutBack(t, {0, 0, 0}, 1.75f, 3, 0.5f, OnHit(), OnDone());
    Frames(40);
    EXPECT_EQ(hits, (std::vector<int64_t>{40})) << "first fall: 2/3 s";
    EXPECT_EQ(t.Position(), tb::Vec3(0, 0, 0));
    Frames(20);
    EXPECT_EQ(t.Position(), tb::Vec3(0, 4, 0)) << "first bounce: half the way back, in 1/3 s";
    Frames(20);
    EXPECT_EQ(hits, (std::vector<int64_t>{40, 80})) << "second loop of 0.5 s";
    Frames(10);
    EXPECT_EQ(t.Position(), tb::Vec3(0, 2, 0));
    Frames(10);
    EXPECT_EQ(hits, (std::vector<int64_t>{40, 80, 100}));
    EXPECT_EQ(done, (std::vector<int64_t>{100})) << "right after the last hit";
    // One more second shows that no fourth hit follows.
    Frames(60);
    EXPECT_EQ(hits.size(), 3u);
    EXPECT_EQ(t.Position(), tb::Vec3(0, 0, 0));
}

TEST_F(MoveOutBackTest, OneJumpFallsStraightIn) {
    t.SetPosition({6, 0, 0});
    FlowmoExtensions::MoveOutBack(t, {0, 0, 0}, 1, 1, 0.5f, OnHit(), OnDone());
    Frames(60);
    // A single loop lasts the whole second, so the fall takes 1 / 1.5 s, which is 40 frames. No
    // bounce follows, and the end is reported in the same frame.
    EXPECT_EQ(hits, (std::vector<int64_t>{40})) << "totalDuration / (p + 1)";
    EXPECT_EQ(done, (std::vector<int64_t>{40}));
}

TEST_F(MoveOutBackTest, BadArgumentsAreHandled) {
    tb::LogCapture log;
    for (float p : {-0.1f, 1.5f}) FlowmoExtensions::MoveOutBack(t, {1, 0, 0}, 1, 2, p, OnHit(), OnDone());
    EXPECT_EQ(log.Count(tb::LogLevel::Error, "jumpPercentNormalized must be between [0, 1]"), 2);
    EXPECT_EQ(tb::Tween::ActiveCount(), 0) << "nothing moves";

    // p = 0: every bounce has no length and no time; the hits come one frame apart.
    FlowmoExtensions::MoveOutBack(t, {1, 0, 0}, 0.5f, 3, 0, OnHit(), OnDone());
    Frames(60);
    // The first fall takes the full 0.5 s, or 30 frames. After it an empty bounce and an empty
    // fall still use one frame each, which puts the hits two frames apart.
    EXPECT_EQ(hits, (std::vector<int64_t>{30, 32, 34}));
    EXPECT_EQ(done.size(), 1u);

    hits.clear();
    FlowmoExtensions::MoveOutBack(t, {2, 0, 0}, 0.5f, 0, 0.5f, OnHit(), OnDone());
    EXPECT_TRUE(log.Contains(tb::LogLevel::Warning, "numJump must be at least 1"));
    Frames(60);
    // A count of zero is carried out as one jump.
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(MoveOutBackTest, KillingOrDestroyingTheMoverEndsTheChain) {
    t.SetPosition({0, 4, 0});
    FlowmoExtensions::MoveOutBack(t, {0, 0, 0}, 1, 3, 0.5f, OnHit(), OnDone());
    Frames(45);
    // The first fall lasts 1 / 1.75 / 1.5 = 0.381 s and ends on frame 23; the second hit would
    // come on frame 47. Frame 45 is therefore between the two.
    ASSERT_EQ(hits.size(), 1u);
    // The legs run one after another, so a single tween is found. Killing it must also keep the
    // next leg from starting.
    EXPECT_EQ(tb::Tween::Kill(t), 1) << "the bounce";
    Frames(120);
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_TRUE(done.empty());

    // A hit callback that destroys the mover: the bounce it starts is dropped with it.
    tb::Ref<tb::Transform> ref = &t;
    FlowmoExtensions::MoveOutBack(
        t, {0, 0, 0}, 1, 3, 0.5f, [&] { engine.Destroy(&t.GetGameObject()); }, OnDone());
    Frames(120);
    // From here on t refers to a destroyed object. The Ref turns false instead of dangling, so it
    // is the one to ask.
    EXPECT_FALSE(ref);
    EXPECT_TRUE(done.empty());
}

}  // namespace
}  // namespace Template
