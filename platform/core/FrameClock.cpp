#include "platform/core/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace tb {
namespace {

// Sums of frame times that make whole steps in decimal (nine frames of 1/540 s for a 1/60 s step)
// may fall short of them by a rounding error in binary; a shortfall this small still counts as the
// step, and the clock owes the difference (a negative owed time below a nanosecond).
constexpr double ROUNDING_SLACK = 1e-9;

}  // namespace

FrameClock::FrameClock(int stepsPerSecond) : _step(1.0 / std::max(stepsPerSecond, 1)) {}

int FrameClock::Advance(double elapsed) {
    if (!std::isfinite(elapsed) || elapsed < 0) elapsed = 0;
    _owed = std::min(_owed + elapsed, _step * MAX_CATCH_UP_STEPS);
    const int steps =
        std::min(static_cast<int>(std::floor((_owed + ROUNDING_SLACK) / _step)), MAX_CATCH_UP_STEPS);
    _owed -= steps * _step;
    return steps;
}

}  // namespace tb
