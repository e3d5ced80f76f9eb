#pragma once
// UIMaterial: what a UI image draws with, its plain material and its integer shader properties. The
// UI reads two of them: STENCIL_REF, the value the stencil buffer is compared with, and STENCIL_COMP,
// how (one of the STENCIL_* comparisons below): the image draws only where "reference <comparison>
// stencil" holds. Masks (Mask.h) give the images below them "equal" to their depth; a missing
// property, STENCIL_DISABLED and STENCIL_ALWAYS draw everywhere.
#include <string>
#include <utility>
#include <vector>

#include "platform/render/Render.h"

namespace tb {

struct UIMaterial {
    static constexpr const char* STENCIL_COMP = "_StencilComp";
    static constexpr const char* STENCIL_REF = "_Stencil";
    // The stencil comparisons, by the values materials hold.
    static constexpr int STENCIL_DISABLED = 0;
    static constexpr int STENCIL_NEVER = 1;
    static constexpr int STENCIL_LESS = 2;
    static constexpr int STENCIL_EQUAL = 3;
    static constexpr int STENCIL_LESS_EQUAL = 4;
    static constexpr int STENCIL_GREATER = 5;
    static constexpr int STENCIL_NOT_EQUAL = 6;
    static constexpr int STENCIL_GREATER_EQUAL = 7;
    static constexpr int STENCIL_ALWAYS = 8;

    Material material;
    std::vector<std::pair<std::string, int>> ints;

    // The named property; `fallback` when it is not set.
    int GetInt(const std::string& name, int fallback = 0) const {
        for (const auto& [key, value] : ints)
            if (key == name) return value;
        return fallback;
    }
    void SetInt(const std::string& name, int value) {
        for (auto& [key, v] : ints)
            if (key == name) {
                v = value;
                return;
            }
        ints.emplace_back(name, value);
    }
};

}  // namespace tb
