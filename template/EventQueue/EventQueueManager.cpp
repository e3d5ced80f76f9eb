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
    // The entry leaves the queue before it runs, so an action that edits the queue cannot lose another.
    const Action front = events.front();
    events.erase(events.begin());
    if (front) front();
}

}  // namespace Template
