/*
 * Finds a colour's tint or symbol mesh by scanning the definitions from the front, so a later
 * duplicate of a colour is ignored. A miss yields a usable fallback plus a logged warning: each
 * time for the tint, once per colour for the symbol.
 */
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

const std::string& ColorSettings::GetSymbol(ColorType colorType) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string NONE;
    for (const ColorDefinition& d : colorDefinitions)
        if (d.colorType == colorType) {
            if (!d.symbol.empty()) return d.symbol;
            break;
        }
    const auto index = static_cast<size_t>(colorType);
    // An out-of-range value, negative ones included once cast to unsigned, fails this bound check
    // and gets the empty string without a warning.
    if (index < _symbolWarned.size() && !_symbolWarned[index]) {
        // ColorSymbol asks every frame while symbols are on; without this flag the warning would
        // repeat each time.
        _symbolWarned[index] = true;
        tb::LogWarning((ResourcePath().empty() ? std::string("ColorSettings") : ResourcePath()) +
                       ": colorDefinitions: " + ColorName(colorType) +
                       " has no symbol; its trays and boxes show none");
    }
    return NONE;
}

}  // namespace Template
