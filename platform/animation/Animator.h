#pragma once
// Animation controllers. An Animator keeps the triggers set on it (each stays set until reset) and
// a history of every trigger set, oldest first, for tests and traces; `speed` is the playback rate
// the drawing side will read. Nothing is played headless.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace tb {

class Animator : public Component {
public:
    static constexpr size_t TRIGGER_HISTORY_LIMIT = 256;  // oldest entries are dropped beyond this

    float speed = 1;  // playback rate; 1 is normal speed

    // Sets a trigger; setting one that is already set only adds to the history. An empty name is
    // refused with a warning.
    void SetTrigger(std::string_view name);
    // Clears a set trigger; clearing one that is not set does nothing.
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    // Triggers set and not reset, in the order they were first set.
    const std::vector<std::string>& SetTriggers() const { return _set; }
    // Every SetTrigger call, oldest first (the last TRIGGER_HISTORY_LIMIT).
    const std::vector<std::string>& TriggerHistory() const { return _history; }
    void ClearTriggerHistory() { _history.clear(); }

protected:
    // Room for the triggers of a usual life, so setting them during play allocates nothing.
    void Awake() override;

private:
    std::vector<std::string> _set;
    std::vector<std::string> _history;
};

}  // namespace tb
