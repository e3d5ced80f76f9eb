/*
 * Checks the folding of a package box and how a toy borrows such a box from the pool. AnimateCards
 * starts the cards one after another, with a short pause between them and a long one before the
 * last, and calls back once when the last fold ends. PackageObject takes a coloured box, places it
 * at the toy's anchor and starts the folding on the child of the chosen colour. Init on the toy's
 * component gives the box back, but only while the toy still holds it. Time passes only when a
 * test steps the engine, so start and end can be checked to the frame.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/ToyModule/ToyWorld.h"
#include "platform/core/Log.h"

namespace Toybelt {
namespace {

using Template::ColorType;
using test::ToyWorld;

struct PackageBoxTest : ToyWorld {
    // A loose folding box with `n` cards (not pooled).
    PackageBox* Box(int n) {
        tb::GameObject* o = engine.CreateObject("Box");
        auto* box = o->AddComponent<PackageBox>();
        for (int i = 0; i < n; ++i) {
            tb::GameObject* card = Child(o, "Card" + std::to_string(i));
            // The first angles are the open pose that Init restores, the second the folded pose in
            // which the animation ends.
            box->cards.push_back({&card->GetTransform(), {0, 0, 0}, {90, 0, 0}});
        }
        return box;
    }
    // A card waiting for its turn has scale zero, so a positive scale means that its fold has
    // begun.
    static bool Started(const PackageBox* box, size_t i) { return box->cards[i].obj->LocalScale().x > 0; }
    // Steps until the box reports; the time it took (nothing within `limit` seconds).
    std::optional<double> FoldTime(int* done, float limit = 6) {
        const double start = Now();
        // The flag is looked at before each step, so a box that has already reported gives a time
        // of zero. The limit turns a missing report into a failed test instead of an endless loop.
        while (Now() - start < limit) {
            if (*done) return Now() - start;
            engine.Step(test::DT);
        }
        return std::nullopt;
    }
};

TEST_F(PackageBoxTest, CardsStartApartByTheShortPauseThenByTheLongOneForTheLastTwo) {
    PackageBox* box = Box(4);
    int done = 0;
    box->AnimateCards(PackageBoxData{}, [&] { ++done; });  // 0.15 s between cards, 2 s before the last two
    // -1 stands for not started, so only the first frame in which a card shows is kept.
    std::vector<int> startFrame(4, -1);
    int doneFrame = -1;
    // 400 frames are about 6.7 s, well beyond the 2.8 s expected.
    for (int frame = 1; frame <= 400 && doneFrame < 0; ++frame) {
        engine.Step(test::DT);
        for (size_t i = 0; i < 4; ++i)
            if (startFrame[i] < 0 && Started(box, i)) startFrame[i] = frame;
        if (done) doneFrame = frame;
    }
    // At 60 frames a second: cards start at 0, 0.15, 0.30 and 2.30 s (frames 9, 18, 138; the first
    // moves in frame 1); a tween moves in the frame it starts, so the last 0.5 s fold ends 29 frames on.
    EXPECT_EQ(startFrame, (std::vector<int>{1, 9, 18, 138}));
    EXPECT_EQ(doneFrame, 167) << "(n - 2) x 0.15 + 2 + 0.5 = 2.8 s, less the frame the fold starts in";
    EXPECT_EQ(done, 1);
    for (const PackageCard& card : box->cards) {
        EXPECT_EQ(card.obj->LocalScale(), tb::Vec3(1, 1, 1));
        EXPECT_NEAR(card.obj->LocalEulerAngles().x, 90, 0.01f);
    }
}

TEST_F(PackageBoxTest, OneAndTwoCardBoxesFinishWithTheirLastFold) {
    struct Case {
        int cards;
        double secondStart;  // -1: none
        double done;
    };
    // One card has no pause at all and ends after its 0.5 s fold. Two cards have only the long
    // pause, so the second starts at 2.0 s and ends at 2.5 s.
    for (const Case c : {Case{1, -1, 0.5}, Case{2, 2.0, 2.5}}) {
        PackageBox* box = Box(c.cards);
        int done = 0;
        const double start = Now();
        box->AnimateCards(PackageBoxData{}, [&] { ++done; });
        if (c.secondStart > 0) {
            // Looks just before and just after the start, at about 1.98 s and 2.02 s, to pin the
            // long pause from both sides.
            Seconds(static_cast<float>(c.secondStart) - 0.02f);
            EXPECT_FALSE(Started(box, 1));
            Seconds(0.04f);
            EXPECT_TRUE(Started(box, 1)) << "the second of two starts after the long pause";
        }
        const std::optional<double> t = FoldTime(&done);
        ASSERT_TRUE(t.has_value()) << c.cards;
        // Measured from the start of the animation, as FoldTime counts only from its own call,
        // which for two cards comes about 2 s later.
        EXPECT_NEAR(Now() - start, c.done, 0.03) << c.cards << " card(s)";
        Seconds(3);
        EXPECT_EQ(done, 1) << "reported once";
    }
}

TEST_F(PackageBoxTest, InitOpensTheCards) {
    PackageBox* box = Box(2);
    box->cards[1].initRotation = {0, 0, 45};
    // The card is made full size first, so that Init has something to undo.
    box->cards[1].obj->SetLocalScale({1, 1, 1});
    box->Init();
    EXPECT_EQ(box->cards[1].obj->LocalScale(), tb::Vec3(0, 0, 0));
    EXPECT_NEAR(box->cards[1].obj->LocalEulerAngles().z, 45, 0.01f);
}

TEST_F(PackageBoxTest, ABoxWithoutCardsIsReportedClosedAtOnceWithAWarning) {
    PackageBox* box = Box(0);
    tb::LogCapture log;
    int done = 0;
    box->AnimateCards(PackageBoxData{}, [&] { ++done; });
    // No step has run, so the callback came from within AnimateCards itself; a caller waiting for
    // the box is not left hanging.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(log.Count(tb::LogLevel::Warning, "cards is empty"), 1);
}

TEST_F(PackageBoxTest, ABoxPutAwayMidFoldNeverReports) {
    PackageBox* box = Box(3);
    int done = 0;
    box->AnimateCards(PackageBoxData{}, [&] { ++done; });
    // At 0.3 s the third card is still waiting. Left alone, the box would report at 0.15 + 2 + 0.5
    // = 2.65 s, well within the 4 s that follow. Whoever puts a box away must therefore not wait
    // for its callback.
    Seconds(0.3f);
    box->GetGameObject().SetActive(false);
    Seconds(4);
    EXPECT_EQ(done, 0);
}

TEST_F(PackageBoxTest, PackageObjectBuildsTheBoxOfTheColourAtTheAnchor) {
    Toy* toy = ReadyToy("Toy", ColorType::Blue, {ToyPartType::Head}, {}, {2, 0, 1});
    PackageComponent* package = toy->packageComponent.Get();
    package->pointPackage->SetLocalEulerAngles({0, 90, 0});
    PackageBoxData data;
    data.scale = 0.8f;
    int done = 0;
    package->PackageObject(data, ColorType::Blue, [&] { ++done; });
    ColoredPackageBox* box = package->Box();
    ASSERT_NE(box, nullptr);
    tb::Transform& t = box->GetTransform();
    // The box hangs under the toy itself, next to the anchor, which is why the anchor's local pose
    // can be compared directly.
    EXPECT_EQ(t.Parent(), &toy->GetTransform());
    EXPECT_EQ(t.LocalPosition(), package->pointPackage->LocalPosition());
    EXPECT_NEAR(t.LocalEulerAngles().y, 90, 0.01f);
    EXPECT_NEAR(t.LocalScale().x, 0.8f, 1e-5f);
    EXPECT_EQ(box->colorComponent->currentColor, ColorType::Blue);
    // Each colour has its own child with its own cards; the folding must run on the one that
    // shows.
    PackageBox* folding = box->colorComponent->GetComponentOnUnit<PackageBox>();
    ASSERT_NE(folding, nullptr);
    EXPECT_EQ(folding->GetGameObject().name, "Blue");
    EXPECT_TRUE(folding->IsFolding());
    Seconds(3);
    EXPECT_EQ(done, 1);
}

TEST_F(PackageBoxTest, InitHandsTheBoxBackOnceAndNeverTakesAnotherToysBox) {
    Toy* a = ReadyToy("A", ColorType::Red, {ToyPartType::Head});
    Toy* b = ReadyToy("B", ColorType::Red, {ToyPartType::Head}, {}, {3, 0, 0});
    a->packageComponent->PackageObject(PackageBoxData{}, ColorType::Red, {});
    ColoredPackageBox* boxA = a->packageComponent->Box();
    // Counted while A's box is out, so its return must raise the count by exactly one.
    const size_t pooled = packageBoxes.Size();
    a->packageComponent->Init();
    EXPECT_EQ(packageBoxes.Size(), pooled + 1);
    EXPECT_FALSE(boxA->GetGameObject().ActiveSelf());
    b->packageComponent->PackageObject(PackageBoxData{}, ColorType::Red, {});
    EXPECT_EQ(b->packageComponent->Box(), boxA) << "the pool hands the same box to B";
    tb::LogCapture log;
    // A gave up its claim with the first Init. If it still held on to the box, this call would
    // pull it away from B in the middle of the fold.
    a->packageComponent->Init();
    EXPECT_TRUE(boxA->GetGameObject().ActiveSelf()) << "A's second Init leaves B's box alone";
    EXPECT_EQ(log.CountAt(tb::LogLevel::Warning), 0);
}

TEST_F(PackageBoxTest, ABoxDestroyedWithItsToyIsNotHandedBack) {
    Toy* a = ReadyToy("A", ColorType::Red, {ToyPartType::Head});
    a->packageComponent->PackageObject(PackageBoxData{}, ColorType::Red, {});
    engine.Destroy(&a->packageComponent->Box()->GetGameObject());
    // One frame lets the destruction take effect before Init looks at the box.
    Frames(1);
    const size_t pooled = packageBoxes.Size();
    a->packageComponent->Init();
    // A destroyed box must not enter the pool, or a later request would be handed a dead object.
    EXPECT_EQ(packageBoxes.Size(), pooled);
}

}  // namespace
}  // namespace Toybelt
