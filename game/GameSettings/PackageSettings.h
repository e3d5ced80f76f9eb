#pragma once
// Package tuning, as the settings asset "GameSettings/PackageSettings".
#include "platform/assets/Asset.h"
#include "platform/math/Math.h"
#include "template/Scriptable/GameSettings.h"

namespace Toybelt {

class PackageSettings : public tb::Asset {
public:
    static PackageSettings* Instance() { return Template::SettingsInstance(_instance, Path); }

    tb::Vec3 packageLocalPosition{0, 0,
                                  0};  // kept with the asset; the packaging places boxes at the toy's anchor

private:
    static constexpr const char* Path = "GameSettings/PackageSettings";
    static inline Template::SettingsCache<PackageSettings> _instance;
};

}  // namespace Toybelt
