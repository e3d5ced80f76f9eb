#pragma once
// Text: a UI label. Without font rendering the measured size is an approximation: every character
// (UTF-8 code point) is CHARACTER_WIDTH_FACTOR x fontSize wide and every line LINE_HEIGHT_FACTOR x
// fontSize tall; lines are split at '\n'.
#include <string>
#include <string_view>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tb {

class Text : public Component {
public:
    static constexpr float CHARACTER_WIDTH_FACTOR = 0.5f;
    static constexpr float LINE_HEIGHT_FACTOR = 1.2f;

    std::string text;
    float fontSize = 36;         // pixels per em; a negative size measures as 0
    Color color;                 // white by default
    bool raycastTarget = false;  // pointer rays stop on it

    // Width of the longest line and height of all lines of `text`; (0, 0) for an empty text.
    float PreferredWidth() const { return GetPreferredValues(text).x; }
    float PreferredHeight() const { return GetPreferredValues(text).y; }
    // The same measure for another string in this label's font size.
    Vec2 GetPreferredValues(std::string_view s) const;
};

}  // namespace tb
