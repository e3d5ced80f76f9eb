/*
 * Adds scaled frame time to two nanosecond counters, one for the next full second and one for the
 * period. The period counter is mirrored as float seconds in timerData.currentValue, where outside
 * code may read or change the progress.
 */
#include "template/TimerModule/Timer.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/Time.h"
#include "template/TimerModule/TimerManager.h"

namespace Template {

namespace {
constexpr int64_t NANOSECONDS = 1'000'000'000;
int64_t ToNanoseconds(float seconds) {
    return std::llround(static_cast<double>(seconds) * static_cast<double>(NANOSECONDS));
}
}  // namespace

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
    _periodTime = 0;
    _periodShown = 0;
    _isRunning = true;
}

void Timer::AddDeltaTime() {
    if (!_isRunning) return;
    const float delta = tb::Time::DeltaTime();
    // Held time holds every timer, those with a period of 0 too.
    if (!(delta > 0)) return;
    const int64_t step = ToNanoseconds(delta);
    _durationSecond += step;
    if (_durationSecond >= NANOSECONDS) {
        // The remainder carries over: 0.99 s plus a 0.02 s frame leaves 0.01 s towards the next
        // second.
        _durationSecond -= NANOSECONDS;
        OneSecondPassed.Raise();
    }
    // Converts back from the float only after an outside change; doing so every frame would feed
    // float rounding into the count.
    if (timerData.currentValue != _periodShown) _periodTime = ToNanoseconds(timerData.currentValue);
    _periodTime += step;
    if (ToNanoseconds(timerData.period) <= _periodTime) {
        // Cleared before the signal, so a listener that restarts the timer or sets currentValue is
        // not overwritten afterwards.
        _periodTime = 0;
        timerData.currentValue = _periodShown = 0;
        OnTimerDone.Raise();
    } else {
        timerData.currentValue = _periodShown =
            static_cast<float>(static_cast<double>(_periodTime) / static_cast<double>(NANOSECONDS));
    }
}

void Timer::OnDestroy() {
    if (TimerManager* manager = TimerManager::instance()) manager->Unregister(*this);
}

}  // namespace Template
