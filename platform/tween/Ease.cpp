/*
 * Converts eases to their text names and back through one table indexed by enum value.
 */
#include "platform/tween/Ease.h"

#include <array>

namespace tb {
namespace {

// Must stay in the order of the enum, since both lookups cast between index and value.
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
        // Folds only A to Z, whatever the locale; other bytes must match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::string_view EaseName(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    // A value cast from outside the enum, such as 200, must not index the table.
    return i < NAMES.size() ? NAMES[i] : std::string_view("Unknown");
}

// "outquad" matches at index 5, which is Ease::OutQuad.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (size_t i = 0; i < NAMES.size(); ++i)
        if (EqualsIgnoreCase(NAMES[i], name)) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace tb
