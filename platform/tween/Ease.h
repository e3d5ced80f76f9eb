#pragma once
// Eases: the standard set of easing curves, each a pure function of progress, named so that data
// files can pick one by its text ("Linear", "OutQuad", "InOutBack", ...).
//
//   EvaluateEase(ease, t)  eased progress for t in [0, 1]; exactly 0 at t <= 0 and 1 at t >= 1
//   EaseCurve(ease, t)     the same without the clamp, for t known to lie inside (0, 1)
//   EaseName(ease)         the ease's name, as data files write it
//   EaseFromName(text)     the ease of that name (ASCII case ignored), or nothing
//   DEFAULT_EASE           OutQuad: the ease of every tween that sets none
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string_view>

namespace tb {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int EASE_COUNT = static_cast<int>(Ease::InOutBounce) + 1;
inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;

// Name of the ease ("OutQuad"); "Unknown" for a value outside the enum.
std::string_view EaseName(Ease ease);
// Ease of that name, ASCII case ignored; nothing for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);

namespace detail::ease {

inline constexpr float PI = std::numbers::pi_v<float>;
inline constexpr float BACK = 1.70158f;  // overshoot of the back curves (about 10%)
inline constexpr float BACK_IN_OUT = BACK * 1.525f;
inline constexpr float ELASTIC = 2 * PI / 3;  // one wobble per 0.3 of progress
inline constexpr float ELASTIC_IN_OUT = 2 * PI / 4.5f;

inline float Pow(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
inline float InPow(float t, int n) {
    return Pow(t, n);
}
inline float OutPow(float t, int n) {
    return 1 - Pow(1 - t, n);
}
inline float InOutPow(float t, int n) {
    if (t < 0.5f) return Pow(2, n - 1) * Pow(t, n);
    return 1 - Pow(-2 * t + 2, n) / 2;
}

inline float OutBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

}  // namespace detail::ease

// The curve without the clamp at the ends, for callers that keep t inside (0, 1). Back and elastic
// curves overshoot there. Forced inline: the tween update runs one per tween per frame.
[[gnu::always_inline]] inline float EaseCurve(Ease ease, float t) {
    using namespace detail::ease;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * PI / 2);
        case Ease::OutSine:
            return std::sin(t * PI / 2);
        case Ease::InOutSine:
            return -(std::cos(PI * t) - 1) / 2;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            return std::exp2(10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InElastic:
            return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * ELASTIC);
        case Ease::OutElastic:
            return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * ELASTIC) + 1;
        case Ease::InOutElastic:
            return t < 0.5f ? -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * ELASTIC_IN_OUT)) / 2
                            : std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * ELASTIC_IN_OUT) / 2 + 1;
        case Ease::InBack:
            return (BACK + 1) * t * t * t - BACK * t * t;
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + (BACK + 1) * u * u * u + BACK * u * u;
        }
        case Ease::InOutBack: {
            const float u = 2 * t;
            if (t < 0.5f) return u * u * ((BACK_IN_OUT + 1) * u - BACK_IN_OUT) / 2;
            const float v = u - 2;
            return (v * v * ((BACK_IN_OUT + 1) * v + BACK_IN_OUT) + 2) / 2;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    return t;
}

// Eased progress of `t`: exactly 0 at t <= 0 (and NaN), 1 at t >= 1.
inline float EvaluateEase(Ease ease, float t) {
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return EaseCurve(ease, t);
}

}  // namespace tb
