#include "platform/ui/UIRaycast.h"

#include <algorithm>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/Text.h"

namespace tb {
namespace {

bool IsRaycastTarget(const GameObject& o) {
    if (const Image* image = o.GetComponent<Image>(); image && image->Enabled() && image->raycastTarget)
        return true;
    const Text* text = o.GetComponent<Text>();
    return text && text->Enabled() && text->raycastTarget;
}

// Visits `t` and its subtree in draw order while the objects are active; keeps the last hit.
void Walk(const Transform& t, Vec2 screen, const Camera* cam, GameObject*& hit) {
    GameObject& o = t.GetGameObject();
    if (!o.ActiveInHierarchy() || o.IsPendingDestroy()) return;
    if (IsRaycastTarget(o)) {
        const RectTransform* rect = o.GetComponent<RectTransform>();
        if (rect && BlocksRaycasts(o) &&
            RectTransformUtility::RectangleContainsScreenPoint(*rect, screen, cam))
            hit = &o;
    }
    for (const Transform* child : t.Children()) Walk(*child, screen, cam, hit);
}

template <class Fn>
bool GroupsAllow(const GameObject& object, Fn&& allows) {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        const CanvasGroup* group = t->GetGameObject().GetComponent<CanvasGroup>();
        if (!group || !group->Enabled()) continue;
        if (!allows(*group)) return false;
        if (group->ignoreParentGroups) break;
    }
    return true;
}

}  // namespace

bool BlocksRaycasts(const GameObject& object) {
    return GroupsAllow(object, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

bool GroupsAllowInteraction(const GameObject& object) {
    return GroupsAllow(object, [](const CanvasGroup& g) { return g.interactable; });
}

UIRaycastResult RaycastUI(const Engine& engine, Vec2 screenPoint) {
    std::vector<Canvas*> roots;
    engine.ForEachObject([&](GameObject& o) {
        if (!o.ActiveInHierarchy() || o.IsPendingDestroy()) return true;
        if (Canvas* c = o.GetComponent<Canvas>(); c && c->Enabled() && c->IsRootCanvas()) roots.push_back(c);
        return true;
    });
    // Stable: canvases of one sorting order keep their scene order; the last drawn is on top.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    UIRaycastResult result;
    for (Canvas* canvas : roots) {
        GameObject* hit = nullptr;
        Walk(canvas->GetTransform(), screenPoint, canvas->RenderCamera(), hit);
        if (hit) result = {hit, canvas};
    }
    return result;
}

}  // namespace tb
