#include "template/EventQueue/EventQueueManager.h"

#include "platform/core/Log.h"

namespace Template {

void EventQueueManager::Init() {
    Timer* t = timer.Get();
    if (!t) {
        tb::LogError("EventQueueManager '" + GetName() +
                     "': field timer is empty; queued actions will not run");
        return;
    }
    t->Init();
    t->timerData.period = period;
    t->OnTimerDone.Subscribe(this, &EventQueueManager::HandleOneEvent);
    t->StartTimer();
}

void EventQueueManager::HandleOneEvent() {
    if (events.empty()) return;
    // Run a copy: the action may queue more actions, which moves the list's storage.
    const Action front = events.front();
    if (front) front();
    if (!events.empty()) events.erase(events.begin());
}

}  // namespace Template
