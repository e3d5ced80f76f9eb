#pragma once
// The colour values of the six colours (effects tint themselves with them), as the settings asset
// "GameSettings/ColorSettings".
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/math/Math.h"
#include "template/ColorModule/ColorType.h"
#include "template/Scriptable/GameSettings.h"

namespace Template {

struct ColorDefinition {
    ColorType colorType = ColorType::Red;
    tb::Color color{1, 1, 1, 1};
};

class ColorSettings : public tb::Asset {
public:
    static ColorSettings* Instance() { return SettingsInstance(_instance, Path); }

    std::vector<ColorDefinition> colorDefinitions;

    // The colour of the first definition of `colorType`; opaque white with the warning
    // "color definition not found" when there is none.
    tb::Color GetDefinedColor(ColorType colorType) const;

private:
    static constexpr const char* Path = "GameSettings/ColorSettings";
    static inline SettingsCache<ColorSettings> _instance;
};

}  // namespace Template
