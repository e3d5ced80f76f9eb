/*
 * Plays whole stretches of the puzzle to check how the conveyor turns boxes into toy parts. On
 * each timer tick the front box looks for the toy of its colour that was seated first and still
 * lacks a part; if there is none, the whole belt waits. A hand-over books the part on the toy at
 * once, while the part itself still has to jump and slide to its point. Completion and the
 * transfer event follow only on landing. Tests build the level, add toys, start the queue and then
 * seat the toys, since a toy that is not seated receives nothing.
 */
#include <gtest/gtest.h>

#include "game/Animations/PartFlight.h"
#include "game/PartBoxModule/PuzzleWorld.h"
#include "platform/core/Log.h"

namespace Toybelt::test {
namespace {

struct BoxTrailTest : PuzzleWorld {
    // Taps the toy and waits until its jump into the slot has ended.
    void Seat(Toy* toy) {
        ASSERT_TRUE(Tap(toy));
        // The count is taken after the tap, so only a jump that ends later satisfies the wait. A
        // failed assertion here leaves just this helper, and the calling test goes on.
        const int before = Count("OnToyTransferDone");
        ASSERT_TRUE(Until([&] { return Count("OnToyTransferDone") > before; }, 2));
    }
    // Frames until the conveyor has handed over `n` boxes in all.
    bool HandedOver(int n) {
        // Boxes made so far less boxes still on the belt gives the boxes handed over: with 5 made
        // and 4 on the belt, one has gone.
        return Until([&] { return trail->GeneratedCount() - static_cast<int>(trail->_objects.size()) >= n; },
                     5);
    }
    // Parts are listed from take-off, so this may be one still in the air. The list must not be
    // empty, so call it only after a hand-over to this toy.
    ToyPart* LastBooked(const Toy* toy) const {
        return toy->connectionComponent->connectedParts.back().Get();
    }
};

TEST_F(BoxTrailTest, FrontBoxWithoutAnAvailableToyOfItsColourBlocksTheConveyor) {
    MakeLevel();
    Toy* red = AddToy("Red", RED, {HEAD});
    Toy* done = AddToy("Done", BLUE, {HEAD}, {HEAD}, 2);  // complete from the start
    StartLevel({{2, BLUE}, {1, RED}});
    Seat(red);
    Seat(done);
    const std::vector<Template::ColorType> before = Boxes();
    // Three periods give the conveyor several chances to pass over the blue box. The red toy lacks
    // a head, yet its box is third and must not overtake.
    Seconds(3 * TRAIL_PERIOD);
    EXPECT_EQ(Boxes(), before) << "a blue box waits: the only blue toy is complete";
    EXPECT_EQ(counter->text, "3");
    EXPECT_EQ(trail->GeneratedCount(), 3);
    EXPECT_EQ(red->connectionComponent->connectedParts.size(), 0u);
    EXPECT_EQ(Count("OnPartTransferDone"), 0);
}

TEST_F(BoxTrailTest, ToyPlacedFirstReceivesThePart) {
    MakeLevel();
    Toy* second = AddToy("Second", RED, {HEAD}, {}, 0);
    Toy* first = AddToy("First", RED, {HEAD}, {}, 2);
    StartLevel({{1, RED}});
    // Seated in the reverse of the order in which they were added, so the result can only follow
    // from the seating.
    Seat(first);
    Seat(second);
    ASSERT_TRUE(HandedOver(1));
    EXPECT_EQ(trail->ToyTarget(), first);
    EXPECT_TRUE(first->connectionComponent->IsAllPartsConnected());
    EXPECT_FALSE(second->connectionComponent->IsAllPartsConnected());
}

TEST_F(BoxTrailTest, TwoBoxesServeOneToyOnConsecutiveTicksWhileTheFirstPartIsInTheAir) {
    MakeLevel();
    Toy* toy = AddToy("Red", RED, {HEAD, LEFT_ARM});
    StartLevel({{2, RED}});
    Seat(toy);
    ASSERT_TRUE(HandedOver(1));
    ToyPart* head = LastBooked(toy);
    const double firstAt = Now();
    ASSERT_TRUE(HandedOver(2));
    ToyPart* arm = LastBooked(toy);
    // Time is read only after whole frames, so the gap may be off by one frame; the small extra
    // allows for rounding.
    EXPECT_NEAR(Now() - firstAt, TRAIL_PERIOD, DT + 1e-4);
    EXPECT_EQ(Seated(toy), 0) << "both parts are in the air";
    EXPECT_EQ(head->toyPartType, HEAD);
    EXPECT_EQ(arm->toyPartType, LEFT_ARM);
    // The counter follows the boxes and not the landings: it is at zero with both parts still
    // flying.
    EXPECT_EQ(counter->text, "0");

    ASSERT_TRUE(Until([&] { return Count("OnToyCompleted") == 1; }, 2));
    const ConnectionComponent& c = *toy->connectionComponent;
    for (const ConnectionPoint& p : c.connectionPoints) {
        // Each part must reach the point of its own type, even though the two flights overlap.
        ToyPart* seated = p.toyPartType == HEAD ? head : arm;
        EXPECT_EQ(seated->GetTransform().Parent(), c.partHolder.Get());
        EXPECT_EQ(seated->GetTransform().LocalPosition(), p.point->LocalPosition())
            << ToyPartName(p.toyPartType);
        EXPECT_FALSE(p.attachedCotton->ActiveSelf());
    }
    EXPECT_EQ(c.transferredParts, 2);
}

TEST_F(BoxTrailTest, PartLeavesTheSpawnPointLandsInFrontOfItsPointAndSlidesOn) {
    MakeLevel();
    Toy* toy = AddToy("Green", GREEN, {HEAD});
    StartLevel({{1, GREEN}});
    Seat(toy);
    PartBox* box = static_cast<PartBox*>(trail->PeakFirstObject());
    // Copied now, because the box goes back to its pool at the hand-over and may then be moved.
    const tb::Vec3 spawn = box->partSpawnPoint->Position();
    // Heard right after the conveyor's own listener, before anything has moved.
    tb::Vec3 atHandOver{-99, -99, -99};
    trail->timer->OnTimerDone.Subscribe(1, [&] {
        // The timer also fires on ticks without a hand-over, when there is no booked part to read.
        if (!toy->connectionComponent->connectedParts.empty())
            atHandOver = LastBooked(toy)->GetTransform().Position();
    });
    ASSERT_TRUE(HandedOver(1));
    ToyPart* part = LastBooked(toy);
    EXPECT_EQ(part->colorComponent->currentColor, GREEN) << "the part takes the box's colour";
    EXPECT_EQ(atHandOver, spawn);

    const tb::Transform& point = *toy->connectionComponent->GetConnectionPoint(HEAD);
    const tb::Vec3 snapStart = PartFlight::SnapStart(point, 1);
    bool passedSnapStart = false;
    ASSERT_TRUE(Until(
        [&] {
            // The part is in this place only briefly, so each frame is checked and a single hit is
            // remembered.
            passedSnapStart |= glm::distance(part->GetTransform().Position(), snapStart) < 1e-4f;
            return Seated(toy) == 1;
        },
        2));
    EXPECT_TRUE(passedSnapStart) << "the jump ends in front of the point";
    EXPECT_LT(glm::distance(part->GetTransform().Position(), point.Position()), 1e-4f);
}

TEST_F(BoxTrailTest, LandingRaisesConnectedThenCompletedThenTransferDoneWithTheCountRaised) {
    MakeLevel();
    Toy* toy = AddToy("Red", RED, {HEAD, LEFT_ARM});
    StartLevel({{2, RED}});
    Seat(toy);
    std::vector<std::pair<int, int>> atTransferDone;  // (transferredParts, seated) seen by listeners
    // Listeners must find the count already raised and the part seated, so both numbers are read
    // inside the event: 1 and 1 for the head, 2 and 2 for the arm.
    ToyEvents::OnPartTransferDone.Subscribe(1, [&](ToyPart*, Toy* t) {
        atTransferDone.emplace_back(t->connectionComponent->transferredParts, Seated(t));
    });
    ASSERT_TRUE(Until([&] { return Count("OnPartTransferDone") == 2; }, 5));
    EXPECT_EQ(Only({"OnPartConnected", "OnToyCompleted", "OnPartTransferDone"}),
              (std::vector<std::string>{
                  "OnPartConnected \"PartHead\" \"Head\"", "OnPartTransferDone \"PartHead\" \"Red\"",
                  "OnPartConnected \"PartLeftArm\" \"LeftArm\"", "OnToyCompleted \"Red\"",
                  "OnPartTransferDone \"PartLeftArm\" \"Red\""}));
    EXPECT_EQ(atTransferDone, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}}));
}

TEST_F(BoxTrailTest, PartInTheAirIsBookedSoTheNextBoxGoesToTheNextToy) {
    MakeLevel();
    Toy* a = AddToy("A", RED, {HEAD}, {}, 0);
    Toy* b = AddToy("B", RED, {HEAD}, {}, 2);
    StartLevel({{3, RED}});
    Seat(a);
    Seat(b);
    ASSERT_TRUE(HandedOver(1));
    EXPECT_EQ(trail->ToyTarget(), a);
    // A's only point is booked while its head is still flying. Without that, the second red box
    // would go to A again and B would get nothing.
    EXPECT_TRUE(a->connectionComponent->IsAllPartsConnected()) << "booked at take-off";
    EXPECT_EQ(Count("OnToyCompleted"), 0) << "completion waits for the landing";
    ASSERT_TRUE(HandedOver(2));
    EXPECT_EQ(trail->ToyTarget(), b);
    Seconds(3 * TRAIL_PERIOD);
    EXPECT_EQ(Boxes().size(), 1u) << "the third red box finds no toy lacking a part";
    EXPECT_EQ(Only({"OnToyCompleted"}),
              (std::vector<std::string>{"OnToyCompleted \"A\"", "OnToyCompleted \"B\""}));
}

TEST_F(BoxTrailTest, HandedOverBoxGoesAtOnceAndTheNextReachesTheFrontInTweenDuration) {
    MakeLevel();
    Toy* toy = AddToy("Red", RED, {HEAD});
    StartLevel({{1, RED}, {5, BLUE}});
    Seat(toy);
    // A reference is kept instead of a plain pointer, since it can tell whether the object was
    // destroyed in the meantime.
    const tb::Ref<Template::BaseMono> front = trail->PeakFirstObject();
    const tb::Vec3 frontPlace = front->GetTransform().Position();
    ASSERT_TRUE(HandedOver(1));
    EXPECT_EQ(Boxes(), (std::vector<Template::ColorType>{BLUE, BLUE, BLUE, BLUE}));
    // The counter includes boxes not yet made: four blue ones are on the belt and the fifth is
    // still to come.
    EXPECT_EQ(counter->text, "5");
    Frames(1);
    ASSERT_FALSE(front.IsMissing()) << "the box goes back to its pool, it is not destroyed";
    EXPECT_EQ(trail->_objects.back().GetId(), front.GetId()) << "the box made at the back is that one";
    EXPECT_EQ(Boxes().back(), BLUE);
    const tb::Transform& next = trail->PeakFirstObject()->GetTransform();
    // After one frame the next box is still on its way, which shows that it slides to the front
    // and does not jump there.
    EXPECT_GT(glm::distance(next.Position(), frontPlace), 1e-3f);
    Seconds(0.3f);
    EXPECT_LT(glm::distance(next.Position(), frontPlace), 1e-4f);
}

TEST_F(BoxTrailTest, ReplacedLevelDropsThePartsInTheAir) {
    // The level goes while the first part jumps, while it slides, and after it has landed (the
    // second part is then in the air).
    for (float at : {0.2f, 0.65f, 1.0f}) {
        SCOPED_TRACE(at);
        MakeLevel();
        Toy* toy = AddToy("Red", RED, {HEAD, LEFT_ARM});
        StartLevel({{2, RED}});
        Seat(toy);
        ASSERT_TRUE(HandedOver(1));
        // Taken while the part is alive, so its disappearance with the level can be seen later.
        const tb::Ref<ToyPart> part = LastBooked(toy);
        const int landed = Count("OnPartTransferDone");
        Seconds(at);
        engine.Destroy(level);
        Seconds(2);
        // Only at 1.0 s has the first part landed, which adds one event. The second part, then in
        // the air, must add none during the 2 s after the level is gone.
        EXPECT_EQ(Count("OnPartTransferDone"), landed + (at > 0.9f ? 1 : 0));
        EXPECT_TRUE(part.IsMissing()) << "a part in the air goes with its flight, a seated one with its toy";
        // The rounds share one fixture, so the records are emptied before the next level is built.
        events.clear();
        eventTimes.clear();
    }
}

TEST_F(BoxTrailTest, BoxPoolThatRunsOutSaysSo) {
    // Removed before the level is built, so the conveyor cannot get even its first box: it logs an
    // error and the belt stays empty.
    creator->poolBox = nullptr;
    MakeLevel();
    tb::LogCapture log;
    StartLevel({{2, RED}});
    EXPECT_TRUE(log.Contains(tb::LogLevel::Error, "no part box could be made"));
    EXPECT_FALSE(trail->IsThereAnyObject());
}

}  // namespace
}  // namespace Toybelt::test
