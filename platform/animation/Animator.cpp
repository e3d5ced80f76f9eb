/*
 * Records triggers in two lists: the ones now set, without duplicates, and a bounded log of the
 * calls.
 */
#include "platform/animation/Animator.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace tb {

void Animator::Awake() {
    constexpr size_t SET_ROOM = 4, HISTORY_ROOM = 32;
    _set.reserve(SET_ROOM);
    _history.reserve(HISTORY_ROOM);
}

void Animator::SetTrigger(std::string_view name) {
    if (name.empty()) {
        LogWarning("Animator on '" + GetName() + "': trigger with an empty name ignored");
        return;
    }
    if (!IsTriggerSet(name)) _set.emplace_back(name);
    // Makes room before the append: at 256 entries, 256 - 256 + 1 drops one, and the new name
    // brings the count back to 256.
    if (_history.size() >= TRIGGER_HISTORY_LIMIT)
        _history.erase(_history.begin(), _history.begin() + static_cast<std::ptrdiff_t>(
                                                                _history.size() - TRIGGER_HISTORY_LIMIT + 1));
    _history.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) {
    auto it = std::find(_set.begin(), _set.end(), name);
    if (it != _set.end()) _set.erase(it);
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(_set.begin(), _set.end(), name) != _set.end();
}

}  // namespace tb
