/*
 * Checks a TrueType file's tables, bakes a fixed set of characters into one coverage atlas with
 * stb_truetype, and measures and lays out text from the baked glyphs. Load runs the check, then
 * the bake, and puts the result into the font only when all of it succeeded. LineWidth and
 * LayoutWith decode, look up and advance in the same way, so a measured line is as wide as the
 * drawn one. Before a successful Load the glyph list is empty and the sizes come out as zero.
 * Default keeps one shared font for the current content root behind a mutex.
 */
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
// Each entry is a first code point and a run length: {32, 95} covers 32 to 126. The ranges do not
// overlap, so a code point has one glyph. The first must keep '?', which Find falls back to.
constexpr Range RANGES[] = {{32, 95},    {160, 96},   {0x2013, 2}, {0x2018, 2}, {0x201C, 2},
                            {0x2022, 1}, {0x2026, 1}, {0x20AC, 1}, {0x2605, 1}, {0x2665, 1}};
// Font files are big-endian. There is no bounds check here: the caller must know that at + 3 lies
// inside the data.
uint32_t U32(const std::vector<unsigned char>& d, size_t at) {
    return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | d[at + 3];
}
uint16_t U16(const std::vector<unsigned char>& d, size_t at) {
    return static_cast<uint16_t>((d[at] << 8) | d[at + 1]);
}

// Offset counts from the start of the file, both in bytes, as the directory gives them.
struct Table {
    size_t offset = 0, length = 0;
};

// stb_truetype reads a font's tables where the font says they are, without bounds. Before it sees a
// file, every table it reads is checked to lie inside the file and to be long enough for what is read
// from it: the table directory, head, hhea, maxp, hmtx, loca (each glyph's range inside glyf) and
// cmap (each subtable inside it). False with `error` naming what is wrong.
bool CheckTables(const std::vector<unsigned char>& d, std::string& error) {
    auto fail = [&](std::string why) {
        error = std::move(why);
        return false;
    };
    // The header is 12 bytes, and the version and table count below are read from it.
    if (d.size() < 12)
        return fail(d.empty() ? "the file is empty"
                              : "the file is cut short (" + std::to_string(d.size()) + " bytes)");
    const uint32_t version = U32(d, 0);
    if (version == 0x4F54544F)
        return fail("a font with CFF outlines (OpenType 'OTTO'), which is not supported");
    if (version == 0x74746366) return fail("a font collection, which is not supported");
    if (version != 0x00010000 && version != 0x74727565) return fail("not a TrueType font");
    const size_t tables = U16(d, 4);
    // Each directory record takes 16 bytes after the header, so 10 tables need 172 bytes. This
    // must hold before the loops below read the records.
    if (12 + 16 * tables > d.size())
        return fail("the file is cut short: its table directory of " + std::to_string(tables) +
                    " tables ends past the file's " + std::to_string(d.size()) + " bytes");
    // Every table the directory lists lies inside the file: a file cut anywhere is refused whole.
    for (size_t i = 0; i < tables; ++i) {
        const size_t offset = U32(d, 12 + 16 * i + 8), length = U32(d, 12 + 16 * i + 12);
        // Comparing with the space left avoids a sum that could wrap, and testing the offset first
        // keeps the subtraction from going below zero. With 1000 bytes, offset 900 and length 200,
        // 200 > 100 is refused.
        if (offset > d.size() || length > d.size() - offset) {
            return fail("the file is cut short: its '" +
                        std::string(d.begin() + static_cast<std::ptrdiff_t>(12 + 16 * i),
                                    d.begin() + static_cast<std::ptrdiff_t>(16 + 16 * i)) +
                        "' table ends past the file's " + std::to_string(d.size()) + " bytes");
        }
    }
    // The first record with the tag wins. The tag must have four characters, since exactly four
    // are compared.
    auto find = [&](const char* tag, Table& out) {
        for (size_t i = 0; i < tables; ++i) {
            const size_t at = 12 + 16 * i;
            if (std::equal(tag, tag + 4, d.begin() + static_cast<std::ptrdiff_t>(at))) {
                out.offset = U32(d, at + 8);
                out.length = U32(d, at + 12);
                return true;
            }
        }
        return false;
    };
    Table head, hhea, maxp, hmtx, loca, glyf, cmap;
    const std::pair<const char*, Table*> needed[] = {{"head", &head}, {"hhea", &hhea}, {"maxp", &maxp},
                                                     {"hmtx", &hmtx}, {"loca", &loca}, {"glyf", &glyf},
                                                     {"cmap", &cmap}};
    // The least each table must hold for the fields read from it.
    const size_t least[] = {54, 36, 6, 4, 2, 0, 4};
    // The entries of `least` match `needed` by position, so a table added to one needs its minimum
    // in the other. An empty 'glyf' is accepted.
    for (size_t i = 0; i < std::size(needed); ++i) {
        const auto& [tag, table] = needed[i];
        if (!find(tag, *table)) return fail(std::string("no '") + tag + "' table");
        if (table->length < least[i]) return fail(std::string("its '") + tag + "' table is too short");
    }
    const size_t glyphs = U16(d, maxp.offset + 4);
    const size_t metrics = U16(d, hhea.offset + 34);
    // The first `metrics` glyphs take 4 bytes each and the rest 2: 100 glyphs with 90 metrics need
    // 380 bytes. Zero is refused because the short entries reuse the last full entry's advance.
    // Testing metrics > glyphs first keeps the subtraction from wrapping.
    if (metrics == 0 || metrics > glyphs || 4 * metrics + 2 * (glyphs - metrics) > hmtx.length)
        return fail("its 'hmtx' table does not hold the metrics of its " + std::to_string(glyphs) +
                    " glyphs");
    const bool longOffsets = U16(d, head.offset + 50) != 0;
    const size_t entry = longOffsets ? 4 : 2;
    // There is one entry more than there are glyphs, because a glyph's data ends where the next
    // one starts.
    if ((glyphs + 1) * entry > loca.length)
        return fail("its 'loca' table does not hold its " + std::to_string(glyphs) + " glyphs");
    size_t previous = 0;
    // Runs to the closing entry as well. Offsets may repeat but not go back: short entries 0, 20,
    // 20 mean bytes 0, 40, 40, so the second glyph is empty. Short entries hold half the byte
    // offset, hence the doubling.
    for (size_t g = 0; g <= glyphs; ++g) {
        const size_t at = loca.offset + g * entry;
        const size_t where = longOffsets ? U32(d, at) : size_t{U16(d, at)} * 2;
        if (where < previous || where > glyf.length)
            return fail("its glyph " + std::to_string(g) + " lies outside the 'glyf' table");
        previous = where;
    }
    const size_t subtables = U16(d, cmap.offset + 2);
    if (4 + 8 * subtables > cmap.length) return fail("its 'cmap' table is cut short");
    for (size_t i = 0; i < subtables; ++i) {
        // The subtable's offset is the last 4 bytes of its 8-byte record and counts from the start
        // of 'cmap', not of the file.
        const size_t offset = U32(d, cmap.offset + 4 + 8 * i + 4);
        // Four bytes are the least that holds the format and a 16-bit length, both read next.
        if (offset > cmap.length || cmap.length - offset < 4)
            return fail("a 'cmap' subtable lies outside the table");
        const size_t format = U16(d, cmap.offset + offset);
        // The lengths stb reads: formats 0, 4 and 6 give a 16-bit length, 12 and 13 a 32-bit one.
        size_t length = 0;
        if (format == 0 || format == 4 || format == 6)
            length = U16(d, cmap.offset + offset + 2);
        else if ((format == 12 || format == 13) && cmap.length - offset >= 16)
            length = U32(d, cmap.offset + offset + 4);
        else if (format == 12 || format == 13)
            return fail("a 'cmap' subtable is cut short");
        if (length > cmap.length - offset) return fail("a 'cmap' subtable ends past the table");
        // Format 4 stores twice its segment count, hence the halving. It has 16 fixed bytes and
        // four 2-byte values per segment, so 10 segments need 96 bytes.
        if (format == 4 && length >= 14) {
            const size_t segments = U16(d, cmap.offset + offset + 6) / 2;
            if (16 + 8 * segments > length) return fail("a 'cmap' subtable is cut short");
        }
    }
    return true;
}

}  // namespace

// `info` points into `data`, so the bytes must stay alive and unchanged as long as the font is
// used. The vertical metrics are in font units.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float emScale = 1;  // font units to pixels at 1 px per em
    int ascent = 0, descent = 0, lineGap = 0;
    std::vector<std::pair<uint32_t, Glyph>> glyphs;  // sorted by code point
};

// An Impl exists from the start, so measuring a font that was never loaded finds empty data and
// not a null pointer.
Font::Font() : _impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Font::~Font() = default;

// Needs i < s.size(). At least one byte is consumed on every call, so a loop over malformed text
// still ends.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    // The lead byte tells how many continuation bytes follow; a continuation byte in lead position
    // gives -1.
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the lead byte's payload bits. For E2 82 AC, extra is 2 and the value goes
    // 0x02, 0x82, 0x20AC.
    uint32_t cp = b0 & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is left unread and decoding resumes at it: C3 followed by 'A' gives
        // U+FFFD and then 'A'.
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
    // Built apart from _impl, so a failure on the way leaves the font as it was.
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!CheckTables(impl->data, error)) return false;
    const int offset = 0;  // a single font, not a collection
    if (!stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
        error = "not a TrueType font";
        return false;
    }
    // A font with 2048 units per em gets 1/2048; multiplied by a size in pixels it turns font
    // units into pixels.
    impl->emScale = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);

    std::vector<uint8_t> atlas(static_cast<size_t>(ATLAS_SIZE) * ATLAS_SIZE, 0);
    stbtt_pack_context pack;
    // Stride 0 means tightly packed rows, and 2 is the padding in pixels between glyphs.
    if (!stbtt_PackBegin(&pack, atlas.data(), ATLAS_SIZE, ATLAS_SIZE, 0, 2, nullptr)) {
        error = "cannot make the glyph atlas";
        return false;
    }
    for (const Range& r : RANGES) {
        std::vector<stbtt_packedchar> chars(static_cast<size_t>(r.count));
        // STBTT_POINT_SIZE makes stb scale by the em and not by the ascent-to-descent height,
        // which matches emScale.
        stbtt_PackFontRange(&pack, impl->data.data(), offset, STBTT_POINT_SIZE(BAKE_SIZE),
                            static_cast<int>(r.first), r.count, chars.data());
        for (int k = 0; k < r.count; ++k) {
            const stbtt_packedchar& c = chars[static_cast<size_t>(k)];
            Glyph g;
            g.x0 = c.xoff;
            g.y0 = c.yoff;
            g.x1 = c.xoff2;
            g.y1 = c.yoff2;
            // Atlas pixels become texture coordinates from 0 to 1: pixel 512 of 1024 is 0.5.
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
    // Find searches by halves and needs this order, whatever the order of RANGES.
    std::sort(impl->glyphs.begin(), impl->glyphs.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    _impl = std::move(impl);
    _atlas = std::move(atlas);
    return true;
}

// Passing is not a promise that Load succeeds: stb's own start-up and the atlas come after these
// checks there.
bool Font::Check(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "no such file";
        return false;
    }
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    return CheckTables(data, error);
}

// Falls back to '?' once; the test against '?' ends the recursion. The pointer stays good until
// the next Load.
const Font::Glyph* Font::Find(uint32_t codepoint) const {
    auto& g = _impl->glyphs;
    auto it = std::lower_bound(g.begin(), g.end(), codepoint,
                               [](const auto& e, uint32_t c) { return e.first < c; });
    if (it != g.end() && it->first == codepoint) return &it->second;
    if (codepoint != '?') return Find('?');
    return nullptr;
}

// The descent is negative for a font reaching below the baseline, so subtracting it adds height:
// ascent 1900, descent -500 and no gap at 2048 units per em give 18.75 pixels at size 16. A
// negative size counts as 0.
float Font::LineHeight(float size) const {
    const float s = std::max(size, 0.0f) * _impl->emScale;
    return static_cast<float>(_impl->ascent - _impl->descent + _impl->lineGap) * s;
}

float Font::Ascent(float size) const {
    return static_cast<float>(_impl->ascent) * std::max(size, 0.0f) * _impl->emScale;
}

// Advances are stored for BAKE_SIZE, so size 24 halves them. No kerning is added; LayoutWith adds
// none either, and the two must stay alike.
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

// A newline at the end counts as one more line: "ab\n" is two lines high.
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

void Font::LayoutWith(std::string_view utf8, float size, const void* fn, GlyphVisit visit) const {
    const float scale = std::max(size, 0.0f) / BAKE_SIZE;
    // The pen starts at the left edge, one ascent below the text's top.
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
        // A glyph with an empty box, such as a space, is not visited but still moves the pen.
        if (g->x1 > g->x0) visit(fn, *g, x, baseline, scale);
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
    // A failed attempt is remembered too, so a bad font is neither read nor warned about again
    // until the root changes.
    if (tried && loadedFor == root) return font.get();
    tried = true;
    loadedFor = root;
    // Frees the font of the former root, so a pointer from Default must not be kept across a root
    // change.
    font.reset();
    if (root.empty()) return nullptr;
    auto f = std::make_unique<Font>();
    std::string error;
    const std::filesystem::path file = root / DEFAULT_FONT;
    if (!Resources::InsideRoot(file, error) || !f->Load(file, error)) {
        LogWarning(file.string() + ": the game's font does not load (" + error +
                   "); text is measured by an estimate and not drawn");
        return nullptr;
    }
    font = std::move(f);
    return font.get();
}

}  // namespace tb
