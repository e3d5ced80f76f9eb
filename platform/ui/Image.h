#pragma once
// Image: a UI element drawn as a sprite tinted by a colour inside its RectTransform.
#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tb {

class Image : public Component {
public:
    Color color;                // tint; white by default
    std::string sprite;         // sprite name; empty draws a plain rectangle
    bool raycastTarget = true;  // pointer rays stop on it
};

}  // namespace tb
