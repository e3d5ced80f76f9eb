#pragma once
// The haptics module: HapticManager holds the player's haptics switch and keeps it in the save file
// (an ISaveLoad participant). This platform has no vibration output: Medium() produces nothing, it
// only counts its calls.
#include "template/Core/Singleton.h"
#include "template/Saving/ISaveLoad.h"

namespace Template {

class HapticManager : public Singleton<HapticManager>, public ISaveLoad {
public:
    bool isHapticEnabled = false;

    void EnableHaptic(bool isEnabled) { isHapticEnabled = isEnabled; }
    // The medium-strength pulse: no output here, whatever isHapticEnabled says.
    void Medium() { ++_mediumCount; }
    // How many times Medium() was called.
    int MediumCount() const { return _mediumCount; }

    void Reset(SaveData& saveData) override { saveData.isHapticEnabled = false; }
    void Load(SaveData& saveData) override { isHapticEnabled = saveData.isHapticEnabled; }
    void Save(SaveData& saveData) override { saveData.isHapticEnabled = isHapticEnabled; }

private:
    int _mediumCount = 0;
};

}  // namespace Template
