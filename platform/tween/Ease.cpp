#include "platform/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace tb {
namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float BACK = 1.70158f;  // overshoot of the back curves (about 10%)
constexpr float BACK_IN_OUT = BACK * 1.525f;
constexpr float ELASTIC = 2 * PI / 3;  // one wobble per 0.3 of progress
constexpr float ELASTIC_IN_OUT = 2 * PI / 4.5f;

float Pow(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
float InPow(float t, int n) {
    return Pow(t, n);
}
float OutPow(float t, int n) {
    return 1 - Pow(1 - t, n);
}
float InOutPow(float t, int n) {
    if (t < 0.5f) return Pow(2, n - 1) * Pow(t, n);
    return 1 - Pow(-2 * t + 2, n) / 2;
}

float OutBounce(float t) {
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

constexpr std::array<std::string_view, EASE_COUNT> NAMES{
    "Linear",    "InSine",     "OutSine",     "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InElastic",  "OutElastic",  "InOutElastic", "InBack",    "OutBack",    "InOutBack",
    "InBounce",  "OutBounce",  "InOutBounce",
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

float EvaluateEase(Ease ease, float t) {
    if (!(t > 0)) return 0;  // also NaN
    if (t >= 1) return 1;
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

std::string_view EaseName(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    return i < NAMES.size() ? NAMES[i] : std::string_view("Unknown");
}

std::optional<Ease> EaseFromName(std::string_view name) {
    for (size_t i = 0; i < NAMES.size(); ++i)
        if (EqualsIgnoreCase(NAMES[i], name)) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace tb
