/*
 * Holds one screen size for the whole process, which cameras read on each call, so a change shows
 * in the next conversion.
 */
#include "platform/camera/Screen.h"

#include <string>

#include "platform/core/Log.h"

namespace tb {
namespace {
int g_width = Screen::DEFAULT_WIDTH;
int g_height = Screen::DEFAULT_HEIGHT;
}  // namespace

int Screen::Width() {
    return g_width;
}
int Screen::Height() {
    return g_height;
}

void Screen::SetSize(int width, int height) {
    // Tested before either value is stored, so a refused call leaves the old pair intact.
    if (width < 1 || height < 1) {
        LogWarning("Screen::SetSize: size " + std::to_string(width) + " x " + std::to_string(height) +
                   " refused, keeping " + std::to_string(g_width) + " x " + std::to_string(g_height));
        return;
    }
    g_width = width;
    g_height = height;
}

}  // namespace tb
