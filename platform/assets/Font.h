#pragma once
// A TrueType font (stb_truetype): metrics for measuring text, and a glyph atlas for drawing it.
// Sizes are pixels per em. The game's font is content/Fonts/DejaVuSans.ttf (Font::Default()), used
// alike by the window, offscreen pictures and headless runs, so a measured label has one size
// everywhere. Lines are split at '\n'; a character the font lacks is drawn and measured as '?'.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace tb {

class Font {
public:
    static constexpr const char* DEFAULT_FONT = "Fonts/DejaVuSans.ttf";
    static constexpr float BAKE_SIZE = 48;  // pixels per em of the atlas
    static constexpr int ATLAS_SIZE = 1024;

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The content folder's font (Resources::Root()/Fonts/DejaVuSans.ttf), loaded on first use and
    // again when the root changes. nullptr when it is missing or does not load, with one warning
    // naming the file (no warning while no content folder is set).
    static Font* Default();

    // False with `error` set when the file is missing or not a font, or when its tables do not fit in
    // it (an empty, cut or damaged file): such a file is refused before the font reader sees it.
    bool Load(const std::filesystem::path& file, std::string& error);
    // The same checks without making the glyph atlas, for content checks.
    static bool Check(const std::filesystem::path& file, std::string& error);

    float LineHeight(float size) const;  // ascent - descent + line gap
    float Ascent(float size) const;      // baseline below the top of a line
    // Width of the longest line and height of all lines; (0, 0) for an empty text.
    Vec2 Measure(std::string_view utf8, float size) const;

    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad about the pen at the baseline, y down, BAKE_SIZE px
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas corners (v down)
        float advance = 0;                     // BAKE_SIZE px
    };
    // Walks the text: for every drawn glyph, `fn(glyph, penX, baselineY, scale)` with the pen
    // position from the text's top-left corner (y down) and scale = size / BAKE_SIZE.
    // `fn` is called in place (no copy of it is made, so laying text out allocates nothing).
    template <class Fn>
    void Layout(std::string_view utf8, float size, const Fn& fn) const {
        LayoutWith(utf8, size, &fn,
                   [](const void* f, const Glyph& g, float penX, float baseline, float scale) {
                       (*static_cast<const Fn*>(f))(g, penX, baseline, scale);
                   });
    }
    using GlyphVisit = void (*)(const void* fn, const Glyph&, float penX, float baseline, float scale);
    void LayoutWith(std::string_view utf8, float size, const void* fn, GlyphVisit visit) const;
    // Width of one line (no '\n') at `size`.
    float LineWidth(std::string_view line, float size) const;

    // One byte of coverage per pixel, ATLAS_SIZE x ATLAS_SIZE, rows from the top.
    const std::vector<uint8_t>& Atlas() const { return _atlas; }

private:
    const Glyph* Find(uint32_t codepoint) const;
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::vector<uint8_t> _atlas;
};

// Decodes one UTF-8 code point at `i` (advancing it); malformed bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace tb
