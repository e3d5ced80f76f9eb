#pragma once
// The colour values of the six colours (effects tint themselves with them), as the settings asset
// "GameSettings/ColorSettings"; and the colour symbols: with `showSymbols` on, each colour also
// carries its own white shape (a mesh named by its definition's `symbol`) on the toy's tray and the
// part box's lid (ColorSymbol.h), so colour is never the only cue.
#include <array>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/math/Math.h"
#include "template/ColorModule/ColorType.h"
#include "template/Scriptable/GameSettings.h"

namespace Template {

struct ColorDefinition {
    ColorType colorType = ColorType::Red;
    tb::Color color{1, 1, 1, 1};
    std::string symbol;  // the mesh of the colour's symbol; empty: none
};

class ColorSettings : public tb::Asset {
public:
    static ColorSettings* Instance() { return SettingsInstance(_instance, Path); }

    std::vector<ColorDefinition> colorDefinitions;
    bool showSymbols = false;  // colour symbols on trays and lids (the settings panel switches it)

    // The colour of the first definition of `colorType`; opaque white with the warning
    // "color definition not found" when there is none.
    tb::Color GetDefinedColor(ColorType colorType) const;
    // The symbol mesh of the first definition of `colorType`; empty, with one warning per colour
    // naming the file and the field, when the colour has no definition or its `symbol` is empty.
    const std::string& GetSymbol(ColorType colorType) const;

private:
    static constexpr const char* Path = "GameSettings/ColorSettings";
    static inline SettingsCache<ColorSettings> _instance;
    mutable std::array<bool, COLOR_TYPE_COUNT> _symbolWarned{};
};

}  // namespace Template
