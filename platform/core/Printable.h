#pragma once
// Text from files and flags made fit for a message: bytes that are not valid UTF-8, NUL and other
// control characters are written as \xHH (tabs and newlines too, so a message stays one line), and a
// text longer than a limit is cut at a character boundary with "..." and the size it had.
#include <cstddef>
#include <string>
#include <string_view>

namespace tb {

// The default limit, in bytes of the result before the "..." note.
inline constexpr std::size_t PRINTABLE_LIMIT = 200;

std::string Printable(std::string_view text, std::size_t limit = PRINTABLE_LIMIT);

}  // namespace tb
