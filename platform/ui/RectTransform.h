#pragma once
// RectTransform: the rectangle of a UI element, laid out inside its parent's rectangle by anchors,
// pivot, anchored position and size delta. It sits beside the object's Transform and places that
// Transform's local x and y (z is left alone), so a UI element's world position is real.
//
// When placement happens:
//   - when the component wakes or its object becomes active (OnEnable),
//   - on UpdateLayout(), for this element and every active RectTransform below it (ancestors
//     untouched),
//   - every frame after LateUpdate, for every active element of every layout tree (services phase
//     LateUpdate); an inactive element keeps its last placement until it becomes active again.
// So after editing the fields, call UpdateLayout() before reading world positions in the same frame.
// GetRect() never waits for placement: it is computed from the fields on each call.
// Moving the Transform itself (a tween, SetPosition) is kept: when the Transform's local x, y changed
// since the last placement and anchoredPosition did not, anchoredPosition is taken from the Transform.
// If both changed, the fields win. The first placement follows the fields.
#include <array>
#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

namespace tb {

class Canvas;
class Engine;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};   // lower-left anchor, as a fraction of the parent's rect
    Vec2 anchorMax{0.5f, 0.5f};   // upper-right anchor, as a fraction of the parent's rect
    Vec2 pivot{0.5f, 0.5f};       // the point of the own rect at the Transform's origin, fractions
    Vec2 anchoredPosition{0, 0};  // pivot offset from the anchors' reference point, parent units
    Vec2 sizeDelta{100, 100};     // size minus the anchors' span

    // The rect in this object's local space (the pivot at the origin). Without a parent
    // RectTransform the parent's rect is a point, so the size is sizeDelta; a root canvas drawn on
    // the screen has the screen's size in canvas units.
    Rect GetRect() const;
    // The rect as GetRect gives it for an element that no canvas sizes, inside `parentRect` (the
    // parent's rect; nullptr: no parent rect). For walks that know the parent's rect already.
    Rect RectInParent(const Rect* parentRect) const { return RectIn(nullptr, parentRect); }
    Vec2 Size() const { return GetRect().Size(); }
    // The parent object's RectTransform, if it has one.
    RectTransform* ParentRect() const;
    // The root Canvas on this object that sizes and places it, if any.
    Canvas* DrivingCanvas() const;

    // The local position the fields ask for (x, y; z kept from the Transform).
    Vec3 ComputedLocalPosition() const;
    // Places this Transform, then every RectTransform below it.
    void UpdateLayout();

    // Corners in order bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> LocalCorners() const;
    std::array<Vec3, 4> WorldCorners() const;
    // World position of the pivot, and of the rect's centre.
    Vec3 WorldPosition() const;
    Vec3 WorldCenter() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    // The own rect, for a driving canvas or inside the parent's rect (nullptr: no parent rect).
    Rect RectIn(const Canvas* canvas, const Rect* parentRect) const;
    // The point of the parent's rect the anchors and pivot give, in the parent's local space.
    Vec2 AnchorReferencePoint(const Rect* parentRect) const;
    void LayoutIn(const Rect* parentRect);
    static void LayoutBelow(const Transform& t, const Rect& rect);
    static void LayoutBelowWithoutRect(const Transform& t);
    bool _placed = false;
    Vec2 _placedLocal{0, 0};     // Transform local x, y written by the last placement
    Vec2 _placedAnchored{0, 0};  // anchoredPosition at the last placement
};

// A new active object with a RectTransform, under `parent` (or a root of the active scene).
RectTransform* CreateUIObject(Engine& engine, std::string name = "UIObject", Transform* parent = nullptr);

}  // namespace tb
