#include "game/ComponentAccess/ComponentFinder.h"

namespace Toybelt {

tb::RectTransform* ComponentFinder::CanvasRT() {
    if (tb::RectTransform* hit = _canvasRT.Get()) return hit;
    tb::Canvas* canvas = Canvas();
    _canvasRT = canvas ? canvas->GetComponent<tb::RectTransform>() : nullptr;
    return _canvasRT.Get();
}

}  // namespace Toybelt
