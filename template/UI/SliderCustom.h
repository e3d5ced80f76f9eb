#pragma once
// SliderCustom: a fill bar. The fill image's rectangle spans the given fraction of its parent from
// the left (its anchors run from 0 to the fraction), so the bar reads the same drawn or headless.
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"

namespace Template {

class SliderCustom : public tb::Component {
public:
    tb::Ref<tb::Image> fillImage;  // set in the editor; its RectTransform is resized

    // `normalizedValue` is clamped to [0, 1]; a NaN counts as 0.
    void SetFillAmount(float normalizedValue);
    float FillAmount() const { return _fill; }

private:
    float _fill = 0;
};

}  // namespace Template
