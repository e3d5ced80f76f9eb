/*
 * Checks how the slot handler picks a toy for a coloured box, keeps its arrival list, finds and
 * clears slots, and starts the arms. FillSlot puts a toy into a slot while AddVisually appends it
 * to toysPlaced, and the tests call the two separately to show that the choice follows arrival
 * order and not slot position. ReadyToy initialises each toy first, so its connection points are
 * set up before the handler asks about them.
 */
#include <gtest/gtest.h>

#include "game/ToyModule/ToyWorld.h"

namespace Toybelt {
namespace {

using Template::ColorType;
using test::ToyWorld;

using ToySlotHandlerTest = ToyWorld;

TEST_F(ToySlotHandlerTest, ABoxGoesToTheEarliestArrivedToyOfItsColourWhateverItsSlot) {
    ToySlotHandler* slots = MakeSlots(3);
    Toy* first = ReadyToy("First", ColorType::Red, {ToyPartType::Head, ToyPartType::LeftArm});
    Toy* second = ReadyToy("Second", ColorType::Red, {ToyPartType::Head});
    Toy* blue = ReadyToy("Blue", ColorType::Blue, {ToyPartType::Head});
    // Slot order and arrival order are set against each other: `first` takes the last slot but
    // arrives before `second`, which takes slot 0. Blue arrives earliest of all and must be passed
    // over for its colour.
    SlotAt(slots, 2)->FillSlot(first);
    slots->AddVisually(blue);
    slots->AddVisually(first);
    SlotAt(slots, 0)->FillSlot(second);
    slots->AddVisually(second);
    Toy* found = nullptr;
    EXPECT_TRUE(slots->IsThereAvailableToy(ColorType::Red, found));
    EXPECT_EQ(found, first) << "arrived first, in slot C";

    // Its last missing parts booked (in flight): it is skipped, the next red toy is served.
    first->connectionComponent->ConnectPartLogic(MakePart(ToyPartType::Head));
    // No frame is stepped after ConnectPartLogic, so a booking has to count within the call
    // itself. One of the toy's two points is booked here, which still leaves room.
    EXPECT_TRUE(slots->IsThereAvailableToy(ColorType::Red, found));
    EXPECT_EQ(found, first) << "one part still missing";
    first->connectionComponent->ConnectPartLogic(MakePart(ToyPartType::LeftArm));
    EXPECT_TRUE(slots->IsThereAvailableToy(ColorType::Red, found));
    EXPECT_EQ(found, second);
    second->connectionComponent->ConnectPartLogic(MakePart(ToyPartType::Head));
    EXPECT_FALSE(slots->IsThereAvailableToy(ColorType::Red, found)) << "nowhere to go";
    // `found` held `second` before this call, so a failed search must reset it to null.
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(slots->IsThereAvailableToy(ColorType::Green, found));
}

TEST_F(ToySlotHandlerTest, ACompletedToyAndAToyThatHasLeftAreNeverChosen) {
    ToySlotHandler* slots = MakeSlots(2);
    // Its only point is already served by the attached head, so it has nothing left to receive
    // although it arrived first.
    Toy* done = ReadyToy("Done", ColorType::Red, {ToyPartType::Head}, {ToyPartType::Head});
    Toy* gone = ReadyToy("Gone", ColorType::Red, {ToyPartType::Head});
    Toy* waiting = ReadyToy("Waiting", ColorType::Red, {ToyPartType::Head});
    slots->AddVisually(done);
    slots->AddVisually(gone);
    slots->AddVisually(waiting);
    engine.Destroy(&gone->GetGameObject());
    // Lets the destruction take effect before the handler is asked.
    Frames(1);
    Toy* found = nullptr;
    EXPECT_TRUE(slots->IsThereAvailableToy(ColorType::Red, found));
    EXPECT_EQ(found, waiting);
    EXPECT_EQ(slots->toysPlaced.size(), 3u) << "entries stay; the one that left reads missing";
}

TEST_F(ToySlotHandlerTest, ArrivalsAreAddedAndRemovedOneEntryAtATime) {
    ToySlotHandler* slots = MakeSlots(1);
    Toy* toy = ReadyToy("Toy", ColorType::Red, {ToyPartType::Head});
    slots->AddVisually(toy);
    slots->AddVisually(toy);
    // Two arrivals leave two entries and this call takes away one. The third removal below finds
    // nothing and must do no harm.
    slots->RemoveToy(toy);
    EXPECT_EQ(slots->toysPlaced.size(), 1u);
    slots->RemoveToy(toy);
    slots->RemoveToy(toy);
    EXPECT_TRUE(slots->toysPlaced.empty());
}

TEST_F(ToySlotHandlerTest, TheSlotHoldingAToyIsFoundAndCleared) {
    ToySlotHandler* slots = MakeSlots(3);
    Toy* toy = ReadyToy("Toy", ColorType::Red, {ToyPartType::Head});
    SlotAt(slots, 1)->FillSlot(toy);
    ToySlot* found = nullptr;
    EXPECT_TRUE(slots->TryGetSlotWithObject(toy, found));
    EXPECT_EQ(found, SlotAt(slots, 1));
    EXPECT_TRUE(slots->AreSlotsFull() == false);
    // Clearing empties the slot's record only; the toy's transform stays under the slot's holder,
    // as the last check shows.
    slots->ClearSlotWithObject(toy);
    EXPECT_FALSE(slots->TryGetSlotWithObject(toy, found));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(slots->AreSlotsEmpty());
    EXPECT_EQ(toy->GetTransform().Parent(), SlotAt(slots, 1)->objectHolder.Get()) << "it keeps its parent";
}

TEST_F(ToySlotHandlerTest, InitStartsEveryArmWithTheToySettings) {
    ToySlotHandler* slots = MakeSlots(2, false);
    // A plain slot has no arm, so Init must pass over it. The loop below stops at 2 because SlotAt
    // would return null for this third slot.
    slots->slots.emplace_back(engine.CreateObject("Plain")->AddComponent<Template::Slot>());
    slots->Init();
    for (size_t i = 0; i < 2; ++i) {
        HandleArm* arm = SlotAt(slots, i)->handleArm.Get();
        EXPECT_FLOAT_EQ(arm->handleArmData.moveDuration, 0.5f);
        EXPECT_FLOAT_EQ(arm->animator->speed, 2) << "1 / moveDuration";
        EXPECT_EQ(arm->OriginalConnectorPos(), arm->connector->Position());
    }
}

TEST_F(ToySlotHandlerTest, TheFinderReachesTheSlotSet) {
    ToySlotHandler* slots = MakeSlots(1);
    EXPECT_EQ(finder->ToySlotHandler(), slots);
    engine.Destroy(&slots->GetGameObject());
    // The old handler must be gone before the new one is built, so the finder cannot answer with
    // the one it returned earlier.
    Frames(1);
    ToySlotHandler* next = MakeSlots(1);
    EXPECT_EQ(finder->ToySlotHandler(), next) << "a replaced level's slot set is found afresh";
}

}  // namespace
}  // namespace Toybelt
