/*
 * Wraps the tween timers and the routine system into one-shot delayed callbacks, and adds two
 * vector helpers. The Delay overloads return no handle, so callers cannot cancel them, while
 * DelayCo hands its routine to the caller.
 */
#include "template/Utility/GeneralUtils.h"

#include "platform/core/Assert.h"
#include "platform/core/Random.h"
#include "platform/tween/Tween.h"

namespace Template {

void GeneralUtils::Delay(float duration, Callback delayedActivity, bool useUnscaledTime) {
    TB_ASSERT(static_cast<bool>(delayedActivity), "Delay needs a callback");
    tb::Tween::DelayedCall(duration, std::move(delayedActivity)).SetUpdate(useUnscaledTime);
}

void GeneralUtils::Delay(float duration, ActivityGeneral delayedActivity, ActivityGeneral onUpdate) {
    TB_ASSERT(static_cast<bool>(delayedActivity), "Delay needs a callback");
    tb::TweenHandle wait = tb::Tween::Wait(duration);
    if (onUpdate) wait.OnUpdate(std::move(onUpdate));
    wait.OnComplete(std::move(delayedActivity));
}

// Both parameters are taken by value so that the routine's frame owns them across the wait;
// references could dangle by then.
tb::Routine GeneralUtils::DelayCo(float delay, ActivityGeneral delayedActivity) {
    TB_ASSERT(static_cast<bool>(delayedActivity), "DelayCo needs a callback");
    co_await tb::WaitSeconds{delay};
    delayedActivity();
}

float GeneralUtils::DistanceAxis(tb::Vec3 pos1, tb::Vec3 pos2, tb::Vec3 axis) {
    // The axis weights each component rather than giving a direction: a 2 doubles that difference.
    return glm::length(pos1 * axis - pos2 * axis);
}

tb::Vec3 GeneralUtils::RandomVector3(float range) {
    const float x = tb::Random::Range(-range, range);
    const float y = tb::Random::Range(-range, range);
    const float z = tb::Random::Range(-range, range);
    return {x, y, z};
}

}  // namespace Template
