#include "platform/ui/UIRaycast.h"

#include <algorithm>
#include <vector>

#include "platform/render/Drawables.h"
#include "platform/scene/EngineApi.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/Text.h"

namespace tb {
namespace {

// Root canvases looked at (a screen has a handful).
constexpr size_t MAX_ROOT_CANVASES = 64;

// The root canvas an element is drawn with: the topmost enabled canvas on it or above it; nullptr
// when there is none, or the element or an object above it goes at the end of the frame.
Canvas* RootCanvasOf(const GameObject& element) {
    Canvas* root = nullptr;
    for (const Transform* t = &element.GetTransform(); t; t = t->Parent()) {
        const GameObject& o = t->GetGameObject();
        if (o.IsPendingDestroy()) return nullptr;
        if (Canvas* c = o.GetComponent<Canvas>(); c && c->Enabled()) root = c;
    }
    return root;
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

// Whether the masks above `o` let a ray at `point` reach it: where it is drawn. Inside every mask's
// rectangle for what the masks clip; outside one of them for an image that draws where the masks
// are not (a cut-out). Outside every mask nothing is clipped.
bool MasksAllow(const GameObject& o, Vec2 point, const Camera* camera) {
    bool masked = false, insideAll = true;
    for (const Transform* t = o.GetTransform().Parent(); t; t = t->Parent()) {
        const Mask* mask = t->GetGameObject().GetComponent<Mask>();
        if (!mask || !mask->IsMasking()) continue;
        masked = true;
        const RectTransform* rect = t->GetGameObject().GetComponent<RectTransform>();
        if (!RectTransformUtility::RectangleContainsScreenPoint(*rect, point, camera)) insideAll = false;
    }
    if (!masked) return true;
    int compare = UIMaterial::STENCIL_EQUAL;
    if (const auto* image = o.GetComponent<Image>())
        compare = image->MaterialForRendering().GetInt(UIMaterial::STENCIL_COMP, compare);
    if (compare == UIMaterial::STENCIL_EQUAL) return insideAll;
    if (compare == UIMaterial::STENCIL_NOT_EQUAL) return !insideAll;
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
    // The engine's list of drawables holds every enabled canvas, image and label on an active
    // object: the root canvases, in draw order, and the raycast targets are found on it.
    const Drawables* drawables = engine.FindService<Drawables>();
    if (!drawables) return {};
    Canvas* roots[MAX_ROOT_CANVASES];
    size_t rootCount = 0;
    for (const Drawable& d : drawables->List()) {
        if (d.kind != DrawableKind::Canvas || rootCount == MAX_ROOT_CANVASES) continue;
        auto* c = static_cast<Canvas*>(d.component);
        if (c->IsRootCanvas() && !c->GetGameObject().IsPendingDestroyInHierarchy()) roots[rootCount++] = c;
    }
    // Stable: canvases of one sorting order in scene order; the last drawn is on top.
    std::stable_sort(roots, roots + rootCount, [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return HierarchyBefore(a->GetTransform(), b->GetTransform());
    });
    UIRaycastResult result;
    size_t resultRank = 0;
    for (const Drawable& d : drawables->List()) {
        bool target = false;
        if (d.kind == DrawableKind::Image)
            target = static_cast<const Image*>(d.component)->raycastTarget;
        else if (d.kind == DrawableKind::Label)
            target = static_cast<const Text*>(d.component)->raycastTarget;
        if (!target) continue;
        GameObject& o = d.component->GetGameObject();
        const RectTransform* rect = o.GetComponent<RectTransform>();
        if (!rect) continue;
        Canvas* root = RootCanvasOf(o);
        if (!root) continue;
        const size_t rank = static_cast<size_t>(std::find(roots, roots + rootCount, root) - roots);
        if (rank == rootCount) continue;
        // Under the hit so far: a canvas drawn before its canvas, or an element drawn before it.
        if (result.object &&
            (rank < resultRank ||
             (rank == resultRank && HierarchyBefore(o.GetTransform(), result.object->GetTransform()))))
            continue;
        if (!RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, root->RenderCamera()) ||
            !BlocksRaycasts(o) || !MasksAllow(o, screenPoint, root->RenderCamera()))
            continue;
        result = {&o, root};
        resultRank = rank;
    }
    return result;
}

}  // namespace tb
