#include "template/ColorModule/ColorSettings.h"

#include <string>

#include "platform/core/Log.h"

namespace Template {

tb::Color ColorSettings::GetDefinedColor(ColorType colorType) const {
    for (const ColorDefinition& d : colorDefinitions)
        if (d.colorType == colorType) return d.color;
    tb::LogWarning(std::string("color definition not found: ") + ColorName(colorType) + " in " +
                   (ResourcePath().empty() ? std::string("ColorSettings") : ResourcePath()));
    return tb::Color{1, 1, 1, 1};
}

}  // namespace Template
