#pragma once
// The runner's soak mode: in one process the bot plays level after level while reloads, next-level
// and retry calls are fired at random moments (inside jumps, deliveries, packaging and the outcome
// delay), with random pauses and resumes. At the end one JSON line reports the levels played, their
// outcomes and the peak object and pool counts. It fails (exit 1) on a level that is never decided
// or on object counts that keep climbing from one start of a level to the next; sanitizer findings
// end the process on their own.
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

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

// Drift in a series of object counts taken at each start of one level: the counts of a sound game
// stay in a band (pools fill up to their peak use early on, and then vary with what the level did),
// while a leak lifts them without bound. The series drifts when each of its last DRIFT_WINDOW counts
// is above each of the DRIFT_WINDOW counts that end halfway through it: for counts that merely vary
// in a band that happens about once in 2.7 million checks, and a leak of any steady rate gets there
// once the series is long enough. `why` says so with the figures.
inline constexpr size_t DRIFT_WINDOW = 12;
bool Drifts(const std::vector<size_t>& series, std::string& why);

// Plays `options.soakLevels` levels; writes the report line to `out`; returns the exit code.
int RunSoak(const SimOptions& options, std::ostream& out, std::ostream& err);

}  // namespace Toybelt
