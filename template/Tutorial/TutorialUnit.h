#pragma once
// The tutorial module: TutorialUnit is one hint (a data asset) with its shown flag; TutorialManager
// (TutorialManager.h) holds the hints in order and keeps their flags in the save file. initialDelay
// is the wait from the hint's moment to its showing, stayTime how long it stays.
#include <string>

#include "platform/assets/Asset.h"

namespace Template {

class TutorialUnit : public tb::Asset {
public:
    bool isShown = false;       // run-time state, also kept in the save file
    float initialDelay = 1.0f;  // seconds
    float stayTime = 1.0f;      // seconds
    std::string text;
    int tutorialIndex = 0;  // position in the manager's list, given on its first frame

    void ShowTutorial() { isShown = true; }
};

}  // namespace Template
