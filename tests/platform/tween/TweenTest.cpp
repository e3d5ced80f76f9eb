/*
 * Steps an engine in frames of 1/60 s and checks on which frame tweens start, move, end and call
 * back, and what values they leave. Tweens come from static calls that mostly name no engine; a
 * tween started while a test's local Engine exists is run by that engine's steps. The checks then
 * cover stopping by handle, target or id, callbacks that change the set of tweens during its own
 * update, seeded shakes, and reuse of pool slots. Expected frame numbers depend on the frame count
 * starting at 0 in a new engine and on one update per step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Render.h"
#include "platform/scene/EngineApi.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace tb {
namespace {

// Seconds per step, so an expected frame is the time in seconds multiplied by 60: 0.5 s ends on
// frame 30.
constexpr float DT = 1.0f / 60;

// Compares the angle between the rotations rather than their Euler angles, so 370 and 10 degrees
// about Y count as equal.
void ExpectSameRotation(Quat a, Quat b, float degrees = 0.01f) {
    EXPECT_LT(AngleBetween(a, b), degrees);
}

// GoogleTest builds a new fixture for each test, so the frame count starts over and no tween
// carries over from the test before.
struct TweenTest : testing::Test {
    Engine engine;
    // The engine owns the object; the returned reference is good only until that object is
    // destroyed.
    Transform& Make(const char* name = "obj", Vec3 position = {0, 0, 0}) {
        Transform& t = engine.CreateObject(name)->GetTransform();
        t.SetPosition(position);
        return t;
    }
    // Steps frames until `done` turns true; returns the frame count at that moment (0: never within `limit`).
    template <class F>
    int64_t FrameWhen(F&& done, int limit = 600) {
        // The condition is checked after a step and not before the first one, so a condition that
        // already holds still costs one frame.
        for (int i = 0; i < limit; ++i) {
            engine.Step(DT);
            if (done()) return engine.GetTime().frameCount;
        }
        return 0;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(DT);
    }
};

// --- Timing ----------------------------------------------------------------------------------

TEST_F(TweenTest, EndsExactlyOnTheFirstUpdatePastDelayPlusDuration) {
    struct Case {
        float delay;
        float duration;
        int64_t frame;
    };
    // The end falls on the first whole frame at or past delay plus duration: 0.2 + 0.5 s is frame
    // 42, and 1.01 s is 60.6 frames, so 61. Zero delay and duration still need one update, hence
    // frame 1 and not 0.
    const Case cases[] = {{0, 0.5f, 30}, {0.2f, 0.5f, 42}, {0, 0, 1},
                          {0.5f, 0, 30}, {0, DT, 1},       {0, 1.01f, 61}};
    for (const Case& c : cases) {
        SCOPED_TRACE("delay " + std::to_string(c.delay) + " duration " + std::to_string(c.duration));
        // A new engine for each case restarts the frame count, which the expected frames are
        // measured against.
        Engine local;
        Transform& t = local.CreateObject("mover")->GetTransform();
        t.SetPosition({0.1f, 0.2f, 0.3f});
        // These decimals have no exact float form, so interpolating with a factor of 1 could miss
        // the target by a rounding error. The exact comparisons below demand that the end value be
        // the target itself.
        const Vec3 target{1.7f, -2.3f, 0.9f};
        int completions = 0;
        int64_t completedAt = 0;
        Tween::Move(t, target, c.duration).SetDelay(c.delay).OnComplete([&] {
            ++completions;
            completedAt = local.GetTime().frameCount;
        });
        // A value tween moves on the update's inline path and must end on the same frame.
        float value = 0.25f;
        int valueCompletions = 0;
        int64_t valueCompletedAt = 0;
        Tween::To([&] { return value; }, [&](float x) { value = x; }, 0.75f, c.duration)
            .SetDelay(c.delay)
            .OnComplete([&] {
                ++valueCompletions;
                valueCompletedAt = local.GetTime().frameCount;
            });
        // 90 steps run well past the latest end, frame 61, so a second completion would be
        // counted.
        for (int i = 0; i < 90; ++i) {
            local.Step(DT);
            if (local.GetTime().frameCount < c.frame) {
                EXPECT_NE(t.Position(), target) << "frame " << local.GetTime().frameCount;
                EXPECT_NE(value, 0.75f) << "frame " << local.GetTime().frameCount;
            }
        }
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(completedAt, c.frame);
        EXPECT_EQ(t.Position(), target) << "the end value is the target exactly";
        EXPECT_EQ(valueCompletions, 1);
        EXPECT_EQ(valueCompletedAt, c.frame);
        EXPECT_EQ(value, 0.75f);
    }
}

TEST(TweenPlayEndTest, OneComparisonDecidesAnEndAsTheEpsilonTestDoes) {
    // Short plays, frame multiples, plays where the epsilon is below a step of the clock, and endless ones.
    const double durations[] = {0,     1e-7, 1e-5,  2e-5, DT,   1.0 / 60, 0.1f,    0.5f,
                                1.01f, 3.3f, 60.0f, 1e6f, 3e9f, 3.4e38f,  INFINITY};
    for (double d : durations) {
        SCOPED_TRACE("duration " + std::to_string(d));
        // PlayEnd must give the smallest clock value whose sum with the epsilon reaches the
        // duration. The update can then compare the clock with one stored number and still end on
        // the same step as the longer test.
        const double end = TweenManager::PlayEnd(d);
        EXPECT_TRUE(end + TWEEN_TIME_EPSILON >= d) << "ended at the threshold";
        // For the infinite duration this is the largest finite double, which still lies below
        // infinity, so such a play does not end at any finite time.
        const double before = std::nextafter(end, -INFINITY);
        EXPECT_TRUE(before + TWEEN_TIME_EPSILON < d) << "still playing one ulp before it";
    }
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndStartValueIsReadAfterTheDelay) {
    Transform& t = Make();
    TweenHandle h = Tween::Move(t, {10, 0, 0}, 1).SetDelay(0.5f);
    // 15 frames are 0.25 s, half of the delay, so the tween has not read its start value yet.
    Frames(15);
    t.SetPosition({2, 0, 0});  // moved by someone else while the tween waits
    Frames(15 + 30);           // delay over, then half the duration
    // OutQuad at 0.5 is 0.75, so x is 2 + 8 * 0.75 = 8. A start value read when the tween was made
    // would give 7.5.
    EXPECT_NEAR(t.Position().x, 2 + 8 * EvaluateEase(Ease::OutQuad, 0.5f), 1e-4f);
    h.SetDelay(5);  // too late: it is moving
    // Frame 90 is 1.5 s, the original delay plus duration; had the late delay been accepted, x
    // would not be 10 here.
    Frames(30);
    EXPECT_EQ(t.Position().x, 10);
}

TEST_F(TweenTest, TimeScaleZeroHoldsScaledTweensWhileUnscaledOnesRun) {
    Transform& scaled = Make("scaled");
    Transform& unscaled = Make("unscaled");
    int delayed = 0, instant = 0;
    Tween::Move(scaled, {1, 0, 0}, 0.5f);
    // SetUpdate(true) puts this tween on unscaled time; the others follow the engine's time scale.
    Tween::Move(unscaled, {1, 0, 0}, 0.5f).SetUpdate(true);
    Tween::DelayedCall(0.1f, [&] { ++delayed; });
    Tween::DelayedCall(0, [&] { ++instant; });
    // Set before the first step, so the scaled tweens gain no time at all until the scale returns
    // to 1.
    engine.SetTimeScale(0);
    Frames(29);
    EXPECT_LT(unscaled.Position().x, 1);
    Frames(1);
    EXPECT_EQ(unscaled.Position().x, 1) << "unscaled tweens ignore the time scale";
    Frames(100);
    EXPECT_EQ(scaled.Position().x, 0);
    EXPECT_EQ(delayed + instant, 0) << "delayed calls hold too, even zero-length ones";
    engine.SetTimeScale(1);
    Frames(1);
    EXPECT_EQ(instant, 1);
    // The 130 frames at scale zero count for nothing, and the move then needs its full 30. The
    // step just above was the first of these, so the end falls on frame 160; the 0.1 s call came
    // due on frame 136.
    EXPECT_EQ(FrameWhen([&] { return scaled.Position().x == 1; }), 130 + 30);
    EXPECT_EQ(delayed, 1);
}

TEST_F(TweenTest, TweenMadeBeforeAFramesTweenUpdateMovesInIt) {
    // A component's Update runs before the tween update of the same frame.
    struct Starter : Component {
        float* value = nullptr;
        void Update() override {
            // Starting on frame 3 and checking after frame 3 leaves exactly one tween update,
            // worth DT / 0.1 = 1/6 of the way.
            if (Time::FrameCount() == 3)
                Tween::To([this] { return *value; }, [this](float v) { *value = v; }, 1.0f, 0.1f)
                    .SetEase(Ease::Linear);
        }
    };
    float value = 0;
    engine.CreateObject("starter")->AddComponent<Starter>()->value = &value;
    Frames(3);
    EXPECT_NEAR(value, DT / 0.1f, 1e-5f);
}

// --- Values ----------------------------------------------------------------------------------

TEST_F(TweenTest, JumpPeaksAtPowerAndLandsOnTarget) {
    // With a linear ease, n jumps peak in the middle of each nth part of the duration. Two jumps
    // peak at 0.25 and 0.75 s; three peak at 1/6, 1/2 and 5/6 s, and the table uses the middle
    // one.
    struct Case {
        int jumps;
        float peakTime;  // seconds of one peak with a linear ease
    };
    for (const Case& c : {Case{1, 0.5f}, Case{2, 0.25f}, Case{3, 0.5f}}) {
        SCOPED_TRACE(std::to_string(c.jumps) + " jumps");
        Engine local;
        Transform& t = local.CreateObject("jumper")->GetTransform();
        const Vec3 target{6, 0, -3};
        Tween::Jump(t, target, 2, c.jumps, 1).SetEase(Ease::Linear);
        float highest = 0;
        for (int frame = 1; frame <= 60; ++frame) {
            local.Step(DT);
            const Vec3 p = t.Position();
            highest = std::max(highest, p.y);
            // Both ends lie at height 0, so the path may touch the ground between jumps but must
            // not dip below it beyond rounding.
            EXPECT_GE(p.y, -1e-5f);
            EXPECT_NEAR(p.x, 6.0f * static_cast<float>(frame) / 60, 1e-4f)
                << "horizontal motion follows the ease";
            if (frame == static_cast<int>(std::lround(c.peakTime * 60))) {
                EXPECT_NEAR(p.y, 2, 1e-4f);
            }
        }
        EXPECT_NEAR(highest, 2, 1e-4f);
        EXPECT_EQ(t.Position(), target);
    }
}

TEST_F(TweenTest, JumpBetweenHeightsRidesOnTheLineBetweenThem) {
    Transform& t = Make("jumper", {0, 1, 0});
    Tween::Jump(t, {0, 3, 0}, 1, 1, 1).SetEase(Ease::Linear);
    Frames(30);
    // Halfway along the line from 1 to 3 the base height is 2, and the jump's peak of 1 is added
    // to it.
    EXPECT_NEAR(t.Position().y, 2 + 1, 1e-4f);
    Frames(30);
    EXPECT_EQ(t.Position(), Vec3(0, 3, 0));
}

TEST_F(TweenTest, RotationModes) {
    // Each row gives a start and a target in Euler degrees. Fast goes from 350 to 10 by 20 degrees
    // through 0, while FastBeyond360 keeps the whole 370, so it passes 185 halfway and ends at the
    // same rotation as 10.
    struct Case {
        const char* name;
        Vec3 start;
        Vec3 target;
        RotateMode mode;
        bool local;
        Vec3 halfway;  // Euler angles halfway, linear ease
        Vec3 end;
    };
    const Case cases[] = {
        {"fast takes the short way", {0, 350, 0}, {0, 10, 0}, RotateMode::Fast, false, {0, 0, 0}, {0, 10, 0}},
        {"fast, local", {0, 300, 0}, {0, 60, 0}, RotateMode::Fast, true, {0, 0, 0}, {0, 60, 0}},
        {"beyond 360 goes the long way",
         {0, 0, 0},
         {0, 370, 0},
         RotateMode::FastBeyond360,
         false,
         {0, 185, 0},
         {0, 10, 0}},
        {"local axes add spins about Y",
         {0, 0, 30},
         {0, 360, 0},
         RotateMode::LocalAxisAdd,
         true,
         {0, 180, 30},
         {0, 0, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine local;
        Transform& parent = local.CreateObject("parent")->GetTransform();
        // The turned parent makes local and world rotation differ by 45 degrees, so a tween that
        // wrote in the wrong space would fail.
        parent.SetEulerAngles({0, 45, 0});
        Transform& t = local.CreateObject("spinner", &parent)->GetTransform();
        if (c.local)
            t.SetLocalEulerAngles(c.start);
        else
            t.SetEulerAngles(c.start);
        // Taken before the first step, because the tween overwrites the rotation that the added
        // spin is measured from.
        const Quat startRotation = c.local ? t.LocalRotation() : t.Rotation();
        (c.local ? Tween::LocalRotate(t, c.target, 1, c.mode) : Tween::Rotate(t, c.target, 1, c.mode))
            .SetEase(Ease::Linear);
        for (int i = 0; i < 30; ++i) local.Step(DT);
        const Quat half = c.local ? t.LocalRotation() : t.Rotation();
        // The spin multiplies the start rotation on the right, which turns the object about its
        // own tilted Y axis. Multiplying on the left would turn it about the parent's Y and give
        // another rotation.
        if (c.mode == RotateMode::LocalAxisAdd)
            ExpectSameRotation(half, startRotation * AngleAxis(180, VEC3_UP));
        else
            ExpectSameRotation(half, QuatFromEuler(c.halfway));
        for (int i = 0; i < 30; ++i) local.Step(DT);
        ExpectSameRotation(c.local ? t.LocalRotation() : t.Rotation(), QuatFromEuler(c.end));
    }
}

TEST_F(TweenTest, BeyondThreeSixtyTurnsThroughEveryAngleOnTheWay) {
    Transform& t = Make();
    Tween::Rotate(t, {0, 370, 0}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Frames(15);
    // A quarter of 370 is 92.5 degrees. Interpolating only between the two end rotations, which
    // lie 10 degrees apart, would give 2.5 here.
    ExpectSameRotation(t.Rotation(), QuatFromEuler({0, 92.5f, 0}));
    Frames(30);
    ExpectSameRotation(t.Rotation(), QuatFromEuler({0, 277.5f, 0}));
}

TEST_F(TweenTest, ValueTweensOfEveryKind) {
    float f = 1;
    int i = 0;
    Vec3 v{0, 0, 0};
    Color c{0, 0, 0, 0};
    Tween::To([&] { return f; }, [&](float x) { f = x; }, 3.0f, 1).SetEase(Ease::Linear);
    Tween::To([&] { return i; }, [&](int x) { i = x; }, 10, 1).SetEase(Ease::Linear);
    Tween::To([&] { return v; }, [&](Vec3 x) { v = x; }, Vec3{2, 4, 6}, 1).SetEase(Ease::Linear);
    Tween::To([&] { return c; }, [&](Color x) { c = x; }, Color{1, 1, 1, 1}, 1).SetEase(Ease::Linear);
    // Stops at 28 frames and not at the half: there the int would be exactly 5, and rounding could
    // not be told from cutting off. At 28 it is 4.67, which cutting off would turn into 4.
    Frames(28);
    const float u = 28.0f / 60;
    EXPECT_NEAR(f, 1 + 2 * u, 1e-4f);
    EXPECT_EQ(i, 5) << "ints round to the nearest (4.67)";
    EXPECT_NEAR(v.z, 6 * u, 1e-4f);
    EXPECT_NEAR(c.a, u, 1e-4f);
    Frames(32);
    EXPECT_EQ(f, 3);
    EXPECT_EQ(i, 10);
    EXPECT_EQ(v, Vec3(2, 4, 6));
    EXPECT_EQ(c, (Color{1, 1, 1, 1}));
}

// Offers the anchored position as a public field; AnchorPos has to work with this form and with
// the getter and setter pair of the next type.
struct FieldRect : Component {
    Vec2 anchoredPosition{0, 0};
};
// Keeps the position private, so a tween can reach it only through the two methods. It starts at
// (10, 10) so that a tween to zero has something to change.
struct MethodRect : Component {
    Vec2 AnchoredPosition() const { return _pos; }
    void SetAnchoredPosition(Vec2 p) { _pos = p; }

private:
    Vec2 _pos{10, 10};
};

TEST_F(TweenTest, AnchoredPositionAndMaterialColour) {
    GameObject* o = engine.CreateObject("ui");
    auto* a = o->AddComponent<FieldRect>();
    auto* b = o->AddComponent<MethodRect>();
    auto* r = o->AddComponent<MeshRenderer>();
    // Two materials, so that tweening index 1 can be seen to leave index 0 alone.
    r->materials = {Material{"base", Color{0, 0, 0, 1}}, Material{"glow", Color{1, 0, 0, 1}}};
    Tween::AnchorPos(*a, {100, -50}, 0.5f);
    Tween::AnchorPos(*b, {0, 0}, 0.5f);
    Tween::MaterialColor(*r, Color{0, 0, 1, 1}, 0.5f, 1);
    Frames(30);
    EXPECT_EQ(a->anchoredPosition, Vec2(100, -50));
    EXPECT_EQ(b->AnchoredPosition(), Vec2(0, 0));
    EXPECT_EQ(r->materials[1].color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(r->materials[0].color, (Color{0, 0, 0, 1}));

    LogCapture log;
    // A bad index starts no tween: the caller gets a null handle and the log gets a warning.
    EXPECT_TRUE(Tween::MaterialColor(*r, Color{}, 0.5f, 5).IsNull());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "material index 5 out of range"));
    Tween::MaterialColor(*r, Color{1, 1, 1, 1}, 0.5f, 1);
    r->materials.resize(1);  // the tweened material goes away: its steps are skipped
    // The index was valid when the tween started, so a check at the start is not enough; a step
    // taken after the resize would otherwise write past the vector's end.
    Frames(30);
    EXPECT_EQ(r->materials[0].color, (Color{0, 0, 0, 1}));
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    float restart = 0, yoyo = 0;
    int restartDone = 0, yoyoDone = 0;
    // A loop count of -1 repeats without end, while the count of 2 below means two plays in all,
    // one out and one back, ending after 1 s.
    Tween::To([&] { return restart; }, [&](float x) { restart = x; }, 1.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(-1)
        .OnComplete([&] { ++restartDone; });
    Tween::To([&] { return yoyo; }, [&](float x) { yoyo = x; }, 1.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([&] { ++yoyoDone; });
    Frames(15);
    EXPECT_NEAR(restart, 0.5f, 1e-4f);
    EXPECT_NEAR(yoyo, 0.5f, 1e-4f);
    // 40 frames are 2/3 s, which is 1/6 s into the second play of 0.5 s. That is a third of the
    // way: 1/3 going forwards, 1 - 1/3 = 2/3 going back.
    Frames(25);  // 2/3 s: a third into the second play
    EXPECT_NEAR(restart, 1.0f / 3, 1e-3f) << "restart: the second play runs forwards again";
    EXPECT_NEAR(yoyo, 2.0f / 3, 1e-3f) << "yoyo: the second play runs back";
    Frames(20);
    EXPECT_EQ(yoyo, 0) << "an even yoyo ends where it started";
    EXPECT_EQ(yoyoDone, 1);
    // Ten more seconds give the endless tween twenty more plays, and the finished yoyo time to
    // complete again if it wrongly could.
    Frames(600);
    EXPECT_EQ(restartDone, 0) << "endless loops never complete";
    EXPECT_EQ(yoyoDone, 1);
}

TEST_F(TweenTest, WaitReportsEveryUpdateThenEnds) {
    int updates = 0, done = 0;
    // Copying the count at completion records the order of the two callbacks: 29 would mean the
    // end came before the last update was reported.
    Tween::Wait(0.5f).OnUpdate([&] { ++updates; }).OnComplete([&] { done = updates; });
    Frames(40);
    EXPECT_EQ(updates, 30);
    EXPECT_EQ(done, 30) << "the last update is reported before the end";
}

TEST_F(TweenTest, BadDurationsAndDelaysCountAsZero) {
    Transform& t = Make();
    int done = 0;
    // NaN fails every ordered comparison, so a NaN delay that was stored as it is could leave the
    // tween waiting forever. Treated as zero, it lets the move finish on the first update.
    Tween::Move(t, {1, 1, 1}, -3).SetDelay(std::nanf("")).OnComplete([&] { ++done; });
    Tween::Scale(t, 2.0f, std::nanf("")).SetDelay(-1);
    Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t.Position(), Vec3(1, 1, 1));
    EXPECT_EQ(t.LocalScale(), Vec3(2, 2, 2));
}

// --- Stopping --------------------------------------------------------------------------------

TEST_F(TweenTest, KillStopsWithoutCallbacksWhicheverWayItIsNamed) {
    // One entry for each way of naming a tween; all of them must stop the same single tween.
    enum class Way { Handle, Transform, Object, ObjectRef, Ref, IntId, StringId };
    for (Way way :
         {Way::Handle, Way::Transform, Way::Object, Way::ObjectRef, Way::Ref, Way::IntId, Way::StringId}) {
        SCOPED_TRACE(static_cast<int>(way));
        Engine local;
        Transform& doomed = local.CreateObject("doomed")->GetTransform();
        Transform& kept = local.CreateObject("kept")->GetTransform();
        int callbacks = 0, keptDone = 0;
        // The tween carries a number and a string id at once. Both have to find it, so setting the
        // second must not replace the first.
        TweenHandle h = Tween::Move(doomed, {5, 0, 0}, 0.5f)
                            .SetId(7)
                            .SetId("doomed move")
                            .OnUpdate([&] { ++callbacks; })
                            .OnComplete([&] { ++callbacks; });
        // The bystander has its own target and ids, so a kill that reaches too far shows as a
        // wrong count or a missing completion.
        Tween::Move(kept, {5, 0, 0}, 0.5f).SetId(8).SetId("kept move").OnComplete([&] { ++keptDone; });
        for (int i = 0; i < 10; ++i) local.Step(DT);
        // Clears the updates reported in the first ten frames, so that later calls can only come
        // from after the kill.
        callbacks = 0;
        const Vec3 stoppedAt = doomed.Position();
        // Preset to 1 because the handle branch takes no count from Kill, while the other branches
        // overwrite it.
        int killed = 1;
        switch (way) {
            case Way::Handle:
                h.Kill();
                break;
            case Way::Transform:
                killed = Tween::Kill(doomed);
                break;
            case Way::Object:
                killed = Tween::Kill(doomed.GetGameObject());
                break;
            case Way::ObjectRef:
                killed = Tween::Kill(ObjectRef(&doomed.GetGameObject()));
                break;
            case Way::Ref:
                killed = Tween::Kill(Ref<Transform>(&doomed));
                break;
            case Way::IntId:
                killed = Tween::KillId(7);
                break;
            case Way::StringId:
                killed = Tween::KillId(std::string("doomed move"));
                break;
        }
        EXPECT_EQ(killed, 1);
        EXPECT_FALSE(h.IsActive());
        // Brings the total to 40 frames, past the end on frame 30, so the bystander completes and
        // the killed tween would have too.
        for (int i = 0; i < 30; ++i) local.Step(DT);
        EXPECT_EQ(callbacks, 0);
        EXPECT_EQ(doomed.Position(), stoppedAt);
        EXPECT_EQ(keptDone, 1);
    }
}

TEST_F(TweenTest, KillByObjectTakesItsComponentsAndLinkedTweens) {
    GameObject* o = engine.CreateObject("o");
    auto* rect = o->AddComponent<FieldRect>();
    Tween::Move(o->GetTransform(), {1, 0, 0}, 1);
    Tween::AnchorPos(*rect, {1, 1}, 1);
    Tween::Wait(1).SetTarget(*o);
    Tween::Wait(1).SetTarget(*rect);
    Tween::Wait(1);
    EXPECT_TRUE(Tween::IsTweening(*o));
    // Killing by transform takes only the move. Killing by object then takes the three left on it:
    // the anchor tween, the wait linked to the object and the wait linked to its component. The
    // unlinked wait survives.
    EXPECT_EQ(Tween::Kill(o->GetTransform()), 1);
    EXPECT_EQ(Tween::Kill(*o), 3);
    EXPECT_FALSE(Tween::IsTweening(*o));
    EXPECT_EQ(Tween::ActiveCount(), 1);
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndRunsOnComplete) {
    Transform& t = Make();
    int done = 0;
    Tween::Move(t, {4, 0, 0}, 1).SetDelay(2).OnComplete([&] { ++done; });
    // An endless tween can still be completed by hand: it goes to the end of a play and calls
    // OnComplete once.
    Tween::Scale(t, 3.0f, 1).SetLoops(-1).OnComplete([&] { ++done; });
    // After 3 frames the move is still in its 2 s delay, so Complete has to skip the delay as well
    // as the motion.
    Frames(3);
    EXPECT_EQ(Tween::Complete(t), 2);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(t.Position(), Vec3(4, 0, 0));
    EXPECT_EQ(t.LocalScale(), Vec3(3, 3, 3));
    // 200 more frames pass the move's natural end at 3 s, where a tween left in place would
    // complete a second time.
    Frames(200);
    EXPECT_EQ(done, 2);
}

TEST_F(TweenTest, DestroyedTargetDropsItsTweensAndCallbacks) {
    Transform& t = Make();
    GameObject* linked = engine.CreateObject("linked");
    int callbacks = 0;
    float value = 0;
    Tween::Move(t, {1, 0, 0}, 0.5f).OnUpdate([&] { ++callbacks; }).OnComplete([&] { ++callbacks; });
    // This tween works on a plain float, so only SetTarget ties it to the object and lets it go
    // when the object is destroyed.
    Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f)
        .SetTarget(*linked)
        .OnComplete([&] { ++callbacks; });
    Frames(5);
    engine.Destroy(&t.GetGameObject());
    engine.Destroy(linked);
    Frames(1);  // destroyed at the end of this frame
    // The tweens may still have run in the frame that destroyed their targets, so the counter is
    // cleared and the value is read only now.
    callbacks = 0;
    const float held = value;
    Frames(60);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(value, held);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, CallbacksMayKillTheirOwnTweenStartNewOnesAndKillOthers) {
    float started = 0;
    int ownDone = 0, otherCalls = 0, startedDone = 0;
    // Declared before the tweens because the callbacks capture them by reference and use them on
    // frame 10, after they have been assigned.
    TweenHandle other;
    TweenHandle fresh;
    TweenHandle self;
    self = Tween::Wait(1)
               .OnUpdate([&] {
                   // Acts on one known frame. This tween was made before the other and updates
                   // first, so killing the other here comes ahead of its turn.
                   if (engine.GetTime().frameCount != 10) return;
                   self.Kill();
                   other.Kill();
                   fresh =
                       Tween::To([&] { return started; }, [&](float v) { started = v; }, 1.0f, 2 * DT)
                           .SetEase(Ease::Linear)
                           .OnComplete([&] { startedDone = static_cast<int>(engine.GetTime().frameCount); });
               })
               .OnComplete([&] { ++ownDone; });
    other = Tween::Wait(1).OnUpdate([&] { ++otherCalls; }).OnComplete([&] { ++otherCalls; });
    Frames(9);
    // Drops the nine updates before frame 10, leaving only calls that come after the kill.
    otherCalls = 0;
    Frames(1);
    EXPECT_EQ(started, 0) << "a tween made inside the tween update waits for the next frame";
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_EQ(otherCalls, 0) << "killed before its turn in the same update";
    Frames(1);
    EXPECT_NEAR(started, 0.5f, 1e-5f);
    Frames(100);
    // Made on frame 10, the tween first moves on frame 11 and its two steps end on frame 12.
    EXPECT_EQ(startedDone, 12);
    EXPECT_EQ(ownDone, 0);
    EXPECT_EQ(otherCalls, 0);
}

TEST_F(TweenTest, CompletionChainsAndSelfCompletionAreSafe) {
    Transform& t = Make();
    std::vector<int64_t> legs;
    Tween::Move(t, {1, 0, 0}, 0.1f).OnComplete([&] {
        legs.push_back(engine.GetTime().frameCount);
        Tween::Move(t, {0, 0, 0}, 0.1f).OnComplete([&] { legs.push_back(engine.GetTime().frameCount); });
        // The second leg starts and is completed inside the first leg's callback, so both legs
        // record frame 6, which is 0.1 s. The count of 1 shows that the first leg is no longer
        // among the tweens to complete.
        EXPECT_EQ(Tween::Complete(t), 1) << "the new leg can be completed from its parent's callback";
    });
    TweenHandle self;
    int selfDone = 0;
    // Completing from its own update callback must also stop the running update from completing
    // the tween again, so the count stays at 1.
    self = Tween::Wait(1).OnUpdate([&] { self.Complete(); }).OnComplete([&] { ++selfDone; });
    Frames(20);
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(legs[0], 6);
    EXPECT_EQ(legs[1], 6);
    EXPECT_EQ(t.Position(), Vec3(0, 0, 0));
    EXPECT_EQ(selfDone, 1);
}

TEST_F(TweenTest, SetterThatGrowsThePoolKeepsRunningOnItsOwnRecord) {
    // The setter lives inside its tween's record: starting thousands of tweens from it must not
    // move the record (or the ones the update walks next) under the running call.
    constexpr int STARTS = 3000;  // past a few chunks of the pool
    struct Seen {
        float value = 0;
        int calls = 0;
    };
    // The second record belongs to the tween made just after the first, which the update visits
    // once the pool has grown.
    Seen seen, next;
    float sink = 0;
    Tween::To(
        [] { return 0.0f; },
        [s = &seen, k = &sink](float x) {
            if (s->calls++ == 0)
                for (int i = 0; i < STARTS; ++i)
                    Tween::To([] { return 0.0f; }, [k](float y) { *k = y; }, 1.0f, 1).SetEase(Ease::Linear);
            s->value = x;  // reads this closure's captures after the pool grew
        },
        1.0f, 1)
        .SetEase(Ease::Linear);
    Tween::To([] { return 0.0f; },
              [n = &next](float x) {
                  ++n->calls;
                  n->value = x;
              },
              1.0f, 1)
        .SetEase(Ease::Linear);
    Frames(1);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_NEAR(seen.value, DT, 1e-6f);
    EXPECT_EQ(next.calls, 1) << "the walk went on to the next record";
    EXPECT_NEAR(next.value, DT, 1e-6f);
    EXPECT_EQ(Tween::ActiveCount(), STARTS + 2);
    Frames(1);
    EXPECT_EQ(seen.calls, 2);
    // All the new tweens write the same value, so whichever writes last leaves one step, DT. Had
    // they also moved on the frame they were made, it would be 2 * DT.
    EXPECT_NEAR(sink, DT, 1e-6f) << "the tweens started from the setter move from the next frame";
}

TEST_F(TweenTest, StaleHandleDoesNothingToTheTweenThatReusedItsSlot) {
    int newDone = 0;
    TweenHandle old = Tween::Wait(0.1f);
    // The wait ends on frame 6, so after ten frames its slot is free for the next tween.
    Frames(10);
    EXPECT_FALSE(old.IsActive());
    TweenHandle fresh = Tween::Wait(0.5f).OnComplete([&] { ++newDone; });
    ASSERT_EQ(fresh.Slot(), old.Slot()) << "the slot is recycled";
    // Both handles now name the same slot, so the slot number alone cannot decide whether a handle
    // is current. A call that got through would kill the new tween, delay it, or add 100 to the
    // count.
    old.Kill();
    old.SetDelay(5).SetLoops(-1).OnComplete([&] { newDone += 100; });
    old.Complete();
    EXPECT_TRUE(fresh.IsActive());
    Frames(30);
    EXPECT_EQ(newDone, 1);
}

// --- Shakes ----------------------------------------------------------------------------------

std::vector<Vec3> RecordShake(uint64_t seed, bool rotation) {
    Engine engine;
    // Seeded before the shake starts, so the same seed gives the same path whatever random numbers
    // were drawn before.
    Random::InitState(seed);
    Transform& t = engine.CreateObject("shaker")->GetTransform();
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalEulerAngles({10, 20, 30});
    if (rotation)
        Tween::ShakeRotation(t, 1, 20, 10, 90, true);
    else
        Tween::ShakePosition(t, 1, Vec3{0.5f, 1, 0}, 10, 90, true);
    std::vector<Vec3> path;
    // The shake lasts 60 frames; the extra ten make the last entry the pose at rest.
    for (int i = 0; i < 70; ++i) {
        engine.Step(DT);
        path.push_back(rotation ? t.LocalEulerAngles() : t.LocalPosition());
    }
    return path;
}

TEST_F(TweenTest, ShakesRepeatWithTheSeedStayInStrengthAndEndAtRest) {
    for (bool rotation : {false, true}) {
        SCOPED_TRACE(rotation ? "rotation" : "position");
        const std::vector<Vec3> a = RecordShake(42, rotation);
        EXPECT_EQ(a, RecordShake(42, rotation));
        EXPECT_NE(a, RecordShake(43, rotation));
        if (rotation) {
            // Compared as rotations with a tolerance, since reading Euler angles back from a
            // rotation may round them; the position must return exactly.
            ExpectSameRotation(QuatFromEuler(a.back()), QuatFromEuler({10, 20, 30}));
        } else {
            EXPECT_EQ(a.back(), Vec3(1, 2, 3));
            // Strength is a limit for each axis around the rest position (1, 2, 3): x stays within
            // 0.5 of 1 and y within 1 of 2.
            for (const Vec3& p : a) {
                EXPECT_LE(std::abs(p.x - 1), 0.5f + 1e-5f);
                EXPECT_LE(std::abs(p.y - 2), 1 + 1e-5f);
                EXPECT_EQ(p.z, 3) << "no strength on z";
            }
        }
        const Vec3 moved = a[20];
        EXPECT_NE(moved, a.back()) << "it does shake";
    }
}

TEST_F(TweenTest, EndlessShakeThroughCompletionRestartsUntilKilled) {
    Transform& t = Make();
    int shakes = 0;
    // The callback calls this function object by reference, so it has to outlive the shakes that
    // it starts.
    std::function<void()> shakeForever = [&] {
        ++shakes;
        Tween::ShakePosition(t, 0.25f, 1.0f).OnComplete([&] { shakeForever(); });
    };
    shakeForever();
    Frames(60);
    // Each shake takes 15 frames, so completions on frames 15, 30, 45 and 60 start four more after
    // the first. The fifth is the one killed below.
    EXPECT_EQ(shakes, 5);
    EXPECT_EQ(Tween::Kill(t.GetGameObject()), 1);
    Frames(60);
    EXPECT_EQ(shakes, 5);
}

// --- Storage ---------------------------------------------------------------------------------

TEST_F(TweenTest, ReservedPoolServesStartsAndKillsWithoutGrowing) {
    TweenManager& m = TweenManager::Of(engine);
    m.Reserve(64);
    std::vector<TweenHandle> handles;
    for (int round = 0; round < 3; ++round) {
        // Each round fills all 64 reserved slots, so the later rounds fit only if killed tweens
        // give their slots back.
        for (int i = 0; i < 64; ++i) handles.push_back(Tween::Wait(1).SetId(i));
        EXPECT_EQ(m.ActiveCount(), 64);
        EXPECT_EQ(Tween::KillId(3), 1);
        Tween::KillAll();
        EXPECT_EQ(m.ActiveCount(), 0);
    }
    EXPECT_EQ(m.Capacity(), 64u);
    // The list holds 192 handles for 64 slots; those of earlier rounds must stay dead although
    // their slots were used again.
    for (const TweenHandle& h : handles) EXPECT_FALSE(h.IsActive());
}

}  // namespace
}  // namespace tb
