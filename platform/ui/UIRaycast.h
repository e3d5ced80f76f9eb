#pragma once
// The topmost UI element under a screen point: the one drawn last among the raycast targets whose
// rectangle holds the point. Raycast targets are enabled Image and Text components with
// `raycastTarget` set, on objects active in the hierarchy (and not being destroyed), under an enabled
// root Canvas. A CanvasGroup with `blocksRaycasts` off above a target (up to a group with
// `ignoreParentGroups`) takes it out, and so do the masks above it (Mask.h) where they hide it: a
// clipped element takes rays only inside their rectangles, a cut-out only outside. Draw order: root canvases
// by `sortingOrder` (ties in scene order), inside a canvas depth first in child order, a parent before its
// children.
#include "platform/math/Math.h"

namespace tb {

class Engine;
class GameObject;
class Canvas;

struct UIRaycastResult {
    GameObject* object = nullptr;  // the element hit; nullptr: no UI element under the point
    Canvas* canvas = nullptr;      // its root canvas
};

UIRaycastResult RaycastUI(const Engine& engine, Vec2 screenPoint);

// True when the element's CanvasGroups let pointer rays reach it.
bool BlocksRaycasts(const GameObject& object);
// True when the element's CanvasGroups let it take input (CanvasGroup::interactable).
bool GroupsAllowInteraction(const GameObject& object);

}  // namespace tb
