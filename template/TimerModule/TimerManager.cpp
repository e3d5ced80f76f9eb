#include "template/TimerModule/TimerManager.h"

#include <algorithm>

namespace Template {

void TimerManager::Register(Timer& timer) {
    if (!IsRegistered(timer)) _timers.emplace_back(&timer);
}

void TimerManager::Unregister(const Timer& timer) {
    const tb::Id id = timer.GetId();
    std::erase_if(_timers, [id](const tb::Ref<Timer>& t) { return t.GetId() == id; });
}

bool TimerManager::IsRegistered(const Timer& timer) const {
    const tb::Id id = timer.GetId();
    return std::any_of(_timers.begin(), _timers.end(),
                       [id](const tb::Ref<Timer>& t) { return t.GetId() == id; });
}

void TimerManager::Update() {
    // Index loop re-reading the size: callbacks may register timers, which run in this pass too.
    for (size_t i = 0; i < _timers.size(); ++i) {
        // Copy the handle: a callback's Register may grow the list.
        const tb::Ref<Timer> ref = _timers[i];
        if (Timer* timer = ref.Get()) timer->AddDeltaTime();
    }
    std::erase_if(_timers, [](const tb::Ref<Timer>& t) { return t.IsMissing(); });
}

}  // namespace Template
