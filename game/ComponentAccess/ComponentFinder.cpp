/*
 * Walks the engine's objects for the first live component that a type test accepts. Most accessors
 * pass their cached reference to Lazy, which starts this walk only when the cache holds no usable
 * hit. The canvas rect is derived from the canvas instead of being searched for.
 */
#include "game/ComponentAccess/ComponentFinder.h"

#include "game/Movement/Points.h"
#include "game/ToyModule/ToyHandler.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "game/UI/CanvasController.h"
#include "platform/scene/EngineApi.h"

namespace Toybelt {

tb::Component* ComponentFinder::FindFirstLive(bool (*matches)(tb::Component*)) const {
    tb::Component* found = nullptr;
    // The callback returns true to go on to the next object and false to end the walk, so the
    // first match wins.
    GetGameObject().GetEngine().ForEachObject([&](tb::GameObject& o) {
        if (!o.ActiveInHierarchy() || o.IsPendingDestroyInHierarchy()) return true;
        for (size_t i = 0; i < o.ComponentCount(); ++i) {
            tb::Component* c = o.ComponentAt(i);
            if (c->Enabled() && matches(c)) {
                found = c;
                return false;
            }
        }
        return true;
    });
    return found;
}

tb::RectTransform* ComponentFinder::CanvasRT() {
    if (tb::RectTransform* hit = _canvasRT.Get()) return hit;
    tb::Canvas* canvas = Canvas();
    // With no canvas the cache stays null, so the next call looks again.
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
