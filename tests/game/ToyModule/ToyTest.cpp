/*
 * Checks a single toy up to its completion: starting with the parts of its template, the tray
 * under it, taps that are blocked, refused or taken, the jump into a slot, parts added there and
 * the swap for the one-piece model. The fixture writes toy events into a list in the order they
 * are raised, so tests can compare whole sequences. A toy from MakeToy() needs Init and one frame
 * before it hears taps; one from ReadyToy() can be tapped at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ToyModule/ToyWorld.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"

namespace Toybelt {
namespace {

using Template::ColorType;
using test::ToyWorld;

struct ToyTest : ToyWorld {
    std::vector<std::string> events;
    // Kept apart from the events because the two differ: a blocked tap raises both
    // OnToyInputBlocked and OnToyRefused, a tap with all slots full only the refusal.
    std::vector<std::string> refusals;

    void SetUp() override {
        ToyWorld::SetUp();
        ToyEvents::OnToyInputBlocked.Subscribe(
            1, [this](Toy* t) { events.push_back("blocked " + t->GetName()); });
        ToyEvents::OnToyTransferDone.Subscribe(1, [this](Toy* t, ToySlot* s) {
            events.push_back("arrived " + t->GetName() + " " + s->GetName());
        });
        ToyEvents::OnPartConnected.Subscribe(
            1, [this](ToyPart* p, ConnectionPoint*) { events.push_back("connected " + p->GetName()); });
        ToyEvents::OnToyCompleted.Subscribe(
            1, [this](Toy* t) { events.push_back("completed " + t->GetName()); });
        ToyEvents::OnToyRefused.Subscribe(
            1, [this](Toy* t, std::string why) { refusals.push_back(t->GetName() + ": " + why); });
    }
    void CountHandled(Toy* toy, int* handled) {
        // The counter's address serves as the subscriber key, so different counters do not replace
        // each other. The counter must live as long as the toy can still raise the event.
        toy->OnInputHandled.Subscribe(reinterpret_cast<uintptr_t>(handled), [handled] { ++*handled; });
    }
    // Looks only at tweens on gfxMain; a tween on the toy's own transform is not taken for a
    // shake.
    static bool Shaking(const Toy* toy) { return tb::Tween::IsTweening(*toy->gfxMain.Get()); }
    // True from the tap on, not only after arrival: the slot's reference and the parent are both
    // set before the jump ends.
    static bool Slotted(const Toy* toy, const ToySlot* slot) {
        return slot->currentObject.Get() == toy && toy->GetTransform().Parent() == slot->objectHolder.Get();
    }
};

TEST_F(ToyTest, InitAttachesTheTemplatesPartsAndTakesTapsOneFrameLater) {
    ToySlotHandler* slots = MakeSlots(1);
    Toy* toy =
        MakeToy("Toy", ColorType::Blue, {ToyPartType::Head, ToyPartType::LeftArm}, {ToyPartType::LeftArm});
    toy->Init();
    // The toy needs a head and an arm but has only the arm, so one connection is reported and no
    // completion.
    EXPECT_EQ(events, (std::vector<std::string>{"connected PartLeftArm"}));
    EXPECT_EQ(toy->colorComponent->currentColor, ColorType::Blue);
    EXPECT_EQ(toy->InputCount(), 0u);
    EXPECT_EQ(toy->Tray(), nullptr);
    Tap(toy);
    EXPECT_FALSE(slots->AreSlotsFull()) << "no sensors yet: the tap is not heard";
    Frames(1);
    EXPECT_EQ(toy->InputCount(), 1u);
    ASSERT_NE(toy->Tray(), nullptr);
}

TEST_F(ToyTest, TheTraySitsUnderTheToyFurtherAheadOnceTheHeadIsOn) {
    struct Case {
        std::vector<ToyPartType> attached;
        float ahead;  // trayOffsetZ2 = 0.8 with a head, trayOffsetZ1 = 0.5 without
    };
    for (const Case& c : {Case{{}, 0.5f}, Case{{ToyPartType::Head}, 0.8f}}) {
        Toy* toy = MakeToy("Toy", ColorType::Green, {ToyPartType::Head, ToyPartType::RightLeg}, c.attached,
                           {1, 2, 3});
        // Turned so that an offset along the toy's own forward axis shows up in x. An offset along
        // world z would land elsewhere and fail.
        toy->GetTransform().SetEulerAngles({0, 90, 0});  // facing +X
        toy->Init();
        Frames(1);
        tb::GameObject* tray = toy->Tray();
        ASSERT_NE(tray, nullptr);
        const tb::Vec3 p = tray->GetTransform().Position();
        // For the toy at (1, 2, 3) the tray belongs at (1.5, 1, 3) without a head and at (1.8, 1,
        // 3) with one.
        EXPECT_NEAR(glm::distance(p, tb::Vec3(1 + c.ahead, 2 - 1, 3)), 0, 1e-4f);
        EXPECT_EQ(tray->GetTransform().Parent(), toy->gfxMain.Get());
        EXPECT_NEAR(tray->GetTransform().LossyScale().x, 0.9f, 1e-5f);
        EXPECT_LT(tb::AngleBetween(tray->GetTransform().Rotation(), toy->GetTransform().Rotation()), 0.01f);
        EXPECT_EQ(tray->GetComponent<Template::ColorComponent>()->currentColor, ColorType::Green);
    }
}

TEST_F(ToyTest, ABlockedTapShakesAndPausesTapsForAFifthOfASecond) {
    ToySlotHandler* slots = MakeSlots(2);
    Toy* toy = ReadyToy("Toy", ColorType::Red, {ToyPartType::Head});
    int handled = 0;
    CountHandled(toy, &handled);
    tb::GameObject* blocker = BlockWayOf(toy);
    Tap(toy);
    EXPECT_EQ(events, (std::vector<std::string>{"blocked Toy"}));
    EXPECT_EQ(refusals, (std::vector<std::string>{"Toy: blocked"}));
    EXPECT_TRUE(Shaking(toy));
    EXPECT_EQ(handled, 0) << "a refused tap is not handled";
    EXPECT_FALSE(toy->IsInputEnabled());

    Seconds(0.1f);
    // With the obstacle gone, only the pause can still keep the next tap from working.
    engine.Destroy(blocker);
    Frames(1);
    Tap(toy);
    EXPECT_EQ(events.size(), 1u) << "a tap during the pause does nothing at all";
    EXPECT_TRUE(slots->AreSlotsEmpty());
    EXPECT_EQ(handled, 0);

    // Together with the first 0.1 s and the single frame this is just past the pause of 0.2 s.
    Seconds(0.1f);
    Tap(toy);
    EXPECT_TRUE(Slotted(toy, SlotAt(slots, 0))) << "after the pause the way is tested again";
    EXPECT_EQ(handled, 1);
}

TEST_F(ToyTest, AProbeThatMeetsOnlyOtherProbesDoesNotBlock) {
    ToySlotHandler* slots = MakeSlots(1);
    Toy* front = ReadyToy("Front", ColorType::Red, {ToyPartType::Head}, {}, {0, 0, 0});
    ReadyToy("Side", ColorType::Red, {ToyPartType::Head}, {}, {0.5f, 0, 0});  // its probe overlaps Front's
    Tap(front);
    EXPECT_TRUE(Slotted(front, SlotAt(slots, 0)));
    // No frame has run since the tap, so there is no arrival yet, and the empty list shows that
    // nothing was blocked either.
    EXPECT_TRUE(events.empty());
}

TEST_F(ToyTest, ATapSendsTheToyToTheFirstFreeSlotAndTheSlotIsTakenAtOnce) {
    ToySlotHandler* slots = MakeSlots(3);
    Toy* other = ReadyToy("Other", ColorType::Red, {ToyPartType::Head}, {}, {-5, 0, 0});
    // Filled by hand, without a jump, so the first free slot is the one with index 1.
    SlotAt(slots, 0)->FillSlot(other);
    Toy* toy = ReadyToy("Toy", ColorType::Red, {ToyPartType::Head}, {}, {3, 0, 0});
    int handled = 0;
    CountHandled(toy, &handled);
    tb::GameObject* tray = toy->Tray();
    // Taken before the tap, so the returned tray shows as one more in the pool.
    const size_t pooledTrays = trays.Size();
    HandleArm* arm = SlotAt(slots, 1)->handleArm.Get();

    Tap(toy);
    ToySlot* b = SlotAt(slots, 1);
    EXPECT_TRUE(Slotted(toy, b)) << "slot B, the first free one, is filled at the tap";
    EXPECT_EQ(handled, 1) << "handled at once, before the jump ends";
    EXPECT_FALSE(tray->ActiveSelf());
    EXPECT_EQ(trays.Size(), pooledTrays + 1) << "the tray went back before the toy moved";
    EXPECT_EQ(arm->animator->TriggerHistory(), (std::vector<std::string>{"Grab"}));
    // The last free slot is filled while the toy is still in the air. The slots can only be full
    // if the jumping toy already counts.
    SlotAt(slots, 2)->FillSlot(ReadyToy("Third", ColorType::Red, {ToyPartType::Head}, {}, {-8, 0, 0}));
    EXPECT_TRUE(slots->AreSlotsFull()) << "a slot counts as occupied during the jump in";

    Tap(toy);
    EXPECT_EQ(handled, 1) << "the second quick tap is ignored";
    Toy* found = nullptr;
    Seconds(0.25f);
    // Holding a slot is not enough to be offered to a box: the toy becomes available only on
    // arrival.
    EXPECT_FALSE(slots->IsThereAvailableToy(ColorType::Red, found)) << "no box while it is in the air";
    EXPECT_TRUE(events.empty());
    // 0.25 s is in mid-jump; together with these 0.26 s it makes 0.51 s, just after the landing.
    Seconds(0.26f);
    EXPECT_EQ(events, (std::vector<std::string>{"arrived Toy Slot1"}));
    EXPECT_NEAR(glm::distance(toy->GetTransform().Position(), b->objectHolder->Position()), 0, 1e-4f);
    EXPECT_NEAR(toy->GetTransform().EulerAngles().y, 180, 0.01f) << "turned to toyRotationOnSlot";
    EXPECT_NEAR(glm::distance(arm->connector->Position(), b->toyHoldPoint->Position()), 0, 1e-4f);
    EXPECT_TRUE(slots->IsThereAvailableToy(ColorType::Red, found));
    EXPECT_EQ(found, toy);
    // Three slots are taken but only one toy is listed, since the two put in with FillSlot() never
    // arrived by a jump.
    EXPECT_EQ(slots->toysPlaced.size(), 1u);
}

TEST_F(ToyTest, WithNoFreeSlotNothingMovesTheToyShakesAndEachTapIsRefusedAsSlotsFull) {
    ToySlotHandler* slots = MakeSlots(1);
    SlotAt(slots, 0)->FillSlot(ReadyToy("Other", ColorType::Red, {ToyPartType::Head}, {}, {-5, 0, 0}));
    Toy* toy = ReadyToy("Toy", ColorType::Red, {ToyPartType::Head});
    int handled = 0;
    CountHandled(toy, &handled);
    Tap(toy);
    Tap(toy);
    // Unlike a blocked tap, a tap refused for lack of a slot counts as handled and starts no
    // pause, so two taps without a frame between them both get through.
    EXPECT_EQ(handled, 2) << "still taking taps";
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(refusals, (std::vector<std::string>{"Toy: slots full", "Toy: slots full"}));
    EXPECT_TRUE(Shaking(toy)) << "the player sees the tap was refused";
    EXPECT_EQ(toy->GetTransform().Parent(), nullptr);
    EXPECT_NE(toy->Tray(), nullptr);
    EXPECT_TRUE(toy->Tray()->ActiveSelf());
}

TEST_F(ToyTest, AnInactiveArmStaysWhileTheToyJumpsIn) {
    ToySlotHandler* slots = MakeSlots(1);
    HandleArm* arm = SlotAt(slots, 0)->handleArm.Get();
    arm->GetGameObject().SetActive(false);
    Toy* toy = ReadyToy("Toy", ColorType::Red, {ToyPartType::Head});
    Tap(toy);
    Seconds(0.6f);
    EXPECT_EQ(events, (std::vector<std::string>{"arrived Toy Slot0"}));
    // An arm that is switched off gets no Grab trigger, and the toy arrives without it.
    EXPECT_TRUE(arm->animator->TriggerHistory().empty());
}

TEST_F(ToyTest, ASlottedToyShakesAtEveryPartFromTheFirstOneAfterArrival) {
    ToySlotHandler* slots = MakeSlots(1);
    Toy* toy = ReadyToy("Toy", ColorType::Red, {ToyPartType::Head, ToyPartType::LeftLeg});
    // Starts as true, so a callback that never ran would fail the check below.
    bool shakingAtArrival = true;
    // Key 2 leaves the fixture's own subscriber, key 1, in place.
    ToyEvents::OnToyTransferDone.Subscribe(2, [&](Toy* t, ToySlot*) {
        // A part attached right at arrival (before the toy subscribed) does not shake it.
        ToyPart* head = MakePart(ToyPartType::Head);
        t->connectionComponent->ConnectPartLogic(head);
        t->connectionComponent->ConnectPartVisual(head, t);
        shakingAtArrival = Shaking(t);
    });
    Tap(toy);
    Seconds(0.6f);
    ASSERT_TRUE(slots->AreSlotsFull());
    EXPECT_FALSE(shakingAtArrival) << "OnToyTransferDone comes before the toy subscribes its shake";
    // The leg is the second of two parts, so connecting it both shakes the toy and completes it.
    ToyPart* leg = MakePart(ToyPartType::LeftLeg);
    toy->connectionComponent->ConnectPartLogic(leg);
    toy->connectionComponent->ConnectPartVisual(leg, toy);
    EXPECT_TRUE(Shaking(toy));
    EXPECT_EQ(events.back(), "completed Toy");
}

TEST_F(ToyTest, AToyCompleteInItsTemplateReportsInsideInit) {
    MakeSlots(1);
    Toy* toy = MakeToy("Full", ColorType::Red, {ToyPartType::Head}, {ToyPartType::Head});
    toy->Init();
    // No frame has run: both events come from within Init, the connection first. A listener that
    // wants them must subscribe before that.
    EXPECT_EQ(events, (std::vector<std::string>{"connected PartHead", "completed Full"}));
}

TEST_F(ToyTest, TheOnePieceModelReplacesTheAssembledToyInItsColour) {
    Toy* toy = ReadyToy("Toy", ColorType::Brown, {ToyPartType::Head});
    toy->ShowGraphicToyFull();
    EXPECT_FALSE(toy->gfxMain->GetGameObject().ActiveSelf());
    EXPECT_TRUE(toy->graphicToyFull->GetGameObject().ActiveSelf());
    EXPECT_EQ(toy->graphicToyFull->colorComponents[0]->currentColor, ColorType::Brown);
}

TEST_F(ToyTest, ADisabledToyDropsItsTapsAndItsConnectionCallbacks) {
    MakeSlots(1);
    Toy* toy = ReadyToy("Toy", ColorType::Red, {ToyPartType::Head});
    int handled = 0;
    CountHandled(toy, &handled);
    // A subscriber that does nothing, so that there is one to drop. It is not the toy's own, which
    // shows that disabling clears the whole event.
    toy->connectionComponent->OnObjectConnected.Subscribe(7, [] {});
    toy->SetEnabled(false);
    EXPECT_FALSE(toy->connectionComponent->OnObjectConnected.HasSubscribers());
    Tap(toy);
    EXPECT_EQ(handled, 0);
    // The count of 0 alone could mean that the toy merely ignored the tap. This shows that it no
    // longer listens to its input at all.
    EXPECT_EQ(toy->GetTransform()
                  .Find("Gfx/Body")
                  ->GetGameObject()
                  .GetComponent<Template::MouseDownInput>()
                  ->MouseDown.SubscriberCount(),
              0u);
}

TEST_F(ToyTest, ALevelReplacedInMidJumpIsNeverTouchedAgain) {
    tb::GameObject* level = engine.CreateObject("Level");
    ToySlotHandler* slots = MakeSlots(1);
    // Slots and toys hang under the level, so destroying it takes them along in mid-action.
    slots->GetTransform().SetParent(&level->GetTransform());
    Toy* toy = ReadyToy("Toy", ColorType::Red, {ToyPartType::Head});
    toy->GetTransform().SetParent(&level->GetTransform());
    tb::GameObject* blocked =
        &ReadyToy("Blocked", ColorType::Red, {ToyPartType::Head}, {}, {6, 0, 0})->GetGameObject();
    blocked->GetTransform().SetParent(&level->GetTransform());
    BlockWayOf(blocked->GetComponent<Toy>());
    Tap(blocked->GetComponent<Toy>());  // its re-enable is pending
    Tap(toy);
    // After 0.1 s both the pause of the blocked toy and the jump of the other are still running.
    Seconds(0.1f);
    engine.Destroy(level);
    // Long enough for both to have ended. A callback that survived the level would act on
    // destroyed objects or add an arrival to the list.
    Seconds(1);
    EXPECT_EQ(events, (std::vector<std::string>{"blocked Blocked"}));
    MakeSlots(1);
    Toy* next = ReadyToy("Next", ColorType::Red, {ToyPartType::Head});
    Tap(next);
    Seconds(0.6f);
    EXPECT_EQ(events.back(), "arrived Next Slot0") << "the next level plays on";
}

}  // namespace
}  // namespace Toybelt
