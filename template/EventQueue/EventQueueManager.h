#pragma once
// EventQueueManager: releases queued actions one per period of its timer, oldest first. An action
// queued while the queue is empty runs at the next period boundary of the already running timer.
#include <vector>

#include "platform/scene/Ref.h"
#include "template/Core/Callbacks.h"
#include "template/Core/Modules.h"
#include "template/Core/Singleton.h"
#include "template/TimerModule/Timer.h"

namespace Template {

class EventQueueManager : public Singleton<EventQueueManager>, public IModuleInit {
public:
    tb::Ref<Timer> timer;        // paces the queue; set in the editor
    float period = 1;            // seconds between two released actions; copied into the timer by Init
    std::vector<Action> events;  // pending actions, oldest first

    // Resets the timer's subscribers, gives it `period`, releases one action per period and starts it.
    void Init() override;
    void AddEvent(Action action) { events.push_back(std::move(action)); }

private:
    // Runs the oldest action (an empty one is only removed), then removes it.
    void HandleOneEvent();
};

}  // namespace Template
