/*
 * Puts the place, the failed expression and the message on one line, writes it straight to
 * standard error and aborts.
 */
#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"

namespace tb {

void AssertFailed(const char* expr, std::string_view message, const char* file, int line) {
    std::string text = std::string(file) + ":" + std::to_string(line) + ": assertion failed (" + expr + "): ";
    text += message;
    std::fprintf(stderr, "%s\n", text.c_str());
    std::abort();
}

}  // namespace tb
