#pragma once
// Outcome timing, as the settings asset "GameSettings/GameStateSettings": the waits between deciding
// a level and announcing it.
#include "platform/assets/Asset.h"
#include "template/Scriptable/GameSettings.h"

namespace Template {

class GameStateSettings : public tb::Asset {
public:
    static GameStateSettings* Instance() { return SettingsInstance(_instance, Path); }

    float delayLevelComplete = 1;  // seconds from the win to OnLevelCompleted
    float delayLevelFailed = 1;    // seconds from the loss to OnLevelFailed

private:
    static constexpr const char* Path = "GameSettings/GameStateSettings";
    static inline SettingsCache<GameStateSettings> _instance;
};

}  // namespace Template
