#include "template/Registration/RuntimeTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "template/Core/BaseMono.h"
#include "template/EventQueue/EventQueueManager.h"
#include "template/Path/PathPoints.h"
#include "template/Pool/PoolManager.h"
#include "template/Pool/PoolObject.h"
#include "template/TimeScaling/TimeScalingManager.h"
#include "template/TimerModule/Timer.h"
#include "template/TimerModule/TimerManager.h"

namespace Template {

void RegisterRuntimeTypes(tb::TypeRegistry& reg) {
    // Timers, event queue, time scale
    reg.Record<TimerData>("TimerData")
        .Field("period", &TimerData::period)
        .Field("currentValue", &TimerData::currentValue);
    reg.Component<Timer>("Timer").Field("timerData", &Timer::timerData);
    reg.Component<TimerManager>("TimerManager").Base<BaseMono>();
    reg.Component<EventQueueManager>("EventQueueManager")
        .Base<BaseMono>()
        .Field("timer", &EventQueueManager::timer)
        .Field("period", &EventQueueManager::period);
    reg.Component<TimeScalingManager>("TimeScalingManager")
        .Base<BaseMono>()
        .Field("timeScales", &TimeScalingManager::timeScales);

    // Pools
    reg.Asset<PoolObject>("PoolObject")
        .Field("obj", &PoolObject::obj)
        .Field("poolName", &PoolObject::poolName)
        .Field("poolCount", &PoolObject::poolCount);
    reg.Component<PoolManager>("PoolManager")
        .Base<BaseMono>()
        .Field("otherPoolObjects", &PoolManager::otherPoolObjects);

    // Path
    reg.Component<PathPoints>("PathPoints")
        .Field("lineRenderer", &PathPoints::lineRenderer)
        .Field("controlPoints", &PathPoints::controlPoints)
        .Field("points", &PathPoints::points);

}

}  // namespace Template
