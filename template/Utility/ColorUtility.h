#pragma once
// ColorUtility: colour edits.
#include "platform/math/Math.h"

namespace Template {

class ColorUtility {
public:
    ColorUtility() = delete;

    // The same colour with alpha 0.
    static tb::Color GetTransparentColor(tb::Color color) {
        color.a = 0;
        return color;
    }
};

}  // namespace Template
