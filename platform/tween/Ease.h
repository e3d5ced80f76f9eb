#pragma once
// Eases: the standard set of easing curves, each a pure function of progress, named so that data
// files can pick one by its text ("Linear", "OutQuad", "InOutBack", ...).
//
//   EvaluateEase(ease, t)  eased progress for t in [0, 1]; exactly 0 at t <= 0 and 1 at t >= 1
//   EaseName(ease)         the ease's name, as data files write it
//   EaseFromName(text)     the ease of that name (ASCII case ignored), or nothing
//   DEFAULT_EASE           OutQuad: the ease of every tween that sets none
#include <cstdint>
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

// Eased progress of `t` (clamped to [0, 1] at the ends; back and elastic curves overshoot inside).
float EvaluateEase(Ease ease, float t);
// Name of the ease ("OutQuad"); "Unknown" for a value outside the enum.
std::string_view EaseName(Ease ease);
// Ease of that name, ASCII case ignored; nothing for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace tb
