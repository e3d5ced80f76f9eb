#pragma once
// The headless runner: loads the Main scene from the content folder and steps the engine with a
// fixed frame time, writing the event trace and the final state as JSON lines.
#include <ostream>

#include "Options.h"

namespace Toybelt {

// Runs one headless session; returns the process exit code (0 ok, 1 content or run error).
int RunSim(const SimOptions& options, std::ostream& out, std::ostream& err);

}  // namespace Toybelt
