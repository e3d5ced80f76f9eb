#pragma once
// Trail tuning, as the settings asset "GameSettings/ObjectTrailSettings". A trail's hand-over
// period is the period of its own Timer; timerPeriod is the suggested value for it.
#include "platform/assets/Asset.h"
#include "template/Scriptable/GameSettings.h"

namespace Template {

class ObjectTrailSettings : public tb::Asset {
public:
    static ObjectTrailSettings* Instance() { return SettingsInstance(_instance, Path); }

    float timerPeriod = 0.1f;  // seconds

private:
    static constexpr const char* Path = "GameSettings/ObjectTrailSettings";
    static inline SettingsCache<ObjectTrailSettings> _instance;
};

}  // namespace Template
