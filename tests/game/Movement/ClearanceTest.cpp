// Jumps that clear what stands under their path: the least arc that keeps a body above every box
// it crosses, and the straight rise out of a box that stands right beside the start.
#include <gtest/gtest.h>

#include <vector>

#include "game/Movement/Clearance.h"

namespace Toybelt {
namespace {

tb::Bounds Box(tb::Vec3 lo, tb::Vec3 hi) {
    tb::Bounds b;
    b.center = (lo + hi) * 0.5f;
    b.extents = (hi - lo) * 0.5f;
    return b;
}

// The lowest gap, over the footprint of `box` widened by the radius, between the body's underside
// on the arc of `power` and the top of the box (large when the path never crosses it).
float LowestGap(tb::Vec3 from, tb::Vec3 to, float power, const tb::Bounds& box, float radius) {
    float gap = 1e9f;
    for (int i = 1; i < 2000; ++i) {
        const float u = static_cast<float>(i) / 2000;
        const tb::Vec3 p = from + (to - from) * u + tb::Vec3(0, power * 4 * u * (1 - u), 0);
        if (p.x < box.Min().x - radius || p.x > box.Max().x + radius || p.z < box.Min().z - radius ||
            p.z > box.Max().z + radius)
            continue;
        gap = std::min(gap, p.y - radius - box.Max().y);
    }
    return gap;
}

TEST(JumpClearance, TheArcRisesJustEnoughToClearWhatStandsUnderItsPath) {
    JumpClearance clearance;
    clearance.minPower = 1.2f;
    clearance.radius = 0.4f;
    clearance.margin = 0.15f;
    const tb::Vec3 from{-4, 0.6f, -6}, to{2, 1, -2.4f};
    struct Case {
        const char* what;
        tb::Bounds box;
        bool lifts;
    };
    const Case cases[] = {
        {"a tall package in the middle of the way", Box({-1.7f, 0.4f, -5.2f}, {-0.3f, 2.5f, -4}), true},
        {"a slotted toy near the end", Box({-0.6f, 0, -3.3f}, {0.6f, 1.9f, -2.7f}), true},
        {"a low tray under the middle", Box({-1.5f, 0, -4.5f}, {-0.5f, 0.1f, -3.5f}), false},
        {"a tall toy well off to the side", Box({2, 0, -6}, {3, 2.5f, -5}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<tb::Bounds> one{c.box};
        const float power = ClearingJumpPower(from, to, one, clearance);
        EXPECT_EQ(power > clearance.minPower + 1e-3f, c.lifts) << power;
        EXPECT_GE(LowestGap(from, to, power, c.box, clearance.radius), clearance.margin - 0.02f);
        if (c.lifts) {
            // Just enough: a little lower and it would not keep the margin.
            EXPECT_LT(LowestGap(from, to, power - 0.1f, c.box, clearance.radius), clearance.margin);
        }
    }
    // Several boxes: the highest need wins, and each is cleared.
    const std::vector<tb::Bounds> both{cases[0].box, cases[1].box};
    const float power = ClearingJumpPower(from, to, both, clearance);
    for (const tb::Bounds& b : both) EXPECT_GE(LowestGap(from, to, power, b, clearance.radius), 0.13f);
    EXPECT_FLOAT_EQ(power, std::max(ClearingJumpPower(from, to, std::vector{both[0]}, clearance),
                                    ClearingJumpPower(from, to, std::vector{both[1]}, clearance)));
    // A box over the very start cannot be jumped: the power stops at its ceiling.
    clearance.maxPower = 5;
    EXPECT_FLOAT_EQ(
        ClearingJumpPower(from, to, std::vector{Box({-4.5f, 0, -6.5f}, {-3.5f, 3, -5.5f})}, clearance), 5);
}

TEST(JumpClearance, ABoxRightBesideTheStartIsRisenAboveFirst) {
    JumpClearance clearance;
    clearance.radius = 0.5f;
    clearance.margin = 0.15f;
    const tb::Vec3 from{-4, 0.6f, -6}, to{1, 1, -2.4f};
    const tb::Bounds beside = Box({-3.7f, 0.4f, -5.2f}, {-2.3f, 2.5f, -4});
    const tb::Bounds far = Box({-1.2f, 0, -4.2f}, {-0.2f, 1.9f, -3.6f});
    EXPECT_FLOAT_EQ(ClearingRise(from, to, std::vector{beside}, clearance), 2.5f + 0.5f + 0.15f);
    EXPECT_FLOAT_EQ(ClearingRise(from, to, std::vector{far}, clearance), from.y) << "the arc clears it";
    EXPECT_FLOAT_EQ(ClearingRise(from, to, std::vector<tb::Bounds>{}, clearance), from.y);
    // From the risen start the arc clears the box it rose above.
    tb::Vec3 risen = from;
    risen.y = ClearingRise(from, to, std::vector{beside}, clearance);
    clearance.minPower = 1.2f;
    const float power = ClearingJumpPower(risen, to, std::vector{beside, far}, clearance);
    EXPECT_GE(LowestGap(risen, to, power, beside, clearance.radius), 0.13f);
    EXPECT_GE(LowestGap(risen, to, power, far, clearance.radius), 0.13f);
}

}  // namespace
}  // namespace Toybelt
