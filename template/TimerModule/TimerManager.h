#pragma once
// TimerManager: the single component that advances every registered Timer once per frame, in
// registration order. A timer registered during the pass is advanced in the same pass; a destroyed
// timer leaves the list.
#include <vector>

#include "platform/scene/Ref.h"
#include "template/Core/Singleton.h"
#include "template/TimerModule/Timer.h"

namespace Template {

class TimerManager : public Singleton<TimerManager> {
public:
    const std::vector<tb::Ref<Timer>>& Timers() const { return _timers; }

    // Adds the timer unless it is listed already.
    void Register(Timer& timer);
    void Unregister(const Timer& timer);
    bool IsRegistered(const Timer& timer) const;

protected:
    void Update() override;

private:
    std::vector<tb::Ref<Timer>> _timers;
};

}  // namespace Template
