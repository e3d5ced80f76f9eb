/*
 * Copies text into a message piece by piece, each piece being one valid UTF-8 sequence or one byte
 * written as an escape. Utf8Length decides which of the two applies at each position, and the size
 * check comes before a piece is added, so neither a character nor an escape is ever cut in half.
 */
#include "platform/core/Printable.h"

namespace tb {

namespace {

// The length of the valid UTF-8 sequence starting at text[i] (1 to 4), or 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    // For example, E2 82 AC has length 3 and builds 0x2, 0x82, then 0x20AC, which is over the
    // minimum 0x800 and so valid.
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) return 1;
    std::size_t length = 0;
    unsigned min = 0;
    unsigned cp = 0;
    // C0 and C1 are left out because they could only start overlong forms.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

void AppendHex(std::string& out, unsigned char byte) {
    constexpr char DIGITS[] = "0123456789abcdef";
    out += "\\x";
    out += DIGITS[byte >> 4];
    out += DIGITS[byte & 0xF];
}

}  // namespace

std::string Printable(std::string_view text, std::size_t limit) {
    std::string out;
    out.reserve(std::min(text.size(), limit) + 16);
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = Utf8Length(text, i);
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool control = length == 1 && (byte < 0x20 || byte == 0x7F);
        // An escape such as \x0a takes four bytes of the result for one byte of input.
        const std::size_t adds = length == 0 || control ? 4 : length;
        // With limit 200 and 198 bytes written, an escape would make 202, so the loop stops and
        // the note follows.
        if (out.size() + adds > limit) break;
        if (length == 0 || control) {
            AppendHex(out, byte);
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace tb
