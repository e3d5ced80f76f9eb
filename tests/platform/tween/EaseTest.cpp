/*
 * Checks easing curves as pure functions from progress to value, with no engine involved. Loops
 * over the whole enum cover what holds for every ease, a table pins single points of the formulas,
 * and a mirror test ties each in curve to its out curve. The name lookup is tested in both
 * directions.
 */
#include <gtest/gtest.h>

#include "platform/tween/Ease.h"

namespace tb {
namespace {

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        // Relies on the enum values running from 0 without gaps.
        const auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(ease)));
        // Exact equality on purpose: an exponential such as 2^(10t - 10) gives about 0.001 at 0,
        // so the ends need exact values of their own.
        EXPECT_EQ(EvaluateEase(ease, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(ease, 1.0f), 1.0f);
        EXPECT_EQ(EvaluateEase(ease, -0.5f), 0.0f) << "progress before the start clamps";
        EXPECT_EQ(EvaluateEase(ease, 2.0f), 1.0f) << "progress past the end clamps";
    }
}

TEST(EaseTest, CurvesAtSamplePoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Expected values follow from the formulas. InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, OutSine
    // at 1/3 is sin(30 degrees) = 0.5, and OutCirc at 0.5 is sqrt(1 - 0.25) = 0.8660254. Back and
    // elastic curves may leave the range 0 to 1.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 1.0f / 3, 0.5f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::OutElastic, 0.1f, 1.25f},
        // The in-out back curve overshoots further than the one-sided ones (by 1.525 times).
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InOutBack, 0.75f, 1.0996818f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(EaseTest, InAndOutCurvesMirrorEachOther) {
    const Ease pairs[][2] = {{Ease::InSine, Ease::OutSine},       {Ease::InQuad, Ease::OutQuad},
                             {Ease::InCubic, Ease::OutCubic},     {Ease::InQuart, Ease::OutQuart},
                             {Ease::InQuint, Ease::OutQuint},     {Ease::InExpo, Ease::OutExpo},
                             {Ease::InCirc, Ease::OutCirc},       {Ease::InBack, Ease::OutBack},
                             {Ease::InElastic, Ease::OutElastic}, {Ease::InBounce, Ease::OutBounce}};
    for (const auto& pair : pairs)
        for (float t = 0.05f; t < 1; t += 0.1f) {
            SCOPED_TRACE(std::string(EaseName(pair[0])) + " at " + std::to_string(t));
            // For example InQuad at 0.25 is 0.0625, and 1 - OutQuad(0.75) = 1 - 0.9375 is the
            // same. The tolerance allows for rounding in two evaluations.
            EXPECT_NEAR(EvaluateEase(pair[0], t), 1 - EvaluateEase(pair[1], 1 - t), 2e-5f);
        }
}

TEST(EaseTest, NamesRoundTripAndUnknownNamesGiveNothing) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        const auto ease = static_cast<Ease>(i);
        // Also catches two eases sharing a name, since the lookup could return only one of them.
        EXPECT_EQ(EaseFromName(EaseName(ease)), ease);
    }
    EXPECT_EQ(EaseName(Ease::InOutBack), "InOutBack");
    // Case is ignored, but a trailing space is not trimmed.
    EXPECT_EQ(EaseFromName("outquart"), Ease::OutQuart);
    EXPECT_EQ(EaseFromName("OutQuart "), std::nullopt);
    EXPECT_EQ(EaseFromName(""), std::nullopt);
    // A value outside the enum gets a fixed text instead of reading past the names.
    EXPECT_EQ(EaseName(static_cast<Ease>(200)), "Unknown");
    EXPECT_EQ(DEFAULT_EASE, Ease::OutQuad);
}

}  // namespace
}  // namespace tb
