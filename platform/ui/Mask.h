#pragma once
// Mask: clips the UI below it to the shape of the Image on its own object (its rectangle, rounded
// corners and the sprite's opaque pixels): what lies below is drawn only inside that shape. An image
// below it whose MaterialForRendering asks for "not equal" draws only outside the shape instead, so
// the mask makes a hole in it (a cut-out). With showMaskGraphic off the shape clips without being
// drawn. Masks inside masks clip to where their shapes overlap. A Mask whose Image is disabled clips
// nothing; one without an Image on its object neither (one warning). Drawn with the stencil buffer
// (platform/render).
#include "platform/scene/Component.h"

namespace tb {

class Transform;

class Mask : public Component {
public:
    bool showMaskGraphic = true;

    // Enabled, on an active UI object (a RectTransform) with an enabled Image: it clips what lies
    // below it.
    bool IsMasking() const;
    // How many clipping masks stand above `t` (on its parents, not on `t` itself).
    static int DepthAbove(const Transform& t);

private:
    mutable bool _warnedNoImage = false;
};

}  // namespace tb
