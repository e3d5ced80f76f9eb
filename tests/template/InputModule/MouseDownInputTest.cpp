/*
 * Checks taps on colliders and the two overlap queries used for placing things. Taps go through
 * the engine's tap service as rays, either at once or queued for the next step, and end at the
 * subscribers of a MouseDownInput on the object that was hit. The overlap tests place boxes at
 * known distances and ask whether a probe box is blocked, or whether two bounds meet. Channels are
 * cleared around each test because they are static.
 */
#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Taps.h"
#include "platform/scene/EngineApi.h"
#include "template/Events/Events.h"
#include "template/InputModule/MouseDownInput.h"

namespace Template {
namespace {

struct Listener : BaseMono {
    int taps = 0;
    void Tapped() { ++taps; }
};

struct MouseDownInputTest : testing::Test {
    tb::Engine engine;
    void SetUp() override { ClearTemplateChannels(); }
    void TearDown() override { ClearTemplateChannels(); }

    // The tag decides the role in the overlap tests: a box tagged "InputBlock" never blocks a
    // probe, an untagged one does. The engine owns the object, so the returned pointer lasts as
    // long as that object.
    tb::BoxCollider* Box(const char* name, tb::Vec3 position, tb::Vec3 size, const char* tag = "Untagged") {
        tb::GameObject* o = engine.CreateObject(name);
        o->tag = tag;
        o->GetTransform().SetPosition(position);
        auto* c = o->AddComponent<tb::BoxCollider>();
        c->size = size;
        return c;
    }
};

TEST_F(MouseDownInputTest, ATapThroughTheEngineRunsMouseDownWhileActive) {
    tb::BoxCollider* body = Box("Body", {0, 0, 0}, {1, 1, 1});
    auto* input = body->GetGameObject().AddComponent<MouseDownInput>();
    auto* listener = body->GetGameObject().AddComponent<Listener>();
    input->MouseDown.Subscribe(listener, &Listener::Tapped);
    tb::Taps& taps = engine.Service<tb::Taps>();
    // The ray starts at y = 5 and points down, meeting the box at its top, y = 0.5. TapNow runs
    // the handlers before it returns, with no frame stepped.
    EXPECT_TRUE(taps.TapNow({0, 5, 0}, {0, -1, 0}));
    EXPECT_EQ(listener->taps, 1);
    // The collider is still there to be hit; just the MouseDown call is held back.
    input->isActive = false;
    taps.TapNow({0, 5, 0}, {0, -1, 0});
    EXPECT_EQ(listener->taps, 1);
    input->isActive = true;
    taps.QueueTap({0, 5, 0}, {0, -1, 0});
    engine.Step(1.0f / 60);
    EXPECT_EQ(listener->taps, 2) << "a queued tap arrives in the next frame's input phase";
    input->MouseDown.Clear();
    taps.TapNow({0, 5, 0}, {0, -1, 0});  // no subscriber: nothing to run
}

TEST_F(MouseDownInputTest, OnlyCollidersWithoutTheProbeTagBlock) {
    tb::BoxCollider* probe = Box("Probe", {0, 0, 0}, {1, 1, 1}, "InputBlock");
    EXPECT_FALSE(PhysicsUtility::IsColliderOverlappingOthers(*probe, probe->GetTransform()))
        << "finds only itself";
    // The centres are 0.6 apart and the half sizes add up to 1, so the boxes do overlap; the tag
    // alone keeps this one from blocking.
    Box("OtherProbe", {0.6f, 0, 0}, {1, 1, 1}, "InputBlock");
    EXPECT_FALSE(PhysicsUtility::IsColliderOverlappingOthers(*probe, probe->GetTransform()));
    // The toy reaches from z = 0.35 to 0.85, into the probe's edge at 0.5. Moved to z = 3 it
    // starts at 2.75 and is clear.
    tb::BoxCollider* toy = Box("Toy", {0, 0, 0.6f}, {0.5f, 0.5f, 0.5f});
    EXPECT_TRUE(PhysicsUtility::IsColliderOverlappingOthers(*probe, probe->GetTransform()));
    toy->GetTransform().SetPosition({0, 0, 3});
    EXPECT_FALSE(PhysicsUtility::IsColliderOverlappingOthers(*probe, probe->GetTransform()));
}

TEST_F(MouseDownInputTest, TheProbeBoxIgnoresScaleAndCentreOffset) {
    tb::BoxCollider* probe = Box("Probe", {0, 0, 0}, {1, 1, 1}, "InputBlock");
    probe->GetTransform().SetLocalScale({4, 4, 4});
    probe->center = {0, 0, 3};
    // This box spans z from 1.1 to 1.3. The probe's unscaled box ends at 0.5 and misses it,
    // whereas a box scaled by 4 would reach 2 and hit.
    tb::BoxCollider* other = Box("Other", {0, 0, 1.2f}, {0.2f, 0.2f, 0.2f});
    EXPECT_FALSE(PhysicsUtility::IsColliderOverlappingOthers(*probe, probe->GetTransform()))
        << "the box is the collider's own size at the transform's position";
    // Now it spans 0.45 to 0.65 and cuts into the unscaled box.
    other->GetTransform().SetPosition({0, 0, 0.55f});
    EXPECT_TRUE(PhysicsUtility::IsColliderOverlappingOthers(*probe, probe->GetTransform()));
}

TEST_F(MouseDownInputTest, BoundsThatTouchIntersect) {
    tb::BoxCollider* a = Box("A", {0, 0, 0}, {1, 1, 1});
    // The faces meet exactly at x = 0.5, which counts as intersecting; a gap of 0.01 does not.
    tb::BoxCollider* b = Box("B", {1, 0, 0}, {1, 1, 1});
    EXPECT_TRUE(PhysicsUtility::AreCollidersIntersect(*a, *b));
    b->GetTransform().SetPosition({1.01f, 0, 0});
    EXPECT_FALSE(PhysicsUtility::AreCollidersIntersect(*a, *b));
    // Here the boxes overlap in x and y and only touch in z, at 0.5.
    b->GetTransform().SetPosition({0.5f, 0.5f, 1.0f});
    EXPECT_TRUE(PhysicsUtility::AreCollidersIntersect(*a, *b));
}

}  // namespace
}  // namespace Template
