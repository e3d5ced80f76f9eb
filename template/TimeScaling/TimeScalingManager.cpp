/*
 * Each entry point overwrites the one global time scale, so the latest call wins.
 */
#include "template/TimeScaling/TimeScalingManager.h"

#include "platform/core/Log.h"
#include "platform/scene/Time.h"

namespace Template {

void TimeScalingManager::ChangeTimeScale() {
    if (timeScales.empty()) {
        tb::LogError("TimeScalingManager '" + GetName() +
                     "': field timeScales is empty; time scale unchanged");
        return;
    }
    ++_index;
    // Checked after the increment, so a list shortened between calls wraps to 0 instead of being
    // read past its end.
    if (_index >= static_cast<int>(timeScales.size()) || _index < 0) _index = 0;
    tb::Time::SetTimeScale(timeScales[static_cast<size_t>(_index)]);
}

void TimeScalingManager::PauseGame() {
    tb::Time::SetTimeScale(0);
}

void TimeScalingManager::ResumeGame() {
    tb::Time::SetTimeScale(1);
}

}  // namespace Template
