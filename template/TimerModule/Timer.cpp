#include "template/TimerModule/Timer.h"

#include "platform/core/Log.h"
#include "platform/scene/Time.h"
#include "template/TimerModule/TimerManager.h"

namespace Template {

void Timer::Init() {
    OnTimerDone.Clear();
    OneSecondPassed.Clear();
}

void Timer::StartTimer() {
    if (TimerManager* manager = TimerManager::instance())
        manager->Register(*this);
    else
        tb::LogError("Timer '" + GetName() + "': no TimerManager in the scene; the timer will not advance");
    timerData.currentValue = 0;
    _isRunning = true;
}

void Timer::AddDeltaTime() {
    if (!_isRunning) return;
    const float delta = tb::Time::DeltaTime();
    // Held time holds every timer, those with a period of 0 too.
    if (!(delta > 0)) return;
    _durationSecond += delta;
    if (_durationSecond >= 1) {
        _durationSecond -= 1;
        OneSecondPassed.Raise();
    }
    timerData.currentValue += delta;
    if (timerData.period <= timerData.currentValue) {
        timerData.currentValue = 0;
        OnTimerDone.Raise();
    }
}

void Timer::OnDestroy() {
    if (TimerManager* manager = TimerManager::instance()) manager->Unregister(*this);
}

}  // namespace Template
