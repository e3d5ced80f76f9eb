/*
 * Rewrites a rect's anchors, pivot, offset and size when the screen's shape changes, and otherwise
 * leaves the rect alone.
 */
#include "game/UI/LandscapePlacement.h"

#include "platform/camera/Screen.h"

namespace Toybelt {

void LandscapePlacement::Update() {
    Apply();
}

void LandscapePlacement::Apply() {
    auto* rect = GetComponent<tb::RectTransform>();
    if (!rect) return;
    // A square screen counts as portrait.
    const int shape = tb::Screen::Width() > tb::Screen::Height() ? 1 : -1;
    if (shape == _shape) return;
    // Saved once, before the first write; a later copy could take the landscape values for the
    // rect's own.
    if (!_haveOwn) {
        _own = {rect->anchorMin, rect->anchorMax, rect->pivot, rect->anchoredPosition, rect->sizeDelta};
        _haveOwn = true;
    }
    const bool sized = sizeDelta.x != 0 || sizeDelta.y != 0;
    const Placement p = shape > 0 ? Placement{anchorMin, anchorMax, pivot, anchoredPosition,
                                              sized ? sizeDelta : _own.sizeDelta}
                                  : _own;
    rect->anchorMin = p.anchorMin;
    rect->anchorMax = p.anchorMax;
    rect->pivot = p.pivot;
    rect->anchoredPosition = p.anchoredPosition;
    rect->sizeDelta = p.sizeDelta;
    _shape = shape;
}

}  // namespace Toybelt
