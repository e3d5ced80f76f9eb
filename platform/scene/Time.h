#pragma once
// Frame time of the running engine. Scaled time drives game logic (waits, timers, tweens); a
// time scale of 0 holds it. Unscaled time ignores the scale. Times are seconds.
#include <cstdint>

namespace tb {

struct TimeState {
    float deltaTime = 0;          // scaled seconds of the current frame
    float unscaledDeltaTime = 0;  // real seconds of the current frame
    float timeScale = 1;          // global factor from real to scaled time (>= 0)
    double time = 0;              // scaled seconds since the engine started
    double unscaledTime = 0;      // real seconds since the engine started
    int64_t frameCount = 0;       // frames stepped so far (the current frame's number)
};

// Static reads of the current engine's time (zeros when no engine runs).
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);  // negative values are refused with an error
    static double TimeSinceStart();
    static double UnscaledTimeSinceStart();
    static int64_t FrameCount();
};

}  // namespace tb
