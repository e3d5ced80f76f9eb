#pragma once
// Image: a UI element drawn as a sprite tinted by a colour inside its RectTransform. The sprite is
// the PNG content/Sprites/<sprite>.png (a missing or broken file: one warning, a placeholder).
// It draws with MaterialForRendering(): its `material` as the masks above it clip it (Mask.h);
// image kinds may change that material (a cut-out asks for the stencil test "not equal").
#include <string>

#include "platform/math/Math.h"
#include "platform/render/Drawables.h"
#include "platform/scene/Component.h"
#include "platform/ui/UIMaterial.h"

namespace tb {

class Image : public Component {
public:
    Color color;                // tint; white by default
    std::string sprite;         // sprite name; empty draws a plain rectangle
    bool raycastTarget = true;  // pointer rays stop on it
    float cornerRadius = 0;     // rounded corners, canvas units; 0: square
    UIMaterial material;        // what it draws with, before the masks above it clip it

    // A fresh copy of `material`; under masks, with the stencil test "equal" to their depth.
    virtual UIMaterial MaterialForRendering() const;

protected:
    // Drawn while enabled: on the engine's list of drawables.
    void OnEnable() override { Drawables::Join(*this, DrawableKind::Image); }
    void OnDisable() override { Drawables::Leave(*this); }
};

}  // namespace tb
