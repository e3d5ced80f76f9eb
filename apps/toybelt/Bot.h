#pragma once
// The runner's bot: plays a level by itself, tapping toys through the engine's tap path as a
// finger would. It keeps slots free: a toy is tapped only when one of the next boxes on the conveyor
// has no slotted toy of its colour to serve, and never while its way out is blocked.
#include "platform/scene/Engine.h"

namespace Toybelt {

class Bot {
public:
    // Decides, before a frame, whether to tap; at most one tap every MIN_TAP_INTERVAL seconds.
    void BeforeFrame(tb::Engine& engine);
    int TapCount() const { return _taps; }

    static constexpr double MIN_TAP_INTERVAL = 0.25;  // game seconds between two taps
    static constexpr int LOOKAHEAD = 3;               // conveyor boxes looked at, front first

private:
    double _nextTapTime = 0;
    int _taps = 0;
};

}  // namespace Toybelt
