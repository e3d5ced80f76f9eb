#include "platform/ui/UIRaycast.h"

#include <algorithm>
#include <vector>

#include "platform/core/SmallSort.h"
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

// Canvases looked at (a screen has a handful of roots and a few nested ones).
constexpr size_t MAX_CANVASES = 64;
// Rects of elements and their parents remembered during one ray.
constexpr size_t MAX_RECTS = 32;

// What one ray knows of the canvases: every enabled canvas on an active object (the drawables list
// holds exactly those), and the rects computed so far, so that neither an element's root canvas nor
// its parents' rects are looked for again with component searches.
struct RayScene {
    const GameObject* canvasObjects[MAX_CANVASES];
    Canvas* canvases[MAX_CANVASES];
    size_t canvasCount = 0;
    bool complete = true;  // false when there were more canvases than places: search as before
    const RectTransform* rectOf[MAX_RECTS];
    Rect rects[MAX_RECTS];
    size_t rectCount = 0;
    const GameObject* groupObjects[MAX_RECTS];
    const CanvasGroup* groups[MAX_RECTS];
    size_t groupCount = 0;

    // The object's CanvasGroup (GetComponent's answer), remembered for the objects met.
    const CanvasGroup* GroupOn(const GameObject& o) {
        for (size_t i = 0; i < groupCount; ++i)
            if (groupObjects[i] == &o) return groups[i];
        const CanvasGroup* group = o.GetComponent<CanvasGroup>();
        if (groupCount < MAX_RECTS) {
            groupObjects[groupCount] = &o;
            groups[groupCount++] = group;
        }
        return group;
    }

    // BlocksRaycasts, with the groups looked up once per object.
    bool Blocks(const GameObject& object) {
        for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
            const CanvasGroup* group = GroupOn(t->GetGameObject());
            if (!group || !group->Enabled()) continue;
            if (!group->blocksRaycasts) return false;
            if (group->ignoreParentGroups) break;
        }
        return true;
    }

    // The listed canvas on the object, or nullptr.
    Canvas* CanvasOn(const GameObject& o) const {
        for (size_t i = 0; i < canvasCount; ++i)
            if (canvasObjects[i] == &o) return canvases[i];
        return nullptr;
    }

    // The root canvas an element is drawn with: the topmost enabled canvas on it or above it;
    // nullptr when there is none, or the element or an object above it goes at the end of the frame.
    Canvas* RootCanvasOf(const GameObject& element) const {
        Canvas* root = nullptr;
        for (const Transform* t = &element.GetTransform(); t; t = t->Parent()) {
            const GameObject& o = t->GetGameObject();
            if (o.IsPendingDestroy()) return nullptr;
            // Only objects holding a listed canvas are searched (the first Canvas decides, as it
            // does everywhere).
            Canvas* c = !complete || CanvasOn(o) ? o.GetComponent<Canvas>() : nullptr;
            if (c && c->Enabled()) root = c;
        }
        return root;
    }

    // RectTransform::GetRect, from the rects of the parents already known. The element and every
    // object above it are active (raycast targets are), so a canvas that sizes a rect is listed.
    Rect RectOf(const RectTransform& rect) {
        for (size_t i = 0; i < rectCount; ++i)
            if (rectOf[i] == &rect) return rects[i];
        Rect r;
        // Without a listed canvas on the object no canvas sizes its rect (a disabled one never does).
        if (!complete || CanvasOn(rect.GetGameObject())) {
            r = rect.GetRect();
        } else if (const RectTransform* parent = rect.ParentRect()) {
            const Rect parentRect = RectOf(*parent);
            r = rect.RectInParent(&parentRect);
        } else {
            r = rect.RectInParent(nullptr);
        }
        if (rectCount < MAX_RECTS) {
            rectOf[rectCount] = &rect;
            rects[rectCount++] = r;
        }
        return r;
    }
};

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
    // object (its UI part, apart): the root canvases, in draw order, and the raycast targets are
    // found on it.
    const Drawables* drawables = engine.FindService<Drawables>();
    if (!drawables) return {};
    RayScene scene;
    Canvas* roots[MAX_CANVASES];
    size_t rootCount = 0;
    for (const Drawable& d : drawables->UIList()) {
        if (d.kind != DrawableKind::Canvas) continue;
        auto* c = static_cast<Canvas*>(d.component);
        if (scene.canvasCount < MAX_CANVASES) {
            scene.canvasObjects[scene.canvasCount] = &c->GetGameObject();
            scene.canvases[scene.canvasCount++] = c;
        } else {
            scene.complete = false;
        }
        if (rootCount < MAX_CANVASES && c->IsRootCanvas() &&
            !c->GetGameObject().IsPendingDestroyInHierarchy())
            roots[rootCount++] = c;
    }
    // In draw order, stable: canvases of one sorting order in scene order; the last drawn is on top.
    StableSortSmall(roots, roots + rootCount, [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return HierarchyBefore(a->GetTransform(), b->GetTransform());
    });
    UIRaycastResult result;
    size_t resultRank = 0;
    for (const Drawable& d : drawables->UIList()) {
        bool target = false;
        if (d.kind == DrawableKind::Image)
            target = static_cast<const Image*>(d.component)->raycastTarget;
        else if (d.kind == DrawableKind::Label)
            target = static_cast<const Text*>(d.component)->raycastTarget;
        if (!target) continue;
        GameObject& o = d.component->GetGameObject();
        const RectTransform* rect = o.GetComponent<RectTransform>();
        if (!rect) continue;
        Canvas* root = scene.RootCanvasOf(o);
        if (!root) continue;
        const size_t rank = static_cast<size_t>(std::find(roots, roots + rootCount, root) - roots);
        if (rank == rootCount) continue;
        // Under the hit so far: a canvas drawn before its canvas, or an element drawn before it.
        if (result.object &&
            (rank < resultRank ||
             (rank == resultRank && HierarchyBefore(o.GetTransform(), result.object->GetTransform()))))
            continue;
        Vec2 local;
        if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPoint,
                                                                      root->RenderCamera(), local) ||
            !scene.RectOf(*rect).Contains(local) || !scene.Blocks(o) ||
            !MasksAllow(o, screenPoint, root->RenderCamera()))
            continue;
        result = {&o, root};
        resultRank = rank;
    }
    return result;
}

}  // namespace tb
