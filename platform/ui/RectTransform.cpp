/*
 * Computes rects from anchors, pivot and sizeDelta, and writes the resulting positions into the
 * Transforms. Reads such as GetRect() climb the parents and use the current fields, while layout
 * runs down the tree from LayoutIn() and hands each rect to the children. Layout starts from the
 * service after LateUpdate, from OnEnable, or from an explicit UpdateLayout(). Between layouts a
 * changed field therefore shows in GetRect() at once, but in the Transform only after the next
 * pass.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "platform/scene/EngineApi.h"
#include "platform/ui/Canvas.h"

namespace tb {
namespace {

// Keeps every awake RectTransform and, after LateUpdate, places each layout tree (a RectTransform
// whose parent has none) on an active object.
class RectLayoutService : public IEngineService {
public:
    explicit RectLayoutService(Engine& /*engine*/) {}

    void Add(const RectTransform* rect) { _rects.emplace_back(rect); }
    // Compares ids, so the reference need not resolve while its component is being destroyed.
    void Remove(Id id) {
        std::erase_if(_rects, [id](const Ref<RectTransform>& r) { return r.GetId() == id; });
    }

    void OnFramePhase(FramePhase phase) override {
        if (phase != FramePhase::LateUpdate) return;
        std::erase_if(_rects, [](const Ref<RectTransform>& r) { return r.IsMissing(); });
        for (const Ref<RectTransform>& ref : _rects) {
            RectTransform* rect = ref.Get();
            // An element with a parent rect is skipped because the pass that starts at its tree's
            // top reaches it.
            if (!rect || !rect->GetGameObject().ActiveInHierarchy() || rect->ParentRect()) continue;
            rect->UpdateLayout();
        }
    }

private:
    std::vector<Ref<RectTransform>> _rects;
};

}  // namespace

RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = GetTransform().Parent();
    return parent ? parent->GetGameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::DrivingCanvas() const {
    Canvas* canvas = GetComponent<Canvas>();
    return canvas && canvas->DrivesOwnRect() ? canvas : nullptr;
}

Rect RectTransform::GetRect() const {
    // Recurses up to a driving canvas or to an element without a parent rect, so the cost grows
    // with depth; LayoutIn() avoids that by passing the rect down.
    if (const Canvas* canvas = DrivingCanvas()) return RectIn(canvas, nullptr);
    const RectTransform* parent = ParentRect();
    if (!parent) return RectIn(nullptr, nullptr);
    const Rect parentRect = parent->GetRect();
    return RectIn(nullptr, &parentRect);
}

Rect RectTransform::RectIn(const Canvas* canvas, const Rect* parentRect) const {
    Vec2 size;
    Vec2 pv = pivot;
    if (canvas) {
        size = canvas->ScreenSizeInCanvasUnits();
        pv = {0.5f, 0.5f};
    } else if (parentRect) {
        // sizeDelta is added to the span between the anchors: a parent 400 wide with anchors at
        // 0.25 and 0.75 and a sizeDelta of 20 gives 400 * 0.5 + 20 = 220. With equal anchors
        // sizeDelta is the whole size.
        size = parentRect->Size() * (anchorMax - anchorMin) + sizeDelta;
    } else {
        size = sizeDelta;
    }
    // The local origin is the pivot: a size of 200 by 100 with a centred pivot gives a lower-left
    // corner of (-100, -50).
    return {-pv.x * size.x, -pv.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReferencePoint(const Rect* parentRect) const {
    if (!parentRect) return {0, 0};
    const Rect& r = *parentRect;
    // The pivot picks a point between the two anchors. In a parent running from -200 to 200,
    // anchors at 0.25 and 0.75 lie at -100 and 100; a pivot of 0.5 gives 0, a pivot of 0 gives
    // -100.
    const Vec2 low = r.Min() + anchorMin * r.Size();
    const Vec2 high = r.Min() + anchorMax * r.Size();
    return low + (high - low) * pivot;
}

Vec3 RectTransform::ComputedLocalPosition() const {
    // Gives the position the fields ask for without moving anything; z is not part of the layout
    // and comes from the Transform.
    const RectTransform* parent = ParentRect();
    const Rect parentRect = parent ? parent->GetRect() : Rect{};
    const Vec2 p = AnchorReferencePoint(parent ? &parentRect : nullptr) + anchoredPosition;
    return {p.x, p.y, GetTransform().LocalPosition().z};
}

void RectTransform::UpdateLayout() {
    const RectTransform* parent = ParentRect();
    const Rect parentRect = parent ? parent->GetRect() : Rect{};
    LayoutIn(parent ? &parentRect : nullptr);
}

// One pass down the tree: each element's rect is computed once and handed to its children.
void RectTransform::LayoutIn(const Rect* parentRect) {
    Transform& t = GetTransform();
    Canvas* canvas = DrivingCanvas();
    if (canvas) {
        canvas->PlaceOnScreen(*this);
    } else {
        Vec3 local = t.LocalPosition();
        const Vec2 reference = AnchorReferencePoint(parentRect);
        // If the Transform was moved since the last layout and anchoredPosition was not, the move
        // is kept by deriving anchoredPosition from it: with the reference at 100 and an element
        // placed at 120, moving it to 150 turns 20 into 50. If both changed, or on the first
        // layout, anchoredPosition wins.
        const bool transformMoved = local.x != _placedLocal.x || local.y != _placedLocal.y;
        if (_placed && transformMoved && anchoredPosition == _placedAnchored)
            anchoredPosition = Vec2(local.x, local.y) - reference;
        local.x = reference.x + anchoredPosition.x;
        local.y = reference.y + anchoredPosition.y;
        t.SetLocalPosition(local);
    }
    // Recorded on both paths, from what the Transform now holds, so that the next layout does not
    // take this placement for a move from outside.
    const Vec3 placed = t.LocalPosition();
    _placed = true;
    _placedLocal = {placed.x, placed.y};
    _placedAnchored = anchoredPosition;
    const Rect own = RectIn(canvas, canvas ? nullptr : parentRect);
    LayoutBelow(t, own);
}

// Children with a RectTransform are laid out in `rect`; below a child without one, elements have no
// parent rect. Inactive children wait: they are laid out when they become active (OnEnable).
void RectTransform::LayoutBelow(const Transform& t, const Rect& rect) {
    for (Transform* child : t.Children()) {
        if (!child->GetGameObject().ActiveInHierarchy()) continue;
        if (auto* r = child->GetGameObject().GetComponent<RectTransform>())
            r->LayoutIn(&rect);
        else
            LayoutBelowWithoutRect(*child);
    }
}

// Searches on below plain objects; the first RectTransform found on each branch gets no parent
// rect, which agrees with ParentRect() looking at the direct parent only.
void RectTransform::LayoutBelowWithoutRect(const Transform& t) {
    for (Transform* child : t.Children()) {
        if (!child->GetGameObject().ActiveInHierarchy()) continue;
        if (auto* r = child->GetGameObject().GetComponent<RectTransform>())
            r->LayoutIn(nullptr);
        else
            LayoutBelowWithoutRect(*child);
    }
}

std::array<Vec3, 4> RectTransform::LocalCorners() const {
    // Corners run from the lower left through upper left and upper right to the lower right.
    const Rect r = GetRect();
    const Vec2 lo = r.Min(), hi = r.Max();
    return {Vec3{lo.x, lo.y, 0}, Vec3{lo.x, hi.y, 0}, Vec3{hi.x, hi.y, 0}, Vec3{hi.x, lo.y, 0}};
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
    std::array<Vec3, 4> corners = LocalCorners();
    const Mat4 m = GetTransform().LocalToWorldMatrix();
    for (Vec3& c : corners) c = Vec3(m * Vec4(c, 1.0f));
    return corners;
}

Vec3 RectTransform::WorldPosition() const {
    return GetTransform().Position();
}

Vec3 RectTransform::WorldCenter() const {
    // Differs from WorldPosition(), which is the pivot: with a pivot of (0, 0) and a size of 200
    // by 100, the centre is at local (100, 50).
    const Vec2 c = GetRect().Center();
    return GetTransform().TransformPoint({c.x, c.y, 0});
}

void RectTransform::Awake() {
    // Registered from Awake until OnDestroy, not per enable, so inactive elements stay listed and
    // the service passes over them.
    GetGameObject().GetEngine().Service<RectLayoutService>().Add(this);
}

void RectTransform::OnEnable() {
    // Layout skips inactive objects, so an element that becomes active is placed here instead of
    // waiting for the next LateUpdate.
    UpdateLayout();
}

// Awake made the service, so this finds it.
void RectTransform::OnDestroy() {
    GetGameObject().GetEngine().Service<RectLayoutService>().Remove(GetId());
}

RectTransform* CreateUIObject(Engine& engine, std::string name, Transform* parent) {
    return engine.CreateObject(std::move(name), parent)->AddComponent<RectTransform>();
}

}  // namespace tb
