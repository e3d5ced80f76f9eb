/*
 * Describes the timers, event queue, time scaling, pools, path points and object animator to the
 * type registry, and makes some of their methods callable by name. Type entries go into reg, while
 * operations go through tb::Operations without it. BaseMono is named as a base here but not
 * registered here; RegisterTemplateTypes does that before it calls this function. The strings are
 * what content uses, so a renamed member needs a new pointer and the old string.
 */
#include "template/Registration/RuntimeTypes.h"

#include "platform/reflect/Operations.h"
#include "platform/reflect/TypeRegistry.h"
#include "template/Core/BaseMono.h"
#include "template/EventQueue/EventQueueManager.h"
#include "template/Path/PathPoints.h"
#include "template/Pool/PoolManager.h"
#include "template/Pool/PoolObject.h"
#include "template/TimeScaling/TimeScalingManager.h"
#include "template/TimerModule/Timer.h"
#include "template/TimerModule/TimerManager.h"
#include "template/TweenAnimations/ObjectAnimator.h"

namespace Template {

// A qualifier such as Range belongs to the field named just before it in the chain. For
// PoolObject, Range(0, MAX_POOL_COUNT) therefore limits poolCount, and a field inserted between
// the two would take the limit over. The upper end comes from the class constant, so changing
// MAX_POOL_COUNT changes the accepted range with no edit here.
void RegisterRuntimeTypes(tb::TypeRegistry& reg) {
    // Timers, event queue, time scale
    reg.Record<TimerData>("TimerData")
        .Field("period", &TimerData::period)
        .Field("currentValue", &TimerData::currentValue);
    // Timer exposes timerData as one nested field, so period and currentValue are described once,
    // in the TimerData record, and not repeated on the component.
    reg.Component<Timer>("Timer").Field("timerData", &Timer::timerData);
    reg.Component<TimerManager>("TimerManager").Base<BaseMono>();
    reg.Component<EventQueueManager>("EventQueueManager")
        .Base<BaseMono>()
        .Field("timer", &EventQueueManager::timer)
        .Field("period", &EventQueueManager::period);
    reg.Component<TimeScalingManager>("TimeScalingManager")
        .Base<BaseMono>()
        .Field("timeScales", &TimeScalingManager::timeScales);
    // Registering a component does not make its methods callable by name; each one needs its own
    // Add. The template argument is the class the operation is called on, so AddEvent belongs to
    // EventQueueManager and the next three to TimeScalingManager.
    tb::Operations::Add<EventQueueManager>("AddEvent", &EventQueueManager::AddEvent);
    tb::Operations::Add<TimeScalingManager>("ChangeTimeScale", &TimeScalingManager::ChangeTimeScale);
    tb::Operations::Add<TimeScalingManager>("PauseGame", &TimeScalingManager::PauseGame);
    tb::Operations::Add<TimeScalingManager>("ResumeGame", &TimeScalingManager::ResumeGame);

    // Pools
    reg.Asset<PoolObject>("PoolObject")
        .Field("obj", &PoolObject::obj)
        .Field("poolName", &PoolObject::poolName)
        .Field("poolCount", &PoolObject::poolCount)
        .Range(0, PoolObject::MAX_POOL_COUNT);
    reg.Component<PoolManager>("PoolManager")
        .Base<BaseMono>()
        .Field("otherPoolObjects", &PoolManager::otherPoolObjects);

    // Path
    reg.Component<PathPoints>("PathPoints")
        .Field("lineRenderer", &PathPoints::lineRenderer)
        .Field("controlPoints", &PathPoints::controlPoints)
        .Field("points", &PathPoints::points);

    // Effects
    reg.Component<ObjectAnimator>("ObjectAnimator")
        .Base<BaseMono>()
        .Field("shakeDuration", &ObjectAnimator::shakeDuration)
        .Field("shakeStrength", &ObjectAnimator::shakeStrength)
        .Field("vibrato", &ObjectAnimator::vibrato)
        .Field("shakeRandomness", &ObjectAnimator::shakeRandomness)
        .Field("bounceDuration1", &ObjectAnimator::bounceDuration1)
        .Field("bounceDuration2", &ObjectAnimator::bounceDuration2)
        .Field("bounceSmallScale", &ObjectAnimator::bounceSmallScale)
        .Field("bounceBigScale", &ObjectAnimator::bounceBigScale)
        .Field("bounceEase1", &ObjectAnimator::bounceEase1)
        .Field("bounceEase2", &ObjectAnimator::bounceEase2)
        .Field("scaleUp", &ObjectAnimator::scaleUp)
        .Field("scaleUpTime", &ObjectAnimator::scaleUpTime)
        .Field("scaleResetTime", &ObjectAnimator::scaleResetTime)
        .Field("scaleUpEase", &ObjectAnimator::scaleUpEase)
        .Field("scaleResetEase", &ObjectAnimator::scaleResetEase)
        .Field("shakeDurationFo", &ObjectAnimator::shakeDurationFo)
        .Field("shakeStrengthFo", &ObjectAnimator::shakeStrengthFo)
        .Field("vibratoFo", &ObjectAnimator::vibratoFo)
        .Field("shakeRandomnessFo", &ObjectAnimator::shakeRandomnessFo)
        .Field("graphic", &ObjectAnimator::graphic);
}

}  // namespace Template
