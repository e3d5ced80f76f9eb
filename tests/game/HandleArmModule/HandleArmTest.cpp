/*
 * Checks the handle arm of a slot in the shared toy world: reaching out, coming back, carrying a
 * toy and moving with a zero duration. The tests start a move, step simulated time, then compare
 * the connector with its expected place, count callbacks or read the animator's triggers. The
 * waits rely on one move taking about half a second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ToyModule/ToyWorld.h"
#include "platform/core/Log.h"

namespace Toybelt {
namespace {

using test::ToyWorld;

struct HandleArmTest : ToyWorld {
    HandleArm* arm = nullptr;
    tb::Transform* connector = nullptr;
    // SetUp asserts this position, so a changed world layout fails there and not as a puzzling
    // distance in a test.
    const tb::Vec3 rest{0, 2, 7};

    void SetUp() override {
        ToyWorld::SetUp();
        ToySlotHandler* slots = MakeSlots(1);
        arm = SlotAt(slots, 0)->handleArm.Get();
        connector = arm->connector.Get();
        ASSERT_EQ(connector->Position(), rest);
    }
    float Away() const { return glm::distance(connector->Position(), rest); }
};

TEST_F(HandleArmTest, MoveToStartsFromRestEvenWhenTheConnectorIsAway) {
    connector->SetPosition({9, 9, 9});
    connector->SetLocalEulerAngles({0, 45, 0});
    int done = 0;
    arm->MoveTo({0, 2, 9}, [&] { ++done; });
    EXPECT_EQ(connector->Position(), rest) << "snapped back first";
    EXPECT_NEAR(connector->LocalEulerAngles().y, 0, 0.01f);
    Seconds(0.25f);
    // Halfway through the time the connector must be well on its way from z 7 to z 9, but not
    // there yet.
    EXPECT_GT(connector->Position().z, 7.5f);
    EXPECT_LT(connector->Position().z, 9);
    Seconds(0.26f);
    EXPECT_EQ(connector->Position(), tb::Vec3(0, 2, 9));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(arm->animator->TriggerHistory(), (std::vector<std::string>{"Grab"}));
}

TEST_F(HandleArmTest, MoveBackReturnsToRestKeepingTheRotation) {
    arm->MoveTo({0, 2, 9});
    Seconds(0.6f);
    // Turned only after the reach, so a MoveBack that reset the rotation would be noticed.
    connector->SetLocalEulerAngles({0, 0, 30});
    int done = 0;
    arm->MoveBack([&] { ++done; });
    Seconds(0.6f);
    EXPECT_LT(Away(), 1e-5f);
    EXPECT_NEAR(connector->LocalEulerAngles().z, 30, 0.01f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(arm->animator->TriggerHistory(), (std::vector<std::string>{"Grab", "GrabRevert"}));
}

TEST_F(HandleArmTest, GrabPullRidesTheObjectBackAndReleaseLetsItGo) {
    Toy* toy = ReadyToy("Toy", Template::ColorType::Red, {ToyPartType::Head}, {}, {0, 2, 9});
    int done = 0;
    arm->GrabPull(toy, [&] { ++done; });
    // Long enough for the reach alone: the toy is held, but the callback waits for the return,
    // which takes the second 0.51 s.
    Seconds(0.51f);
    EXPECT_EQ(arm->ObjectOnHold(), toy);
    EXPECT_EQ(toy->GetTransform().Parent(), connector);
    EXPECT_EQ(done, 0);
    Seconds(0.51f);
    EXPECT_EQ(done, 1) << "called once the arm is back";
    EXPECT_NEAR(glm::distance(toy->GetTransform().Position(), rest), 0, 1e-4f);
    arm->ReleaseObject();
    EXPECT_EQ(toy->GetTransform().Parent(), nullptr);
    EXPECT_EQ(arm->ObjectOnHold(), nullptr);
    arm->ReleaseObject();  // nothing held: nothing happens
}

TEST_F(HandleArmTest, ANonPositiveDurationIsReportedAndMovesAtOnce) {
    tb::LogCapture log;
    HandleArmData data;
    data.moveDuration = 0;
    arm->Init(data);
    EXPECT_EQ(log.Count(tb::LogLevel::Warning, "moveDuration must be above 0"), 1);
    EXPECT_FLOAT_EQ(arm->animator->speed, 1);
    arm->MoveTo({0, 2, 9});
    // A single frame is enough to arrive when the duration is zero.
    Frames(1);
    EXPECT_EQ(connector->Position(), tb::Vec3(0, 2, 9));
}

}  // namespace
}  // namespace Toybelt
