#pragma once
// Movement speeds, as the settings asset "GameSettings/SettingsMovement". Only speedDefault is read
// by the movers (their starting speed).
#include "platform/assets/Asset.h"
#include "platform/tween/Ease.h"
#include "template/Scriptable/GameSettings.h"

namespace Template {

class SettingsMovement : public tb::Asset {
public:
    static SettingsMovement* Instance() { return SettingsInstance(_instance, Path); }

    float speedDefault = 5;
    float speedHigh = 6;
    float crouchSpeed = 3;
    float crouchTime = 0.5f;  // seconds
    tb::Ease crouchSwitchEase = tb::Ease::Linear;

private:
    static constexpr const char* Path = "GameSettings/SettingsMovement";
    static inline SettingsCache<SettingsMovement> _instance;
};

}  // namespace Template
