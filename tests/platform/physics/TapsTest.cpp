/*
 * Checks how taps become rays and reach the handlers on the object hit, either at once or queued
 * until the next engine step. Recorder components write their taps and updates into one shared
 * log, so a test can compare both who was tapped and when. The fixture owns that log and publishes
 * it through a global pointer for the length of a test. Handlers that queue, deactivate or destroy
 * during delivery are covered too, as are the service's filter settings and taps given in screen
 * coordinates.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestUtil.h"
#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/physics/Taps.h"
#include "platform/scene/Transform.h"

namespace tb {
namespace {

using test::MakeBox;

// Points at the running fixture's log between SetUp and TearDown and is null otherwise. The
// fixture's engine is destroyed after TearDown, so recorders must not log from destruction
// callbacks.
std::vector<std::string>* g_log = nullptr;

class TapRecorder : public Component, public IPointerDownHandler {
public:
    std::string label;
    std::function<void()> onTap;
    void OnPointerDown() override {
        // Logged before the callback runs, so the entry is there even if the callback deactivates
        // this object.
        g_log->push_back(label + ":tap");
        if (onTap) onTap();
    }

protected:
    // Shares the log with taps, which is what lets a test see that a tap came before the frame's
    // update.
    void Update() override { g_log->push_back(label + ":Update"); }
};

class TapsTest : public testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
    TapRecorder* AddRecorder(Collider& collider, const std::string& label) {
        auto* r = collider.GetGameObject().AddComponent<TapRecorder>();
        r->label = label;
        return r;
    }
    // For tests that step the engine, where ":Update" entries would otherwise mix with the taps.
    std::vector<std::string> TapsOnly() const {
        std::vector<std::string> taps;
        for (const std::string& entry : log)
            if (entry.ends_with(":tap")) taps.push_back(entry);
        return taps;
    }
    Engine engine;
    std::vector<std::string> log;
};

// Handlers on one object run in the order they were added; a disabled one is skipped, and the
// object behind gets nothing.
TEST_F(TapsTest, FirstHitObjectGetsTheTapOnEveryHandler) {
    BoxCollider* near = MakeBox(engine, "near", Vec3(0, 0, 5));
    BoxCollider* far = MakeBox(engine, "far", Vec3(0, 0, 10));
    AddRecorder(*near, "near1");
    AddRecorder(*near, "near2");
    AddRecorder(*near, "near3")->SetEnabled(false);
    AddRecorder(*far, "far");

    EXPECT_TRUE(engine.Service<Taps>().TapNow(Vec3(0), VEC3_FORWARD));
    EXPECT_EQ(log, (std::vector<std::string>{"near1:tap", "near2:tap"}));
}

// The return value tells whether a collider took the tap, not whether a handler ran: the plain box
// gives true with an empty log. Disabling its collider opens the way to the box behind.
TEST_F(TapsTest, MissOrObjectWithoutHandlersDeliversNothing) {
    BoxCollider* plain = MakeBox(engine, "plain", Vec3(0, 0, 5));
    AddRecorder(*MakeBox(engine, "behind", Vec3(0, 0, 10)), "behind");
    Taps& taps = engine.Service<Taps>();
    EXPECT_FALSE(taps.TapNow(Vec3(0), VEC3_UP));
    EXPECT_TRUE(taps.TapNow(Vec3(0), VEC3_FORWARD)) << "the plain box takes the tap";
    EXPECT_TRUE(log.empty());
    plain->SetEnabled(false);
    EXPECT_TRUE(taps.TapNow(Vec3(0), VEC3_FORWARD));
    EXPECT_EQ(log, (std::vector<std::string>{"behind:tap"}));
}

TEST_F(TapsTest, TriggersWithoutTapHandlersLetTheTapThrough) {
    // A toy's way-out probe (a trigger) sits in front of its lower half.
    BoxCollider* probe = MakeBox(engine, "probe", Vec3(0, 0, 5));
    probe->isTrigger = true;
    AddRecorder(*MakeBox(engine, "toy", Vec3(0, 0, 10)), "toy");
    Taps& taps = engine.Service<Taps>();
    EXPECT_TRUE(taps.TapNow(Vec3(0), VEC3_FORWARD));
    EXPECT_EQ(TapsOnly(), (std::vector<std::string>{"toy:tap"}));

    // Same ray as before; the probe's new handler is the sole difference, and it is what turns the
    // trigger from see-through into a target.
    log.clear();
    AddRecorder(*probe, "probe");
    EXPECT_TRUE(taps.TapNow(Vec3(0), VEC3_FORWARD));
    EXPECT_EQ(TapsOnly(), (std::vector<std::string>{"probe:tap"}))
        << "a trigger that handles taps takes them";

    log.clear();
    // Placed at x 5, out of line with the probe and the toy, so that nothing lies behind it to
    // take the tap.
    BoxCollider* lone = MakeBox(engine, "lone", Vec3(5, 0, 5));
    lone->isTrigger = true;
    EXPECT_FALSE(taps.TapNow(Vec3(5, 0, 0), VEC3_FORWARD)) << "a trigger alone is no hit for a tap";
    EXPECT_TRUE(log.empty());
}

TEST_F(TapsTest, QueuedTapArrivesInTheInputPhaseOfTheNextStep) {
    BoxCollider* box = MakeBox(engine, "box", Vec3(0, 0, 5));
    AddRecorder(*box, "box");
    // Gets the recorder's first frame over with, so the log below holds just what the tested step
    // adds.
    engine.Step(0.016f);  // started
    log.clear();

    Taps& taps = engine.Service<Taps>();
    taps.QueueTap(Vec3(0), VEC3_FORWARD);
    // Starts one unit further back but hits the same box. Both entries read alike, so the log
    // proves that two taps arrived, not their order.
    taps.QueueTap(Vec3(0, 0, -1), VEC3_FORWARD);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(taps.QueuedCount(), 2u);
    engine.Step(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"box:tap", "box:tap", "box:Update"}));
    EXPECT_EQ(taps.QueuedCount(), 0u);
    log.clear();
    engine.Step(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"box:Update"})) << "each tap is delivered once";
}

// Delivery must not pick up taps added while it runs; otherwise a handler that queues on each tap
// would keep a single step going forever.
TEST_F(TapsTest, TapQueuedByAHandlerWaitsForTheNextFrame) {
    BoxCollider* box = MakeBox(engine, "box", Vec3(0, 0, 5));
    Taps& taps = engine.Service<Taps>();
    int taken = 0;
    AddRecorder(*box, "box")->onTap = [&] {
        // Queues again on the first tap only, so the count settles at 2.
        if (++taken == 1) taps.QueueTap(Vec3(0), VEC3_FORWARD);
    };
    taps.QueueTap(Vec3(0), VEC3_FORWARD);
    engine.Step(0.016f);
    EXPECT_EQ(taken, 1);
    engine.Step(0.016f);
    EXPECT_EQ(taken, 2);
}

// Whether the object is still active has to be checked before each handler, not once per tap.
TEST_F(TapsTest, HandlerThatDeactivatesItsObjectStopsTheRest) {
    BoxCollider* box = MakeBox(engine, "box", Vec3(0, 0, 5));
    AddRecorder(*box, "first")->onTap = [&] { box->GetGameObject().SetActive(false); };
    AddRecorder(*box, "second");
    engine.Service<Taps>().TapNow(Vec3(0), VEC3_FORWARD);
    EXPECT_EQ(log, (std::vector<std::string>{"first:tap"}));
}

TEST_F(TapsTest, HandlerThatDestroysTheOthersImmediatelyIsSafe) {
    BoxCollider* box = MakeBox(engine, "box", Vec3(0, 0, 5));
    TapRecorder* second = nullptr;
    // Captures `second` by reference: it is still null here and is filled in below, before the tap
    // runs the callback.
    AddRecorder(*box, "first")->onTap = [&] { engine.DestroyImmediate(second); };
    second = AddRecorder(*box, "second");
    engine.Service<Taps>().TapNow(Vec3(0), VEC3_FORWARD);
    EXPECT_EQ(log, (std::vector<std::string>{"first:tap"}));
}

// The settings build on one another. With the defaults the trigger takes the tap; with triggers
// ignored it is "ui"; with layer 5 masked out it is "toy"; and a limit of 8 falls short of the
// toy's front at 8.5.
TEST_F(TapsTest, LayerMaskAndTriggerSettingChooseWhatTakesTaps) {
    BoxCollider* trigger = MakeBox(engine, "trigger", Vec3(0, 0, 3));
    trigger->isTrigger = true;
    AddRecorder(*trigger, "trigger");
    BoxCollider* ui = MakeBox(engine, "ui", Vec3(0, 0, 6));
    ui->GetGameObject().layer = 5;
    AddRecorder(*ui, "ui");
    AddRecorder(*MakeBox(engine, "toy", Vec3(0, 0, 9)), "toy");

    Taps& taps = engine.Service<Taps>();
    taps.TapNow(Vec3(0), VEC3_FORWARD);
    taps.triggers = QueryTriggers::Ignore;
    taps.TapNow(Vec3(0), VEC3_FORWARD);
    taps.layerMask = ~LayerBit(5);
    taps.TapNow(Vec3(0), VEC3_FORWARD);
    taps.maxDistance = 8;
    EXPECT_FALSE(taps.TapNow(Vec3(0), VEC3_FORWARD));
    EXPECT_EQ(log, (std::vector<std::string>{"trigger:tap", "ui:tap", "toy:tap"}));
}

// A queued screen tap keeps the screen position, and the ray is made from the camera's pose at
// delivery. Turned 45 degrees, the middle of the screen looks along (1, 0, 1) and meets "right" at
// (5, 0, 5); a ray made when queuing would have hit "ahead".
TEST_F(TapsTest, ScreenTapGoesThroughTheMainCameraWhenDelivered) {
    GameObject* cameraObject = engine.CreateObject("camera");
    cameraObject->tag = Camera::MAIN_CAMERA_TAG;
    cameraObject->AddComponent<Camera>();
    AddRecorder(*MakeBox(engine, "ahead", Vec3(0, 0, 5)), "ahead");
    AddRecorder(*MakeBox(engine, "right", Vec3(5, 0, 5)), "right");
    const Vec2 middle(static_cast<float>(Screen::Width()) / 2, static_cast<float>(Screen::Height()) / 2);

    Taps& taps = engine.Service<Taps>();
    taps.QueueTapAtScreen(middle);
    cameraObject->GetTransform().SetEulerAngles(Vec3(0, 45, 0));  // turned towards "right" before delivery
    engine.Step(0.016f);
    // The camera is still turned 45 degrees at this point.
    EXPECT_FALSE(taps.TapNowAtScreen(Vec2(0, 0))) << "the corner ray passes both boxes";
    cameraObject->GetTransform().SetEulerAngles(Vec3(0));
    EXPECT_TRUE(taps.TapNowAtScreen(middle));
    EXPECT_EQ(TapsOnly(), (std::vector<std::string>{"right:tap", "ahead:tap"}));
}

TEST_F(TapsTest, ScreenTapWithoutACameraIsDroppedWithAWarning) {
    AddRecorder(*MakeBox(engine, "ahead", Vec3(0, 0, 5)), "ahead");
    LogCapture capture;
    Taps& taps = engine.Service<Taps>();
    EXPECT_FALSE(taps.TapNowAtScreen(Vec2(540, 960)));
    taps.QueueTapAtScreen(Vec2(540, 960));
    engine.Step(0.016f);
    EXPECT_TRUE(TapsOnly().empty());
    // One warning from the immediate tap and one from the queued tap, given when the step delivers
    // it.
    EXPECT_EQ(capture.Count(LogLevel::Warning, "no main camera"), 2);
}

}  // namespace
}  // namespace tb
