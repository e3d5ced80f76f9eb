/*
 * Follows completed toys from their slot to the exit: forward move, fold into the package box,
 * tilt, slide and the count of toys that left. A test makes a level, adds toys and then starts it;
 * the toys are completed by a tap and red boxes, and the engine is stepped until an event has been
 * recorded. Times are measured from the completion and compared with the constants below. Several
 * tests destroy or replace the level in the middle of this sequence and expect that nothing more
 * of it is counted.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/PartBoxModule/PuzzleWorld.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"

namespace Toybelt::test {
namespace {

// With the world's timings a toy completed at t reaches: forward move t + 0.5, slot free t + 1.0,
// packaged t + 1.4, slide from t + 1.6, left t + 1.6 + (20 - x) / 20.
[[maybe_unused]] constexpr double FRONT_MOVE_AT = 0.5;
constexpr double SLOT_FREE_AT = 1.0;
constexpr double PACKAGED_AT = 1.4;
constexpr double SLIDE_AT = 1.6;
// An event is noticed only once its frame has run, so both the start and the end of a measured
// span can be off by a step; 1e-4 covers rounding.
constexpr double SLACK = 2 * DT + 1e-4;

struct ToyHandlerTest : PuzzleWorld {
    // Taps the toy into a slot and feeds it red boxes until it is complete; returns the time.
    double Complete(Toy* toy) {
        // The tap only sends the toy on its way. The count is taken before time runs, so in a
        // level with several toys an earlier completion does not end the wait.
        EXPECT_TRUE(Tap(toy));
        const int before = Count("OnToyCompleted");
        EXPECT_TRUE(Until([&] { return Count("OnToyCompleted") > before; }, 5));
        // This is the zero point for the offsets above: a toy completed at 3.0 is due to be
        // packaged at 4.4.
        return Now();
    }
};

TEST_F(ToyHandlerTest, InitStartsTheActiveToysAndIgnoresCompletionsRaisedMeanwhile) {
    MakeLevel();
    // The first list names the parts a toy needs, the second those already attached, and the last
    // number is its x. Done is therefore complete before the level starts, and Lacking is not.
    Toy* done = AddToy("Done", RED, {HEAD}, {HEAD}, 0);
    AddToy("Lacking", RED, {HEAD}, {}, 2);
    AddToy("Hidden", RED, {HEAD}, {}, 4)->GetGameObject().SetActive(false);
    tb::LogCapture log;
    StartLevel({});
    // Three toys were added, but the inactive one is neither started nor counted.
    EXPECT_EQ(handler->totalToyCount, 2);
    EXPECT_EQ(handler->toyLeftCount, 0);
    EXPECT_EQ(Count("OnToyCompleted"), 1);
    // Done reports its completion during Init while it stands in no slot. A handler already
    // listening would log this warning.
    EXPECT_FALSE(log.Contains(tb::LogLevel::Warning, "toy slot not found"));
    ASSERT_TRUE(Tap(done));
    // The whole way out takes 2.6 s from x = 0, so after 5 s a sequence started by mistake would
    // have shown itself.
    Seconds(5);
    EXPECT_TRUE(InSlot(done, 0)) << "a toy complete from the start keeps its slot";
    EXPECT_EQ(Count("OnToyPackaged"), 0);
}

TEST_F(ToyHandlerTest, SlotIsFreeAgainOnlyWhenTheForwardMoveHasEnded) {
    // With a single slot, Next can get in only after First has given it up.
    MakeLevel(1);
    Toy* first = AddToy("First", RED, {HEAD}, {}, 0);
    Toy* next = AddToy("Next", RED, {HEAD}, {}, 2);
    // The number of red parts matches what is lacking: two toys with one head each.
    StartLevel({{2, RED}});
    const tb::Vec3 armRest = SlotAt(0)->handleArm->OriginalConnectorPos();
    const double completed = Complete(first);
    EXPECT_FALSE(first->gfxMain->GetGameObject().ActiveSelf()) << "the one-piece model is shown";
    EXPECT_TRUE(first->graphicToyFull->GetGameObject().ActiveSelf());

    // At 0.9 s the arm is already back, but the forward move that began at 0.5 still runs and the
    // slot stays taken.
    Seconds(static_cast<float>(SLOT_FREE_AT - 0.1));
    EXPECT_TRUE(InSlot(first, 0));
    EXPECT_LT(glm::distance(SlotAt(0)->handleArm->connector->Position(), armRest), 1e-4f)
        << "the arm is back";
    // Tap() returning true means only that the tap was delivered; whether the toy went is seen in
    // its slot and input state.
    ASSERT_TRUE(Tap(next));
    EXPECT_TRUE(next->IsInputEnabled()) << "no free slot: the tap does nothing";

    ASSERT_TRUE(Until([&] { return !InSlot(first, 0); }, 1));
    EXPECT_NEAR(Now() - completed, SLOT_FREE_AT, SLACK);
    // Being in a slot and hanging under its holder are separate: the slot lets go of the toy
    // without changing its parent.
    EXPECT_EQ(first->GetTransform().Parent(), SlotAt(0)->objectHolder.Get()) << "it stays under the holder";
    ASSERT_TRUE(Tap(next));
    EXPECT_TRUE(InSlot(next, 0));
}

TEST_F(ToyHandlerTest, PackagedToyTiltsThenSlidesAlongXToTheExitAndIsCountedBeforeOnToyLeft) {
    MakeLevel();
    Toy* toy = AddToy("Red", RED, {HEAD}, {}, 0);
    StartLevel({{1, RED}});
    // The toy is destroyed once it has left. The Ref can tell that afterwards, while the raw
    // pointer would dangle.
    const tb::Ref<Toy> ref = toy;
    bool tiltRunningAtPackaged = false;
    ToyEvents::OnToyPackaged.Subscribe(1, [&](Toy* t) {
        // Read inside the event, because the order is the point: the tilt tween must already exist
        // when OnToyPackaged is raised.
        tiltRunningAtPackaged = tb::Tween::IsTweening(t->GetTransform());
        EXPECT_NE(t->packageComponent->Box(), nullptr);
    });
    tb::Vec3 atLeft{0, 0, 0};
    int countAtLeft = -1;
    ToyEvents::OnToyLeft.Subscribe(1, [&] {
        // Position and count are taken inside the event, while the toy still exists. A count of 1
        // here shows that the handler counts before it raises OnToyLeft.
        atLeft = ref->GetTransform().Position();
        countAtLeft = handler->toyLeftCount;
    });
    const double completed = Complete(toy);
    const tb::Vec3 start = toy->GetTransform().Position();
    ASSERT_TRUE(Until([&] { return Count("OnToyPackaged") == 1; }, 3));
    EXPECT_NEAR(Now() - completed, PACKAGED_AT, SLACK);
    EXPECT_TRUE(tiltRunningAtPackaged) << "the tilt starts before OnToyPackaged";
    const tb::Vec3 front = toy->GetTransform().Position();
    // The forward move lifts the toy by 0.5 and brings it 2 towards smaller z. The slide starts
    // from there.
    EXPECT_NEAR(front.y - start.y, 0.5f, 1e-4f);
    EXPECT_NEAR(front.z - start.z, -2, 1e-4f);
    // The tilt lasts from 1.4 to 1.6 s, so 0.1 s after packaging it is half way.
    Seconds(0.1f);
    EXPECT_GT(std::abs(toy->GetTransform().EulerAngles().z), 1) << "tilting";

    ASSERT_TRUE(Until([&] { return Count("OnToyLeft") == 1; }, 3));
    // The slide runs at 20 units per second: from x = 0 to 20 it takes 1 s and the toy leaves 2.6
    // s after completion.
    EXPECT_NEAR(Now() - completed, SLIDE_AT + (EXIT_X - front.x) / 20, SLACK);
    EXPECT_NEAR(atLeft.x, EXIT_X, 1e-4f);
    EXPECT_NEAR(atLeft.y, front.y, 1e-4f) << "the slide keeps height and depth";
    EXPECT_NEAR(atLeft.z, front.z, 1e-4f);
    EXPECT_EQ(countAtLeft, 1);
    // One more frame lets the destruction take effect before the Ref is asked.
    Frames(1);
    EXPECT_TRUE(ref.IsMissing()) << "the toy goes with its model, parts and package box";
}

TEST_F(ToyHandlerTest, LeavingToyHandsItsPartsAndPackageBoxBackToTheirPools) {
    MakeLevel();
    Toy* toy = AddToy("Red", RED, {HEAD, LEFT_ARM}, {}, 0);
    StartLevel({{2, RED}});
    // Size() counts what lies in the pool. Taken before the first delivery, these numbers are what
    // the pools must return to.
    const size_t heads = partPools[HEAD].Size(), arms = partPools[LEFT_ARM].Size();
    const size_t packages = packageBoxes.Size();
    Complete(toy);
    ASSERT_EQ(toy->connectionComponent->connectedParts.size(), 2u);
    // References and not pointers, so that the check below can tell a pooled piece from a
    // destroyed one.
    const tb::ObjectRef head = &toy->connectionComponent->connectedParts[0]->GetGameObject();
    ASSERT_TRUE(Until([&] { return Count("OnToyPackaged") == 1; }, 3));
    const tb::ObjectRef package = &toy->packageComponent->Box()->GetGameObject();
    EXPECT_EQ(partPools[HEAD].Size(), heads - 1) << "the head is out on the toy";
    EXPECT_EQ(packageBoxes.Size(), packages - 1);
    ASSERT_TRUE(Until([&] { return Count("OnToyLeft") == 1; }, 3));
    Frames(1);
    EXPECT_EQ(partPools[HEAD].Size(), heads);
    EXPECT_EQ(partPools[LEFT_ARM].Size(), arms);
    EXPECT_EQ(packageBoxes.Size(), packages);
    for (const tb::ObjectRef& piece : {head, package}) {
        ASSERT_FALSE(piece.IsMissing()) << "pooled, not destroyed with the toy";
        EXPECT_FALSE(piece->ActiveSelf());
        // A piece still hanging under the toy would be destroyed with it, so going back to the
        // pool must also detach it.
        EXPECT_EQ(piece->GetTransform().Parent(), nullptr);
    }
}

// A part the toy was built with never came out of a pool: it leaves with its toy, and the pool keeps
// its size, so that levels played one after another do not swell the pools.
TEST_F(ToyHandlerTest, APartTheToyWasBuiltWithLeavesWithItsToyAndNotIntoAPool) {
    MakeLevel();
    Toy* toy = AddToy("Red", RED, {HEAD, LEFT_ARM}, {LEFT_ARM}, 0);
    // One red part is enough, since the left arm is attached from the start and only the head is
    // lacking.
    StartLevel({{1, RED}});
    const size_t heads = partPools[HEAD].Size(), arms = partPools[LEFT_ARM].Size();
    Complete(toy);
    ASSERT_EQ(toy->connectionComponent->connectedParts.size(), 2u);
    tb::ObjectRef builtIn;
    // Found by type, so the test does not depend on which of the two parts was connected first.
    for (const tb::Ref<ToyPart>& part : toy->connectionComponent->connectedParts)
        if (part->toyPartType == LEFT_ARM) builtIn = &part->GetGameObject();
    ASSERT_FALSE(builtIn.IsMissing());
    ASSERT_TRUE(Until([&] { return Count("OnToyLeft") == 1; }, 5));
    Frames(1);
    EXPECT_EQ(partPools[HEAD].Size(), heads) << "the delivered head is back";
    // The texts of this check and the next describe what went wrong if they fail, not the expected
    // state.
    EXPECT_EQ(partPools[LEFT_ARM].Size(), arms) << "the arm it was built with went into the pool";
    EXPECT_TRUE(builtIn.IsMissing()) << "the built-in arm stayed behind after its toy left";
}

TEST_F(ToyHandlerTest, ZeroTiltStillTakesItsDuration) {
    // Without rotation the tilt changes nothing visible, yet its 0.2 s must pass before the slide,
    // or the toy would leave at 2.4 s instead of 2.6 s.
    leave.settings.packageRotation = {0, 0, 0};
    MakeLevel();
    Toy* toy = AddToy("Red", RED, {HEAD}, {}, 0);
    StartLevel({{1, RED}});
    const double completed = Complete(toy);
    ASSERT_TRUE(Until([&] { return Count("OnToyLeft") == 1; }, 5));
    EXPECT_NEAR(Now() - completed, SLIDE_AT + EXIT_X / 20, SLACK);
}

TEST_F(ToyHandlerTest, CompletedToyInNoSlotIsLeftAsItIs) {
    MakeLevel();
    Toy* toy = AddToy("Red", RED, {HEAD}, {}, 0);
    StartLevel({});
    tb::LogCapture log;
    // Raised by hand for a toy that was never tapped, so the handler finds no slot holding it.
    ToyEvents::OnToyCompleted.Raise(toy);
    EXPECT_TRUE(log.Contains(tb::LogLevel::Warning, "toy slot not found, toy complete is not handled"));
    Seconds(4);
    EXPECT_TRUE(toy->gfxMain->GetGameObject().ActiveSelf());
    EXPECT_EQ(toy->GetTransform().Position(), tb::Vec3(0, 0, 0));
    EXPECT_EQ(Count("OnToyPackaged"), 0);
}

TEST_F(ToyHandlerTest, TwoToysOnTheirWayAtOnceShareOnlyTheCount) {
    MakeLevel();
    Toy* a = AddToy("A", RED, {HEAD}, {}, 0);
    Toy* b = AddToy("B", RED, {HEAD}, {}, 2);
    StartLevel({{2, RED}});
    ASSERT_TRUE(Tap(a));
    ASSERT_TRUE(Tap(b));
    ASSERT_TRUE(Until([&] { return Count("OnToyLeft") == 2; }, 8));
    EXPECT_EQ(handler->toyLeftCount, 2);
    EXPECT_TRUE(handler->AreAllToysLeft());
    EXPECT_LT(TimeOf("OnToyPackaged \"B\""), TimeOf("OnToyLeft"))
        << "B is packaged while A is on its way out";
}

// Two neighbours finish one after the other. With one exit on the right the left one waits for the
// right one to set off and follows it, never reaching it; with an exit at each end of the lane it
// takes the nearer one, on the left, at once.
TEST_F(ToyHandlerTest, APackageNeverSlidesThroughAFinishedNeighbour) {
    // Both rounds run the same level; only the second has a left exit, added before the level
    // starts.
    for (const bool bothEnds : {false, true}) {
        SCOPED_TRACE(bothEnds ? "an exit at each end" : "one exit on the right");
        MakeLevel();
        if (bothEnds) {
            tb::GameObject* exit = &level->GetTransform().Find("Exit")->GetGameObject();
            exit->GetComponent<Points>()->packageExitPointLeft =
                &Child(exit, "PackageExitLeft", {-16, 0, 0})->GetTransform();
        }
        Toy* a = AddToy("A", RED, {HEAD}, {}, 0);
        Toy* b = AddToy("B", RED, {HEAD}, {}, 2);
        StartLevel({{2, RED}});
        ASSERT_TRUE(Tap(a));
        ASSERT_TRUE(Tap(b));
        const tb::Ref<Toy> ra = a, rb = b;
        const float aStart = a->GetTransform().Position().x;
        // These keep extremes over all frames, because an overlap in mid-slide would not show in
        // the final positions.
        float aLowest = aStart, closest = 1e9f;
        double aSetOff = -1, bSetOff = -1;
        ASSERT_TRUE(Until(
            [&] {
                // Each toy is destroyed after leaving while the wait goes on for the other, so
                // both references are resolved anew in every frame and may be null.
                const Toy* ta = ra.Get();
                // The trailing underscore keeps the name apart from the namespace tb.
                const Toy* tb_ = rb.Get();
                if (ta) {
                    const float x = ta->GetTransform().Position().x;
                    aLowest = std::min(aLowest, x);
                    // Setting off means that x has changed by more than 0.001 from where the toy
                    // was placed, noted once. B is compared with 2, the x it was added at.
                    if (aSetOff < 0 && std::abs(x - aStart) > 1e-3f) aSetOff = Now();
                    if (tb_) closest = std::min(closest, tb_->GetTransform().Position().x - x);
                }
                if (tb_ && bSetOff < 0 && std::abs(tb_->GetTransform().Position().x - 2) > 1e-3f)
                    bSetOff = Now();
                return Count("OnToyLeft") == 2;
            },
            12));
        // Both times start at -1, so a toy never seen moving fails here and does not slip through
        // the comparisons below.
        ASSERT_GT(aSetOff, 0);
        ASSERT_GT(bSetOff, 0);
        if (bothEnds) {
            EXPECT_LT(aLowest, -15) << "A left on the left";
            EXPECT_LT(aSetOff, bSetOff) << "without waiting for B";
        } else {
            EXPECT_GE(aSetOff, bSetOff) << "A set off only once B was on its way";
            EXPECT_NEAR(aLowest, aStart, 1e-3f) << "towards the right exit";
            // The toys start 2 apart. If A had set off too early or caught up with B, the smallest
            // gap would have dropped below 1.5.
            EXPECT_GT(closest, 1.5f) << "and never came up to B";
        }
        // The second round needs an empty scene and empty records, or the two exits already
        // counted would end its wait at once.
        engine.Destroy(level);
        Frames(1);
        events.clear();
        eventTimes.clear();
    }
}

TEST_F(ToyHandlerTest, ReplacedLevelDropsTheSequenceAtEveryStep) {
    // After completion: in the wait, the forward move, the fold, the tilt and the slide.
    for (double at : {0.2, 0.7, 1.2, 1.5, 2.0}) {
        // With the toy at x = 0, 0.2 lies before the forward move at 0.5, 0.7 inside it, 1.2 in
        // the fold up to 1.4, 1.5 in the tilt up to 1.6, and 2.0 in the slide, which would end at
        // 2.6.
        SCOPED_TRACE(at);
        MakeLevel();
        Toy* toy = AddToy("Red", RED, {HEAD}, {}, 0);
        StartLevel({{1, RED}});
        const double completed = Complete(toy);
        Seconds(static_cast<float>(at - (Now() - completed)));
        // Already 1 in the rounds that stop during tilt or slide and 0 in the others. Destroying
        // the level must not change it.
        const int packaged = Count("OnToyPackaged");
        tb::LogCapture log;
        engine.Destroy(level);
        // Longer than the rest of any sequence, so a delay or tween that outlived the level would
        // have come to its end.
        Seconds(4);
        EXPECT_EQ(Count("OnToyPackaged"), packaged);
        EXPECT_EQ(Count("OnToyLeft"), 0);
        EXPECT_EQ(log.CountAt(tb::LogLevel::Error), 0);
        events.clear();
        eventTimes.clear();
    }
}

TEST_F(ToyHandlerTest, MissingExitPointsAndSettingsAreReportedAndTheToyStillLeaves) {
    MakeLevel();
    // Both are taken away before the level starts, so the toy has to find its way out without
    // settings or exit point.
    handler->toyLeaveSettingsSo = nullptr;
    engine.Destroy(level->GetTransform().Find("Exit")->GetGameObject().GetComponent<Points>());
    Toy* toy = AddToy("Red", RED, {HEAD}, {}, 0);
    StartLevel({{1, RED}});
    tb::LogCapture log;
    Complete(toy);
    ASSERT_TRUE(Until([&] { return Count("OnToyLeft") == 1; }, 8));
    // The missing settings are reported once for the whole sequence, not at every step that needs
    // them.
    EXPECT_EQ(log.Count(tb::LogLevel::Error, "'toyLeaveSettingsSo' is not set"), 1);
    EXPECT_TRUE(log.Contains(tb::LogLevel::Error, "no Points with a packageExitPoint"));
}

}  // namespace
}  // namespace Toybelt::test

namespace Toybelt::test {
namespace {

// Destroys an object from its Update, i.e. before that frame's tweens advance.
struct DestroyInUpdate : tb::Component {
    // A reference, so a victim that is already gone reads as null and nothing is destroyed twice.
    tb::ObjectRef victim;
    // No frame has this number, so the component does nothing until a frame is set.
    int64_t atFrame = -1;
    void Update() override {
        if (tb::Time::FrameCount() == atFrame)
            if (tb::GameObject* o = victim.Get()) o->GetEngine().Destroy(o);
    }
};

TEST_F(ToyHandlerTest, AToyFinishingItsSlideInTheFrameItsLevelGoesCountsNothing) {
    // A dry run finds the frame in which the slide ends.
    MakeLevel();
    Toy* toy = AddToy("Red", RED, {HEAD}, {}, 0);
    StartLevel({{1, RED}});
    Complete(toy);
    int64_t leftFrame = -1;
    const int64_t base = engine.GetTime().frameCount;
    ToyEvents::OnToyLeft.Subscribe(7, [&] { leftFrame = engine.GetTime().frameCount; });
    ASSERT_TRUE(Until([&] { return leftFrame >= 0; }, 8));
    // Counted from the completion, not from the start of the engine. The steps are fixed, so the
    // same level takes the same number of frames again.
    const int64_t slideEndsAfter = leftFrame - base;
    ToyEvents::OnToyLeft.Unsubscribe(7);
    engine.Destroy(level);
    Frames(1);
    // The dry run recorded one OnToyLeft, which would spoil the count of 0 expected at the end.
    events.clear();

    // The same level again, replaced in exactly that frame before its tweens run.
    MakeLevel();
    toy = AddToy("Red", RED, {HEAD}, {}, 0);
    StartLevel({{1, RED}});
    Complete(toy);
    // It stands outside the level, so it is not part of what it destroys.
    auto* killer = engine.CreateObject("killer")->AddComponent<DestroyInUpdate>();
    killer->victim = level;
    // If the dry run completed in frame 100 and left in 256, the difference is 156; a second
    // completion in frame 400 puts the blow in frame 556, before that frame's last slide step.
    killer->atFrame = engine.GetTime().frameCount + slideEndsAfter;
    Seconds(4);
    EXPECT_EQ(Count("OnToyLeft"), 0) << "the toy of a level on its way out is not counted";
}

// Runs a callback from its Update in one given frame, before that frame's tweens advance.
struct RunInUpdate : tb::Component {
    std::function<void()> action;
    int64_t atFrame = -1;
    void Update() override {
        // Calling an empty std::function throws, hence the second condition.
        if (tb::Time::FrameCount() == atFrame && action) action();
    }
};

TEST_F(ToyHandlerTest, ALevelReplacedInTheFrameItsLastToyCompletesWarnsNothing) {
    // A dry run finds the frame of the completion, counted from the tap.
    MakeLevel();
    Toy* toy = AddToy("Red", RED, {HEAD}, {}, 0);
    StartLevel({{1, RED}});
    // Complete() taps at once, so this is the frame of the tap. The second run also adds its
    // offset before tapping, with no frame in between.
    const int64_t tapFrame = engine.GetTime().frameCount;
    Complete(toy);
    const int64_t completesAfter = engine.GetTime().frameCount - tapFrame;
    engine.Destroy(level);
    Frames(1);
    events.clear();

    MakeLevel();
    toy = AddToy("Red", RED, {HEAD}, {}, 0);
    StartLevel({{1, RED}});
    auto* replacer = engine.CreateObject("replacer")->AddComponent<RunInUpdate>();
    replacer->atFrame = engine.GetTime().frameCount + completesAfter;
    // The action refers to the fixture's members, so after MakeLevel() the handler it starts is
    // the new level's.
    replacer->action = [&] {
        engine.Destroy(level);
        MakeLevel();
        handler->Init();
    };
    tb::LogCapture log;
    ASSERT_TRUE(Tap(toy));
    Seconds(3);
    // Without this check the test could pass for the wrong reason: had the level gone a frame too
    // early, there would be no completion to warn about.
    EXPECT_EQ(Count("OnToyCompleted"), 1) << "the completion happens in the frame of the replacement";
    EXPECT_EQ(log.Count(tb::LogLevel::Warning, "toy slot not found"), 0)
        << "neither the old level's handler nor the new one takes the old level's toy";
    EXPECT_EQ(Count("OnToyPackaged"), 0);
}

}  // namespace
}  // namespace Toybelt::test
