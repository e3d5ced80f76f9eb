#include <gtest/gtest.h>

#include "platform/core/Printable.h"

namespace {

TEST(Printable, EscapesWhatATerminalWouldMangleAndKeepsValidText) {
    using namespace std::string_literals;
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"Ünïcode ✓ 𝄞", "Ünïcode ✓ 𝄞"},
        {"a\0b"s, "a\\x00b"},
        {"tab\there\nnext", "tab\\x09here\\x0anext"},
        {"\x7f", "\\x7f"},
        {"\xff\xfe", "\\xff\\xfe"},
        {"\xc3", "\\xc3"},                             // a sequence cut short
        {"\xc0\xaf", "\\xc0\\xaf"},                    // an overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(tb::Printable(text), shown) << shown;
}

TEST(Printable, CutsLongTextAtACharacterAndSaysHowLongItWas) {
    // NOLINTNEXTLINE(bugprone-string-constructor): a text this long is the case under test
    EXPECT_EQ(tb::Printable(std::string(30'000'000, 'k'), 10), "kkkkkkkkkk... (30000000 bytes)");
    // Never in the middle of a character or an escape.
    EXPECT_EQ(tb::Printable("ab✓✓", 4), "ab... (8 bytes)");
    EXPECT_EQ(tb::Printable("ab\x01", 4), "ab... (3 bytes)");
    EXPECT_EQ(tb::Printable("abcd", 4), "abcd");
}

}  // namespace
