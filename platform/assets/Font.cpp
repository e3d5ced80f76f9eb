#include "platform/assets/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

namespace tb {

namespace {
// Code points in the atlas: printable ASCII and Latin-1, and a few marks a game text uses.
struct Range {
    uint32_t first;
    int count;
};
constexpr Range RANGES[] = {{32, 95},    {160, 96},   {0x2013, 2}, {0x2018, 2}, {0x201C, 2},
                            {0x2022, 1}, {0x2026, 1}, {0x20AC, 1}, {0x2605, 1}, {0x2665, 1}};
}  // namespace

struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float emScale = 1;  // font units to pixels at 1 px per em
    int ascent = 0, descent = 0, lineGap = 0;
    std::vector<std::pair<uint32_t, Glyph>> glyphs;  // sorted by code point
};

Font::Font() : _impl(std::make_unique<Impl>()) {}
Font::~Font() = default;

uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = b0 & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

bool Font::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "no such file";
        return false;
    }
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (impl->data.size() < 12 || offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
        error = "not a TrueType font";
        return false;
    }
    impl->emScale = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);

    std::vector<uint8_t> atlas(static_cast<size_t>(ATLAS_SIZE) * ATLAS_SIZE, 0);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, atlas.data(), ATLAS_SIZE, ATLAS_SIZE, 0, 2, nullptr)) {
        error = "cannot make the glyph atlas";
        return false;
    }
    for (const Range& r : RANGES) {
        std::vector<stbtt_packedchar> chars(static_cast<size_t>(r.count));
        stbtt_PackFontRange(&pack, impl->data.data(), offset, STBTT_POINT_SIZE(BAKE_SIZE),
                            static_cast<int>(r.first), r.count, chars.data());
        for (int k = 0; k < r.count; ++k) {
            const stbtt_packedchar& c = chars[static_cast<size_t>(k)];
            Glyph g;
            g.x0 = c.xoff;
            g.y0 = c.yoff;
            g.x1 = c.xoff2;
            g.y1 = c.yoff2;
            g.u0 = static_cast<float>(c.x0) / ATLAS_SIZE;
            g.v0 = static_cast<float>(c.y0) / ATLAS_SIZE;
            g.u1 = static_cast<float>(c.x1) / ATLAS_SIZE;
            g.v1 = static_cast<float>(c.y1) / ATLAS_SIZE;
            // The advance from the font's own metrics, so measuring and drawing agree exactly.
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&impl->info, static_cast<int>(r.first) + k, &advance, &bearing);
            g.advance = static_cast<float>(advance) * impl->emScale * BAKE_SIZE;
            impl->glyphs.emplace_back(r.first + static_cast<uint32_t>(k), g);
        }
    }
    stbtt_PackEnd(&pack);
    std::sort(impl->glyphs.begin(), impl->glyphs.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    _impl = std::move(impl);
    _atlas = std::move(atlas);
    return true;
}

const Font::Glyph* Font::Find(uint32_t codepoint) const {
    auto& g = _impl->glyphs;
    auto it = std::lower_bound(g.begin(), g.end(), codepoint,
                               [](const auto& e, uint32_t c) { return e.first < c; });
    if (it != g.end() && it->first == codepoint) return &it->second;
    if (codepoint != '?') return Find('?');
    return nullptr;
}

float Font::LineHeight(float size) const {
    const float s = std::max(size, 0.0f) * _impl->emScale;
    return static_cast<float>(_impl->ascent - _impl->descent + _impl->lineGap) * s;
}

float Font::Ascent(float size) const {
    return static_cast<float>(_impl->ascent) * std::max(size, 0.0f) * _impl->emScale;
}

float Font::LineWidth(std::string_view line, float size) const {
    const float scale = std::max(size, 0.0f) / BAKE_SIZE;
    float w = 0;
    for (size_t i = 0; i < line.size();) {
        const uint32_t cp = NextCodepoint(line, i);
        if (cp == '\n') break;
        if (const Glyph* g = Find(cp)) w += g->advance * scale;
    }
    return w;
}

Vec2 Font::Measure(std::string_view utf8, float size) const {
    if (utf8.empty()) return {0, 0};
    float longest = 0;
    int lines = 1;
    size_t start = 0;
    for (;;) {
        const size_t end = utf8.find('\n', start);
        longest = std::max(
            longest, LineWidth(utf8.substr(start, end == std::string_view::npos ? end : end - start), size));
        if (end == std::string_view::npos) break;
        ++lines;
        start = end + 1;
    }
    return {longest, static_cast<float>(lines) * LineHeight(size)};
}

void Font::Layout(std::string_view utf8, float size,
                  const std::function<void(const Glyph&, float, float, float)>& fn) const {
    const float scale = std::max(size, 0.0f) / BAKE_SIZE;
    float x = 0, baseline = Ascent(size);
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t cp = NextCodepoint(utf8, i);
        if (cp == '\n') {
            x = 0;
            baseline += LineHeight(size);
            continue;
        }
        const Glyph* g = Find(cp);
        if (!g) continue;
        if (g->x1 > g->x0) fn(*g, x, baseline, scale);
        x += g->advance * scale;
    }
}

Font* Font::Default() {
    static std::mutex mutex;
    static std::unique_ptr<Font> font;
    static std::filesystem::path loadedFor;
    static bool tried = false;
    std::lock_guard lock(mutex);
    const std::filesystem::path& root = Resources::Root();
    if (tried && loadedFor == root) return font.get();
    tried = true;
    loadedFor = root;
    font.reset();
    if (root.empty()) return nullptr;
    auto f = std::make_unique<Font>();
    std::string error;
    const std::filesystem::path file = root / DEFAULT_FONT;
    if (!f->Load(file, error)) {
        LogWarning(file.string() + ": the game's font does not load (" + error +
                   "); text is measured by an estimate and not drawn");
        return nullptr;
    }
    font = std::move(f);
    return font.get();
}

}  // namespace tb
