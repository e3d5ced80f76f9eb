#pragma once
// UI timing, as the settings asset "GameSettings/UISettings": the coin label's flight to the counter.
#include "platform/assets/Asset.h"
#include "template/Scriptable/GameSettings.h"
#include "template/Scriptable/TweenSettings.h"

namespace Template {

class UISettings : public tb::Asset {
public:
    static constexpr const char* Path = "GameSettings/UISettings";
    static UISettings* Instance() { return SettingsInstance(_instance, Path); }

    TweenMoveSettings addCoinSettings;  // duration and ease of the coin flight

private:
    static inline SettingsCache<UISettings> _instance;
};

}  // namespace Template
