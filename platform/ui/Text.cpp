/*
 * Measures label text with the default font's metrics, or, when there is no font, by counting code
 * points and lines.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/assets/Font.h"

namespace tb {

Vec2 Text::GetPreferredValues(std::string_view s) const {
    if (const Font* font = Font::Default()) return font->Measure(s, fontSize);
    return EstimatedValues(s);
}

Vec2 Text::EstimatedValues(std::string_view s) const {
    if (s.empty()) return {0, 0};
    int lines = 1;
    int longest = 0;
    int current = 0;
    for (const char ch : s) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\n') {
            ++lines;
            current = 0;
        } else if ((byte & 0xC0) != 0x80) {  // not a UTF-8 continuation byte: a new code point
            longest = std::max(longest, ++current);
        }
    }
    const float size = std::max(fontSize, 0.0f);
    return {static_cast<float>(longest) * size * CHARACTER_WIDTH_FACTOR,
            static_cast<float>(lines) * size * LINE_HEIGHT_FACTOR};
}

}  // namespace tb
