#pragma once
// Programmer mistakes (not bad content): TB_ASSERT logs the message with its place and aborts,
// in every build type. Bad content never reaches an assert; it is logged and given a fallback.
#include <string_view>

namespace tb {
[[noreturn]] void AssertFailed(const char* expr, std::string_view message, const char* file, int line);
}

#define TB_ASSERT(expr, message)                                             \
    do {                                                                     \
        if (!(expr)) ::tb::AssertFailed(#expr, message, __FILE__, __LINE__); \
    } while (false)
