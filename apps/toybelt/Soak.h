#pragma once
// The runner's soak mode: in one process the bot plays level after level while reloads, next-level
// and retry calls are fired at random moments (inside jumps, deliveries, packaging and the outcome
// delay), with random pauses and resumes. At the end one JSON line reports the levels played, their
// outcomes and the peak object and pool counts. It fails (exit 1) on a level that is never decided
// or on object counts that keep climbing from one start of a level to the next; sanitizer findings
// end the process on their own.
#include <ostream>

#include "Options.h"

namespace Toybelt {

struct SoakReport {
    int levels = 0;       // levels played to an outcome or cut short
    int completed = 0;    // won
    int failed = 0;       // lost
    int interrupted = 0;  // replaced (reload, next, retry) before their outcome
    size_t peakObjects = 0;
    size_t peakPooled = 0;  // objects waiting in pools, at most at once
    std::string failure;    // empty when the soak passed
};

// Plays `options.soakLevels` levels; writes the report line to `out`; returns the exit code.
int RunSoak(const SimOptions& options, std::ostream& out, std::ostream& err);

}  // namespace Toybelt
