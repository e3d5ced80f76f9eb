#include "game/ComponentAccess/ComponentFinder.h"

#include "game/Movement/Points.h"
#include "game/ToyModule/ToyHandler.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "game/UI/CanvasController.h"

namespace Toybelt {

tb::RectTransform* ComponentFinder::CanvasRT() {
    if (tb::RectTransform* hit = _canvasRT.Get()) return hit;
    tb::Canvas* canvas = Canvas();
    _canvasRT = canvas ? canvas->GetComponent<tb::RectTransform>() : nullptr;
    return _canvasRT.Get();
}

Toybelt::ToySlotHandler* ComponentFinder::ToySlotHandler() {
    return Lazy(_toySlotHandler);
}

Toybelt::ToyHandler* ComponentFinder::ToyHandler() {
    return Lazy(_toyHandler);
}

Toybelt::Points* ComponentFinder::Points() {
    return Lazy(_points);
}

Toybelt::VFXUI* ComponentFinder::VFXUI() {
    return Lazy(_vfxUI);
}

}  // namespace Toybelt
