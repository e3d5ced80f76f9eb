#pragma once
// GeneralUtils: delays (a waiting tween, with or without per-update reports, or a step routine to
// run on one's own component) and two small vector helpers. Delays run on scaled game time unless
// asked otherwise, so a time scale of 0 holds them. A delay has no target: its callback must reach
// scene things through handles.
#include "platform/math/Math.h"
#include "platform/scene/Routine.h"
#include "template/Core/Callbacks.h"

namespace Template {

class GeneralUtils {
public:
    using ActivityGeneral = Template::ActivityGeneral;

    GeneralUtils() = delete;

    // Calls `delayedActivity` (required) after `duration` seconds, of real time if `useUnscaledTime`.
    static void Delay(float duration, Callback delayedActivity, bool useUnscaledTime = false);
    // Waits `duration` seconds of scaled time calling `onUpdate` (if given) at every tween update,
    // then calls `delayedActivity` (required).
    static void Delay(float duration, ActivityGeneral delayedActivity, ActivityGeneral onUpdate);
    // A step routine, not started, that waits `delay` seconds of scaled time and then calls
    // `delayedActivity` (required) once. Run it with StartRoutine on a component of the caller's.
    static tb::Routine DelayCo(float delay, ActivityGeneral delayedActivity);

    // Length of (pos1 * axis) - (pos2 * axis), component by component: axis (1, 0, 1) gives the
    // horizontal distance.
    static float DistanceAxis(tb::Vec3 pos1, tb::Vec3 pos2, tb::Vec3 axis);
    // x, y and z drawn in that order from tb::Random's float range [-range, range].
    static tb::Vec3 RandomVector3(float range);
};

}  // namespace Template
