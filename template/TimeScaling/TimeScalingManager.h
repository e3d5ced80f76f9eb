#pragma once
// TimeScalingManager: sets the global time scale (which holds or stretches every timer, tween and
// wait): cycles through configured speeds, pauses and resumes. Entry points for editor-bound events.
#include <vector>

#include "template/Core/Singleton.h"

namespace Template {

class TimeScalingManager : public Singleton<TimeScalingManager> {
public:
    std::vector<float> timeScales;  // the speeds to cycle through; set in the editor

    // Moves to the next entry (wrapping to the first) and applies it: [1, 2, 4] from the start
    // gives 2, 4, 1, 2, ... An empty list logs an error and changes nothing.
    void ChangeTimeScale();
    void PauseGame();   // time scale 0
    void ResumeGame();  // time scale 1, whatever entry is selected; the position in the cycle stays
    int Index() const { return _index; }

private:
    int _index = 0;
};

}  // namespace Template
