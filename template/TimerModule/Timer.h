#pragma once
// Timers: a Timer reports every accumulated second (OneSecondPassed) and every completed period
// (OnTimerDone); the single TimerManager advances all registered timers once per frame by the
// scaled frame time, so the global time scale slows, speeds up or holds them all.
//
//   timer->Init();                                   // drops every subscriber
//   timer->OnTimerDone.Subscribe(this, &Owner::Tick);
//   timer->timerData.period = 0.5f;
//   timer->StartTimer();                             // registers with TimerManager, restarts the period
#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/scene/Signal.h"

namespace Template {

// Period and progress of one timer (seconds).
struct TimerData {
    float period = 0;        // length of one period; 0 or less completes on every advancing frame
    float currentValue = 0;  // time accumulated in the current period
};

class Timer : public tb::Component {
public:
    TimerData timerData;
    tb::Signal<> OnTimerDone;      // each completed period
    tb::Signal<> OneSecondPassed;  // each further accumulated second

    // Removes every subscriber of both callbacks; owners call it before subscribing.
    void Init();
    // Registers with TimerManager (once), restarts the current period from 0 and runs the timer.
    // The second count is kept.
    void StartTimer();
    void PauseTimer() { _isRunning = false; }
    void ResumeTimer() { _isRunning = true; }
    bool IsRunning() const { return _isRunning; }

    // One frame's advance by the scaled delta time; called by TimerManager only. At most one
    // second and one period are reported per frame; the period's overshoot is dropped. A frame
    // with no scaled time (time scale 0) advances and reports nothing. Both counts add the same
    // frame times in whole nanoseconds, so they never drift apart: a period of N seconds started
    // together with the second count ends in the frame of its N-th second, after that second.
    void AddDeltaTime();

protected:
    // Room for the period's listener (the trail it paces), made when it is built.
    void Awake() override { OnTimerDone.Reserve(1); }
    void OnDestroy() override;

private:
    bool _isRunning = false;
    int64_t _durationSecond = 0;  // time towards the next whole second, nanoseconds
    int64_t _periodTime = 0;      // timerData.currentValue in nanoseconds
    float _periodShown = 0;       // the currentValue last written; another value was set from outside
};

}  // namespace Template
