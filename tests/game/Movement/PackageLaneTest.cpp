// The package lane in front of the slots: which way a folded package may slide, and when a
// finished toy may hop into its spot, so that no package passes through another.
#include <gtest/gtest.h>

#include <vector>

#include "game/Movement/PackageLane.h"

namespace Toybelt {
namespace {

// One neighbour as the case tables write it. A sliding entry carries direction -1 for left or 1
// for right; the others keep 0.
struct Other {
    float x;
    LaneStage stage;
    int direction = 0;
};

// Half widths of 0.75 make two packages clear of each other from a centre distance of 1.5 on, and
// the tables probe both sides of that limit. The default exits at -9 and 9 put the tie at x = 0.
// Ids count up from 100, so no neighbour can be mistaken for SELF.
PackageLane Lane(const std::vector<Other>& others, float left = -9, float right = 9) {
    PackageLane lane;
    lane.SetHalfWidth(0.75f);
    lane.SetExits(left, right);
    uint64_t id = 100;
    for (const Other& o : others) lane.Set(id++, o.x, o.stage, o.direction);
    return lane;
}

// The asking toy is not entered in the lane by these tests; its position comes in with each
// question.
constexpr uint64_t SELF = 1;
using S = LaneStage;

TEST(PackageLane, APackageTakesTheNearerFreeExitOrWaits) {
    struct Case {
        const char* what;
        float x;
        std::vector<Other> others;
        int way;
    };
    // In the last case the package at 3.4 is only 1.4 away and shuts the right, while the one at
    // 0.4 stands in the path to the left, so the answer is 0.
    const Case cases[] = {
        {"alone on the left: the left exit", -2, {}, -1},
        {"alone on the right: the right exit", 2, {}, 1},
        {"alone in the middle: the right exit", 0, {}, 1},
        {"a package standing on its left: the right exit", -2, {{-4, S::Standing}}, 1},
        {"a toy still in its slot on its left counts as standing", -2, {{-4, S::Waiting}}, 1},
        {"standing on both sides: it waits", 0, {{-2, S::Standing}, {2, S::Waiting}}, 0},
        {"one sliding the same way ahead draws away", -1, {{-3, S::Sliding, -1}}, -1},
        {"one sliding towards it blocks that way", 1, {{4, S::Sliding, -1}}, -1},
        {"the toy in its own slot behind it does not hold it", -2, {{-2, S::Waiting}}, -1},
        {"one standing just past reach does not block", 2, {{0.5f, S::Standing}}, 1},
        {"one overlapping it from the far side blocks", 2, {{3.4f, S::Standing}, {0.4f, S::Standing}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PackageLane lane = Lane(c.others);
        EXPECT_EQ(lane.WayOut(SELF, c.x), c.way);
    }
    // Without a left exit every package goes right, when it can.
    EXPECT_EQ(Lane({}, 9, 9).WayOut(SELF, -2), 1);
    // The package at 2 stands between -2 and the only exit, so the answer is to wait, not to turn
    // left.
    EXPECT_EQ(Lane({{2, S::Standing}}, 9, 9).WayOut(SELF, -2), 0);
}

TEST(PackageLane, AToyHopsInOnlyOnceItsSpotIsFreeAndNoPackageHasStillToPassIt) {
    struct Case {
        const char* what;
        std::vector<Other> others;
        bool mayEnter;
    };
    // A package sliding right from 0.5 still overlaps the spot at 0, but at 1.6 it is beyond the
    // 1.5 limit and no longer counts. A waiting toy does not hold up an entry, although it does
    // block a package's way out.
    const Case cases[] = {
        {"an empty lane", {}, true},
        {"the last toy's package still stands on the spot", {{0, S::Standing}}, false},
        {"a package standing at the next spot", {{2, S::Standing}}, true},
        {"a package sliding right from the left, still to pass", {{-3, S::Sliding, 1}}, false},
        {"a package sliding right over the spot", {{0.5f, S::Sliding, 1}}, false},
        {"a package sliding right that has passed", {{1.6f, S::Sliding, 1}}, true},
        {"a package sliding left, away from the spot", {{-3, S::Sliding, -1}}, true},
        {"other toys still in their slots", {{-2, S::Waiting}, {0, S::Waiting}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Lane(c.others).MayEnter(SELF, 0), c.mayEnter);
    }
}

TEST(PackageLane, EntriesMoveAndGo) {
    PackageLane lane = Lane({});
    lane.Set(2, 3, S::Sliding, -1);
    EXPECT_EQ(lane.WayOut(SELF, 1), -1) << "the nearer exit is on the left... ";
    EXPECT_EQ(lane.MayEnter(SELF, 1), false) << "and the package coming from the right has still to pass";
    // The spot is at 1, so -0.6 leaves a distance of 1.6, just over the 1.5 needed.
    lane.Move(2, -0.6f);
    EXPECT_EQ(lane.MayEnter(SELF, 1), true) << "once it has passed the spot";
    lane.Set(3, 0, S::Standing);
    lane.KeepOnly({3});
    EXPECT_EQ(lane.Count(), 1u);
    lane.Remove(3);
    EXPECT_EQ(lane.Count(), 0u);
    // With the lane empty again, x = 1 is 8 from the right exit and 10 from the left.
    EXPECT_EQ(lane.WayOut(SELF, 1), 1);
}

}  // namespace
}  // namespace Toybelt
