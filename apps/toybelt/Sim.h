#pragma once
// The headless runner: loads the Main scene (or --scene) from the content folder and steps the engine with a
// fixed frame time, writing the event trace and the final state as JSON lines.
#include <ostream>
#include <string>

#include "Options.h"

namespace tb {
class Engine;
}

namespace Toybelt {

// Runs one headless session; returns the process exit code (0 ok, 1 content or run error).
int RunSim(const SimOptions& options, std::ostream& out, std::ostream& err);

// The final-state line of --state, for other front ends (the browser page).
std::string StateLine(tb::Engine& engine);
// Where a finger presses to tap the active object `name` ("x,y" in screen pixels from the bottom
// left, through the main camera), or "" without such an object or a main camera.
std::string ScreenPointOf(tb::Engine& engine, const std::string& name);

}  // namespace Toybelt
