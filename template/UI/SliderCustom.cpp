/*
 * Stores a fraction and stretches the fill image to it through its anchors.
 */
#include "template/UI/SliderCustom.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace Template {

void SliderCustom::SetFillAmount(float normalizedValue) {
    // NaN is tested first because std::clamp would let it through. The value is kept even when no
    // image is set.
    _fill = std::isnan(normalizedValue) ? 0.0f : std::clamp(normalizedValue, 0.0f, 1.0f);
    tb::Image* image = fillImage.Get();
    if (!image) {
        tb::LogWarning("SliderCustom on '" + GetName() + "': fillImage is not set; nothing filled");
        return;
    }
    auto* rect = image->GetGameObject().GetComponent<tb::RectTransform>();
    if (!rect) return;
    rect->anchorMin.x = 0;
    rect->anchorMax.x = _fill;
    // With no extra size the width comes from the anchors alone: 0.25 gives a quarter of the
    // parent.
    rect->sizeDelta.x = 0;
    rect->anchoredPosition.x = 0;
    rect->UpdateLayout();
}

}  // namespace Template
