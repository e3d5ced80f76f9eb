/*
 * Damages copies of the game's own font and checks that each one is refused with a fitting reason.
 * The helpers read and patch the big-endian numbers of the TrueType table directory, so a case can
 * spoil one offset or length and leave the rest intact. Each damaged copy is written to a
 * temporary folder and goes through both Load and Check, which must agree. A second test covers
 * the fallback when the default font itself is cut short.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/assets/Font.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// A file that cannot be opened gives an empty result, which the size check in SetUp catches.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// TrueType numbers have their highest byte first: the bytes 00 01 00 00 read as 65536. The caller
// must keep at + 3 inside the data.
uint32_t U32(const Bytes& d, size_t at) {
    return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | d[at + 3];
}
void PutU32(Bytes& d, size_t at, uint32_t v) {
    // The highest byte goes first: the shift is 24 for i = 0 and 0 for i = 3.
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
// The offset of the directory entry of table `tag` in a font file.
size_t Entry(const Bytes& d, const char* tag) {
    // The table count is a 16-bit number at offset 4. The entries follow the 12-byte header, 16
    // bytes each and starting with the tag, so the third one begins at 12 + 16 * 2 = 44.
    const size_t tables = (d[4] << 8) | d[5];
    for (size_t i = 0; i < tables; ++i)
        if (std::equal(tag, tag + 4, d.begin() + static_cast<std::ptrdiff_t>(12 + 16 * i)))
            return 12 + 16 * i;
    ADD_FAILURE() << "no table " << tag;
    return 0;
}

class FontTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "toybelt-font-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's, so it needs a string it may change,
        // and the result is read from that string.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        _font = ReadAll(fs::path(TOYBELT_CONTENT_DIR) / tb::Font::DEFAULT_FONT);
        // Makes sure the real font was read, so that cutting it to 5000 bytes does remove
        // something.
        ASSERT_GT(_font.size(), 100000u);
    }
    void TearDown() override { fs::remove_all(_dir); }

    fs::path _dir;
    Bytes _font;
};

// A damaged font file is refused before the font reader sees it: the reader trusts the offsets in
// the font, so an empty or cut file used to crash the game.
TEST_F(FontTest, ACutOrDamagedFontIsRefusedWithAReason) {
    // Within an entry the table's offset stands at +8 and its length at +12; the cases below patch
    // those two numbers.
    const size_t locaEntry = Entry(_font, "loca"), glyfEntry = Entry(_font, "glyf"),
                 cmapEntry = Entry(_font, "cmap");
    struct Case {
        const char* name;
        // Takes the font by value, so each case starts from the whole font and not from the damage
        // of the one before.
        std::function<Bytes(Bytes)> damage;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", [](Bytes) { return Bytes{}; }, "empty"},
        {"eleven bytes", [](Bytes d) { return Bytes(d.begin(), d.begin() + 11); }, "cut short"},
        {"the table directory alone", [](Bytes d) { return Bytes(d.begin(), d.begin() + 12 + 16 * 4); },
         "cut short"},
        {"5000 bytes", [](Bytes d) { return Bytes(d.begin(), d.begin() + 5000); }, "cut short"},
        {"half",
         [](Bytes d) { return Bytes(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(d.size() / 2)); },
         "cut short"},
        {"all but the last 16 bytes", [](Bytes d) { return Bytes(d.begin(), d.end() - 16); }, "cut short"},
        {"a table placed past the end",
         [&](Bytes d) {
             PutU32(d, glyfEntry + 8, 0x7fffff00);
             return d;
         },
         "'glyf' table ends past"},
        {"a table longer than the file",
         [&](Bytes d) {
             // The largest 32-bit length. Added to an offset in 32 bits it would wrap round, 100
             // becoming 99, so this also covers a sum that overflows.
             PutU32(d, cmapEntry + 12, 0xffffffff);
             return d;
         },
         "'cmap' table ends past"},
        {"glyph offsets outside the glyph table",
         [&](Bytes d) {
             // The entry holds the table's place in the file; the glyph offsets themselves start
             // there, four bytes each.
             const size_t loca = U32(d, locaEntry + 8);
             PutU32(d, loca + 4 * 3, 0x7fffffff);  // long offsets: glyph 3 starts far away
             // Entry 0 is spoiled here and entry 2, eight bytes in, on the next line.
             PutU32(d, loca, 0x7fffffff);
             PutU32(d, loca + 8, 0x7fffffff);
             return d;
         },
         "outside the 'glyf' table"},
        {"a character map subtable outside its table",
         [&](Bytes d) {
             // The table begins with a 4-byte header, followed by encoding records whose subtable
             // offset is at +4. So +8 is the offset of the first subtable, counted from the start
             // of the table.
             PutU32(d, U32(d, cmapEntry + 8) + 8, 0x00ffffff);
             return d;
         },
         "'cmap' subtable"},
        {"text",
         [](Bytes) {
             // Longer than the 12-byte header, so it is refused for what it says and not for being
             // cut short.
             return Bytes{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n',
                          't', ' ', 'a', 't', ' ', 'a', 'l', 'l'};
         },
         "not a TrueType font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = _dir / "Font.ttf";
        WriteAll(file, c.damage(_font));
        tb::Font font;
        std::string loadError, checkError;
        EXPECT_FALSE(font.Load(file, loadError));
        EXPECT_FALSE(tb::Font::Check(file, checkError));
        EXPECT_NE(loadError.find(c.reason), std::string::npos) << loadError;
        // Both ways in must give the same reason, so a file that passes Check is not refused
        // differently by Load.
        EXPECT_EQ(checkError, loadError);
    }

    tb::Font whole;
    std::string error;
    // The undamaged font goes through the same path last, which shows that the refusals come from
    // the damage.
    WriteAll(_dir / "Font.ttf", _font);
    EXPECT_TRUE(whole.Load(_dir / "Font.ttf", error)) << error;
    EXPECT_TRUE(tb::Font::Check(_dir / "Font.ttf", error)) << error;
    EXPECT_GT(whole.Measure("Level 1", 32).x, 0);
}

// The game's font cut short in a content folder: one warning naming the file, and text falls back to
// an estimated size (nothing drawn) instead of a crash.
TEST_F(FontTest, TheDefaultFontFallsBackWithOneWarning) {
    fs::create_directories(_dir / "Fonts");
    WriteAll(_dir / tb::Font::DEFAULT_FONT, Bytes(_font.begin(), _font.begin() + 5000));
    // The root belongs to the whole process, so it is kept here and put back before the results
    // are checked.
    const fs::path before = tb::Resources::Root();
    tb::LogCapture capture;
    tb::Resources::SetRoot(_dir);
    EXPECT_EQ(tb::Font::Default(), nullptr);
    // Asked twice on purpose: the failure is remembered, so the second call adds no warning to the
    // one counted below.
    EXPECT_EQ(tb::Font::Default(), nullptr);
    tb::Resources::SetRoot(before);
    EXPECT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Count(tb::LogLevel::Warning, "DejaVuSans.ttf"), 1);
}

}  // namespace
