#include "LevelModel.h"

#include <gtest/gtest.h>

namespace Toybelt {
namespace {

ModelToy T(int color, int parts, std::vector<int> blockers = {}) {
    ModelToy t;
    t.color = color;
    t.parts = parts;
    t.blockers = std::move(blockers);
    return t;
}

TEST(LevelModelTest, TheRulesDecideWinsAndLossesAsTheGameDoes) {
    struct Case {
        const char* what;
        LevelModel model;
        bool win;
        int losing;  // choices along the winning line after which no win exists
    } cases[] = {
        {"one toy, its box", {{T(0, 1)}, 1, {0}}, true, 0},
        {"a toy in front must go first, and the boxes come in that order",
         {{T(0, 1), T(1, 1, {0})}, 1, {0, 1}},
         true,
         0},
        // Toy 1 (colour 1) stands behind toy 0 (colour 0); one slot; the first box is for colour 1:
        // toy 0 must take the slot first, and then waits for a box of its colour that comes last.
        {"one slot, the back toy's box first: no win", {{T(0, 1), T(1, 1, {0})}, 1, {1, 0}}, false, 0},
        {"the same with two slots: both wait side by side", {{T(0, 1), T(1, 1, {0})}, 2, {1, 0}}, true, 0},
        // One slot, two free toys, the box for the second first: tapping the first fills the slot
        // with a toy the front box is not for.
        {"a tap that fills the slot with the wrong toy loses", {{T(0, 1), T(1, 1)}, 1, {1, 0}}, true, 1},
        {"a conveyor short of a box", {{T(0, 2)}, 1, {0}}, false, 0},
    };
    for (const Case& c : cases) {
        const ModelSolve r = SolveModel(c.model);
        EXPECT_EQ(r.win, c.win) << c.what;
        EXPECT_FALSE(r.bound) << c.what;
        if (c.win) {
            EXPECT_EQ(r.losing, c.losing) << c.what;
            EXPECT_EQ(r.taps.size(), c.model.toys.size()) << c.what << ": every toy is tapped once";
        }
    }
}

TEST(LevelModelTest, WhatIsAlreadyInTheSlotsCountsAndTheRandomPlayerRepeats) {
    // Toy 0 sits in the only slot still lacking its part; the front box is for toy 1, so nothing
    // can be won, and handing the box over is no choice at all.
    LevelModel stuck{{T(0, 1), T(1, 1)}, 1, {1, 0}, {{0, 1}}};
    EXPECT_FALSE(SolveModel(stuck).win);
    EXPECT_EQ(ModelWinsAfter(stuck, -1), 0);
    EXPECT_EQ(ModelWinsAfter(stuck, 1), 0) << "no slot is free for toy 1";
    LevelModel served{{T(0, 1), T(1, 1)}, 1, {0, 1}, {{0, 1}}};
    EXPECT_EQ(ModelWinsAfter(served, -1), 1);

    // Many free toys, two slots and an order that punishes most taps: the random player loses
    // some games, the same ones every time.
    LevelModel hard;
    hard.slots = 2;
    for (int i = 0; i < 8; ++i) hard.toys.push_back(T(i % 4, 1));
    hard.conveyor = {3, 2, 1, 0, 0, 1, 2, 3};
    const double lost = PlayModelRandom(hard, 200);
    EXPECT_GT(lost, 0.0);
    EXPECT_LT(lost, 1.0);
    EXPECT_EQ(PlayModelRandom(hard, 200), lost);
    EXPECT_EQ(PlayModelRandom(LevelModel{{T(0, 1)}, 1, {0}}, 50), 0.0) << "one toy, one box: never lost";
}

TEST(LevelModelTest, ItsRandomNumbersAreTheSameEverywhere) {
    // SplitMix64 from a fixed seed: these values hold on any machine and compiler.
    ModelRandom a(1), b(1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.Next(), b.Next());
    ModelRandom c(42);
    const uint64_t first = c.Next();
    EXPECT_NE(first, ModelRandom(43).Next());
    for (int i = 0; i < 1000; ++i) {
        const int v = c.Below(7);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
        const double u = c.Unit();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

}  // namespace
}  // namespace Toybelt
