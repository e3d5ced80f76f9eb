#include <gtest/gtest.h>

#include "game/PartBoxModule/PuzzleWorld.h"

namespace Toybelt::test {
namespace {

constexpr double DELAY_COMPLETE = 0.5;
constexpr double DELAY_FAILED = 0.25;
constexpr double SLACK = 2 * DT + 1e-4;

struct ToyGameStateTest : PuzzleWorld {
    void Load(int slotCount) {
        MakeLevel(slotCount);
        Template::LevelEvents::OnLevelLoaded.Raise(1);
    }
    // Times of every raise of `channel`.
    std::vector<double> TimesOf(const std::string& channel) const {
        std::vector<double> out;
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i] == channel || events[i].rfind(channel + " ", 0) == 0) out.push_back(eventTimes[i]);
        return out;
    }
    double Last(const std::string& channel) const {
        const std::vector<double> t = TimesOf(channel);
        return t.empty() ? -1 : t.back();
    }
};

TEST_F(ToyGameStateTest, LevelWithEverySlotFilledFailsOnePeriodAndTheDelayAfterTheLastArrival) {
    Load(3);
    std::vector<Toy*> toys;
    for (int i = 0; i < 3; ++i)
        toys.push_back(AddToy("Toy" + std::to_string(i), RED, {HEAD}, {}, 2.0f * static_cast<float>(i)));
    StartLevel({{4, BLUE}});
    for (Toy* toy : toys) {
        ASSERT_TRUE(Tap(toy));
        Seconds(0.3f);
    }
    ASSERT_TRUE(Until([&] { return Count("OnLevelFailed") == 1; }, 5));
    EXPECT_NEAR(Now() - Last("OnToyTransferDone"), FAIL_PERIOD + DELAY_FAILED, SLACK);
    EXPECT_EQ(state->currentState, Template::GameState::Failed);
    Seconds(3);
    EXPECT_EQ(Count("OnLevelFailed"), 1) << "a decided level is not decided again";
}

TEST_F(ToyGameStateTest, DeliveriesWhileEverySlotIsFilledKeepPushingTheFailCheckBack) {
    failTimer->timerData.period = 1.5f;
    Load(3);
    Toy* red = AddToy("Red", RED, {HEAD, LEFT_ARM, RIGHT_ARM}, {}, 0);
    Toy* green = AddToy("Green", GREEN, {HEAD}, {}, 2);
    Toy* blue = AddToy("Blue", BLUE, {HEAD}, {}, 4);
    StartLevel({{2, RED}});
    for (Toy* toy : {red, green, blue}) {
        ASSERT_TRUE(Tap(toy));
        Seconds(0.1f);
    }
    const double full = Now();
    ASSERT_TRUE(Until([&] { return Count("OnLevelFailed") == 1; }, 8));
    ASSERT_EQ(Count("OnPartTransferDone"), 2);
    EXPECT_GT(Now() - full, 1.5 + DELAY_FAILED + 0.5) << "the deliveries restarted the period";
    EXPECT_NEAR(Now() - Last("OnPartTransferDone"), 1.5 + DELAY_FAILED, SLACK);
}

// One slot and one toy lacking one part, tapped `tapAt` seconds into the level. The conveyor ticks
// at 0.5, 1.0...: the part leaves at the first tick after the toy's arrival and lands 0.7 s later;
// from then on the fail check falls every `period`, and the slot is free 1 s after the landing.
void ToyGameStateTest_OneToy(ToyGameStateTest& w, float period, float tapAt) {
    w.failTimer->timerData.period = period;
    w.Load(1);
    Toy* toy = w.AddToy("Red", RED, {HEAD}, {}, 0);
    w.StartLevel({{1, RED}});
    w.Seconds(tapAt);
    ASSERT_TRUE(w.Tap(toy));
    ASSERT_TRUE(w.Until([&] { return w.Count("OnLevelFailed") + w.Count("OnLevelCompleted") == 1; }, 8));
}

TEST_F(ToyGameStateTest, FailCheckWhileTheCompletedToyMovesOutOfTheLastSlotFails) {
    // Arrival just before the tick at 1.0: no fail check until the landing at 1.7, the next at 2.5.
    ToyGameStateTest_OneToy(*this, 0.8f, 0.45f);
    EXPECT_EQ(Count("OnLevelFailed"), 1);
    EXPECT_NEAR(Now() - TimeOf("OnToyCompleted"), 0.8 + DELAY_FAILED, SLACK);
    Seconds(3);
    EXPECT_EQ(Count("OnLevelCompleted"), 0) << "the toy still leaves, but the level is decided";
    EXPECT_EQ(Count("OnToyLeft"), 1);
}

TEST_F(ToyGameStateTest, FailCheckAfterTheCompletedToyMovedOutFindsTheSlotFree) {
    // Arrival at 0.5, landing at 1.7, slot free at 2.7, fail check at 3.2.
    ToyGameStateTest_OneToy(*this, 1.5f, 0);
    EXPECT_EQ(Count("OnLevelCompleted"), 1);
}

TEST_F(ToyGameStateTest, FailCheckDuringTheJumpIntoTheLastFreeSlotWaitsForTheArrival) {
    Load(2);
    Toy* first = AddToy("First", RED, {HEAD}, {}, 0);
    Toy* last = AddToy("Last", RED, {HEAD}, {}, 2);
    StartLevel({{2, BLUE}});
    ASSERT_TRUE(Tap(first));
    ASSERT_TRUE(Until([&] { return Count("OnToyTransferDone") == 1; }, 2));
    const double arrived = Now();
    Seconds(0.7f);
    ASSERT_TRUE(Tap(last));  // its jump ends 0.5 s later, after the fail check at 1.0
    Seconds(0.4f);
    ASSERT_GT(Now() - arrived, FAIL_PERIOD + SLACK);
    EXPECT_EQ(state->currentState, Template::GameState::Playing) << "the last toy is still on its way";
    // Nothing is delivered (the belt brings blue): the row stays full and the level is lost one
    // period after the last arrival.
    ASSERT_TRUE(Until([&] { return Count("OnLevelFailed") == 1; }, 3));
    ASSERT_EQ(Count("OnToyTransferDone"), 2);
    EXPECT_NEAR(Now() - Last("OnToyTransferDone"), FAIL_PERIOD + DELAY_FAILED, SLACK);
}

TEST_F(ToyGameStateTest, FailCheckWhileAPartFliesToTheOnlySlottedToyWaitsForTheLanding) {
    // Arrival at 0.5, fail check at 1.6 while the part (sent at 1.0) is in the air until 1.7; the
    // landing restarts the period, the slot is free at 2.7 before the next check at 2.8.
    ToyGameStateTest_OneToy(*this, 1.1f, 0);
    EXPECT_EQ(Count("OnLevelFailed"), 0);
    EXPECT_EQ(Count("OnLevelCompleted"), 1);
}

TEST_F(ToyGameStateTest, FailCheckTimerRunsOnlyWhileALevelIsUndecided) {
    Load(1);
    Toy* toy = AddToy("Red", RED, {HEAD}, {}, 0);
    StartLevel({{1, BLUE}});
    ASSERT_TRUE(Tap(toy));
    ASSERT_TRUE(Until([&] { return Count("OnToyTransferDone") == 1; }, 2));
    EXPECT_TRUE(failTimer->IsRunning());
    ASSERT_TRUE(Until([&] { return state->currentState == Template::GameState::Failed; }, 3));
    EXPECT_FALSE(failTimer->IsRunning()) << "stopped once the level is decided";

    // The next level starts with the timer at rest and at 0, whatever the last one left.
    failTimer->StartTimer();
    Seconds(0.5f);
    engine.Destroy(level);
    Load(1);
    EXPECT_FALSE(failTimer->IsRunning());
    EXPECT_EQ(failTimer->timerData.currentValue, 0.0f);
    Toy* next = AddToy("Next", RED, {HEAD}, {}, 0);
    StartLevel({{1, BLUE}});
    Seconds(0.3f);
    ASSERT_TRUE(Tap(next));
    ASSERT_TRUE(Until([&] { return Count("OnLevelFailed") == 2; }, 5));
    EXPECT_NEAR(Now() - Last("OnToyTransferDone"), FAIL_PERIOD + DELAY_FAILED, SLACK)
        << "one whole period after the first arrival of the new level";
}

TEST_F(ToyGameStateTest, LastToyLeavingWinsAtOnceAndFailChecksDuringTheDelayChangeNothing) {
    failTimer->timerData.period = 0.1f;
    Load(2);
    Toy* toy = AddToy("Red", RED, {HEAD}, {}, 0);
    StartLevel({{1, RED}});
    // As soon as the toy has left, something occupies both slots.
    tb::GameObject* stray = engine.CreateObject("Stray");
    Template::BaseMono* occupant = stray->AddComponent<Template::BaseMono>();
    Template::GameState atLeft = Template::GameState::Menu;
    ToyEvents::OnToyLeft.Subscribe(1,
                                   [&] { SlotAt(0)->currentObject = SlotAt(1)->currentObject = occupant; });
    ToyEvents::OnToyLeft.Subscribe(2, [&] { atLeft = state->currentState; });
    ASSERT_TRUE(Tap(toy));
    ASSERT_TRUE(Until([&] { return Count("OnLevelCompleted") == 1; }, 8));
    EXPECT_EQ(atLeft, Template::GameState::Completed) << "set within the raise of OnToyLeft";
    EXPECT_NEAR(Now() - TimeOf("OnToyLeft"), DELAY_COMPLETE, SLACK);
    Seconds(1);
    EXPECT_EQ(state->currentState, Template::GameState::Completed);
    EXPECT_EQ(Count("OnLevelFailed"), 0);

    Template::LevelEvents::OnLevelLoaded.Raise(2);
    EXPECT_EQ(state->currentState, Template::GameState::Playing);
    EXPECT_EQ(Count("OnLevelStarted"), 2);
}

TEST_F(ToyGameStateTest, FailCheckWaitsForTheFirstToyPlaced) {
    Load(0);  // no slots: the loss test would hold at once
    StartLevel({});
    Seconds(5);
    EXPECT_EQ(state->currentState, Template::GameState::Playing);
    EXPECT_FALSE(failTimer->IsRunning());
}

TEST_F(ToyGameStateTest, PlayedLevelFromTapToOutcome) {
    Load(3);
    Toy* red = AddToy("Red", RED, {HEAD, LEFT_ARM}, {LEFT_ARM}, 0);
    Toy* blue = AddToy("Blue", BLUE, {HEAD, RIGHT_ARM}, {}, 2);
    StartLevel({{1, BLUE}, {1, RED}, {1, BLUE}});
    EXPECT_EQ(counter->text, "3");
    ASSERT_TRUE(Tap(blue));
    ASSERT_TRUE(Tap(red));
    ASSERT_TRUE(Until([&] { return Count("OnLevelCompleted") == 1; }, 15));
    EXPECT_EQ(counter->text, "0");
    EXPECT_EQ(Only({"OnToyTransferDone", "OnPartTransferDone", "OnToyCompleted", "OnToyPackaged", "OnToyLeft",
                    "OnLevelCompleted"}),
              (std::vector<std::string>{
                  "OnToyTransferDone \"Blue\" \"SlotA\"", "OnToyTransferDone \"Red\" \"SlotB\"",
                  "OnPartTransferDone \"PartHead\" \"Blue\"", "OnToyCompleted \"Red\"",
                  "OnPartTransferDone \"PartHead\" \"Red\"", "OnToyCompleted \"Blue\"",
                  "OnPartTransferDone \"PartRightArm\" \"Blue\"", "OnToyPackaged \"Red\"",
                  "OnToyPackaged \"Blue\"", "OnToyLeft", "OnToyLeft", "OnLevelCompleted"}));
    EXPECT_EQ(handler->toyLeftCount, 2);
    EXPECT_EQ(state->currentState, Template::GameState::Completed);
}

TEST_F(ToyGameStateTest, FailCheckInTheFrameOfARetryLooksAtTheNewLevelOnly) {
    Load(1);
    Toy* toy = AddToy("Red", RED, {HEAD}, {}, 0);
    StartLevel({{1, BLUE}});
    ASSERT_TRUE(Tap(toy));
    ASSERT_TRUE(Until([&] { return Count("OnLevelFailed") == 1; }, 5));
    // Retry: the old level goes at the end of the next frame, the new one is there at once, and
    // the fail check falls into that frame.
    engine.Destroy(level);
    Load(1);
    EXPECT_EQ(state->currentState, Template::GameState::Playing);
    failTimer->StartTimer();
    failTimer->timerData.currentValue = FAIL_PERIOD - 1e-4f;
    StartLevel({});  // one frame
    EXPECT_EQ(state->currentState, Template::GameState::Playing)
        << "the old level's full slot is not counted";
    Seconds(3);
    EXPECT_EQ(Count("OnLevelFailed"), 1);
}

}  // namespace
}  // namespace Toybelt::test
