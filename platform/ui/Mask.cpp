/*
 * Decides whether a mask clips at the moment and counts such masks above an element; Image uses
 * the count as its stencil reference.
 */
#include "platform/ui/Mask.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace tb {

bool Mask::IsMasking() const {
    if (!Enabled() || !GetGameObject().ActiveInHierarchy() || !GetComponent<RectTransform>()) return false;
    const Image* image = GetComponent<Image>();
    if (image) return image->Enabled();
    // Reached only without an Image; a disabled one returned above without a warning.
    if (!_warnedNoImage) {
        _warnedNoImage = true;
        LogWarning("Mask '" + GetName() + "': no Image on its object gives it a shape; it clips nothing");
    }
    return false;
}

// Masks that clip nothing do not count: of two above, one with its Image disabled, the depth is 1.
int Mask::DepthAbove(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent())
        if (const Mask* mask = p->GetGameObject().GetComponent<Mask>(); mask && mask->IsMasking()) ++depth;
    return depth;
}

}  // namespace tb
