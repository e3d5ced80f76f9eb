#include "game/UI/LandscapePlacement.h"

#include "platform/camera/Screen.h"

namespace Toybelt {

void LandscapePlacement::Update() {
    Apply();
}

void LandscapePlacement::Apply() {
    auto* rect = GetComponent<tb::RectTransform>();
    if (!rect) return;
    const int shape = tb::Screen::Width() > tb::Screen::Height() ? 1 : -1;
    if (shape == _shape) return;
    if (!_haveOwn) {
        _own = {rect->anchorMin, rect->anchorMax, rect->pivot, rect->anchoredPosition};
        _haveOwn = true;
    }
    const Placement p = shape > 0 ? Placement{anchorMin, anchorMax, pivot, anchoredPosition} : _own;
    rect->anchorMin = p.anchorMin;
    rect->anchorMax = p.anchorMax;
    rect->pivot = p.pivot;
    rect->anchoredPosition = p.anchoredPosition;
    _shape = shape;
}

}  // namespace Toybelt
