#pragma once
// The game in a window: `toybelt play`.
#include <ostream>

#include "Options.h"

namespace Toybelt {

// Opens the window and plays until it is closed (or Esc, or --seconds of game time); returns the
// process exit code (0 ok, 1 no display or GL context, or a content error).
int RunPlay(const PlayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace Toybelt
