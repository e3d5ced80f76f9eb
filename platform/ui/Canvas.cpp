/*
 * Works out which canvas leads a tree, how many screen pixels one canvas unit takes, and where a
 * root screen canvas stands in the world. The layout pass in RectTransform asks DrivesOwnRect()
 * and, if it holds, calls PlaceOnScreen(), which writes the rect's fields and the Transform
 * together so that both describe the same place. Settings out of range are replaced by a fallback
 * when read, the stored fields stay as they are, and each kind of problem is logged once per
 * canvas.
 */
#include "platform/ui/Canvas.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Drawables.h"
#include "platform/scene/Transform.h"
#include "platform/ui/RectTransform.h"

namespace tb {
namespace {

constexpr float DEFAULT_PLANE_DISTANCE = 100;

Canvas* EnabledCanvasOn(const Transform& t) {
    Canvas* c = t.GetGameObject().GetComponent<Canvas>();
    return c && c->Enabled() ? c : nullptr;
}

}  // namespace

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (EnabledCanvasOn(*t)) return false;
    return true;
}

Canvas* Canvas::RootCanvas() const {
    // The walk does not stop at the first match: the last enabled canvas found is the topmost, and
    // disabled ones in between are skipped.
    Canvas* root = const_cast<Canvas*>(this);
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (Canvas* c = EnabledCanvasOn(*t)) root = c;
    return root;
}

Camera* Canvas::RenderCamera() const {
    const Canvas* root = RootCanvas();
    switch (root->renderMode) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            if (Camera* cam = root->worldCamera.Get()) return cam;
            // The flag sits on the root, so all canvases nested below it share one warning.
            if (!root->_warnedNoCamera) {
                root->_warnedNoCamera = true;
                LogWarning("Canvas '" + root->GetName() +
                           "': renderMode ScreenSpaceCamera without a worldCamera; drawn as an overlay");
            }
            return nullptr;
        case RenderMode::WorldSpace:
            return root->worldCamera.Get();
    }
    return nullptr;
}

float Canvas::EffectiveScaleFactor() const {
    const Vec2 ref = referenceResolution;
    if (std::isfinite(ref.x) && std::isfinite(ref.y) && ref.x > 0 && ref.y > 0) {
        float match = matchWidthOrHeight;
        // NaN, infinities and negative values become 0; only a finite value above 1 becomes 1.
        // This has to come before the memo lookup, since a NaN never equals itself and would miss
        // the memo each time.
        if (!std::isfinite(match) || match < 0 || match > 1) {
            if (!_warnedReference) {
                _warnedReference = true;
                LogWarning("Canvas '" + GetName() + "': matchWidthOrHeight " + std::to_string(match) +
                           " is outside 0..1; using " + (std::isfinite(match) && match > 1 ? "1" : "0"));
            }
            match = std::isfinite(match) && match > 1 ? 1.0f : 0.0f;
        }
        const int width = Screen::Width(), height = Screen::Height();
        ScaleMemo& m = _scaleMemo;
        if (m.width == width && m.height == height && m.reference == ref && m.match == match) return m.scale;
        // Blending in log2 space makes opposite ratios cancel out: twice the reference width and
        // half its height give w = 1 and h = -1, so a match of 0.5 yields a scale of exp2(0) = 1,
        // where a plain average would give 1.25.
        const float w = std::log2(static_cast<float>(width) / ref.x);
        const float h = std::log2(static_cast<float>(height) / ref.y);
        m = {width, height, ref, match, std::exp2(w + (h - w) * match)};
        return m.scale;
    }
    if (std::isfinite(scaleFactor) && scaleFactor > 0) return scaleFactor;
    if (!_warnedScale) {
        _warnedScale = true;
        LogWarning("Canvas '" + GetName() + "': scaleFactor " + std::to_string(scaleFactor) +
                   " is not positive; using 1");
    }
    return 1;
}

Vec2 Canvas::ScreenSizeInCanvasUnits() const {
    return Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) /
           EffectiveScaleFactor();
}

bool Canvas::DrivesOwnRect() const {
    return Enabled() && renderMode != RenderMode::WorldSpace && IsRootCanvas();
}

void Canvas::UpdateLayout() {
    if (RectTransform* rect = GetComponent<RectTransform>()) rect->UpdateLayout();
}

void Canvas::PlaceOnScreen(RectTransform& rect) {
    const Vec2 size = ScreenSizeInCanvasUnits();
    // These fields belong to the canvas while it drives its rect: values set from elsewhere are
    // overwritten at the next layout.
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = size;

    Vec3 position;
    Quat rotation = QuatIdentity();
    float scale = EffectiveScaleFactor();
    // A camera canvas without its camera gets nullptr here and falls through to the overlay
    // placement.
    if (Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? RenderCamera() : nullptr) {
        float distance = planeDistance;
        if (!(std::isfinite(distance) && distance > 0)) {
            if (!_warnedPlane) {
                _warnedPlane = true;
                LogWarning("Canvas '" + GetName() + "': planeDistance " + std::to_string(planeDistance) +
                           " is not positive; using " + std::to_string(DEFAULT_PLANE_DISTANCE));
            }
            distance = DEFAULT_PLANE_DISTANCE;
        }
        position = cam->ViewportToWorldPoint({0.5f, 0.5f, distance});
        rotation = cam->GetTransform().Rotation();
        // Measures the height of the camera's view at that distance and spreads the canvas units
        // over it: a view 10 world units high and a canvas 500 units high give a scale of 0.02.
        const float worldHeight = glm::length(cam->ViewportToWorldPoint({0.5f, 1, distance}) -
                                              cam->ViewportToWorldPoint({0.5f, 0, distance}));
        scale = worldHeight / size.y;
    } else {
        position = {static_cast<float>(Screen::Width()) * 0.5f, static_cast<float>(Screen::Height()) * 0.5f,
                    0};
    }

    Transform& t = GetTransform();
    t.SetPosition(position);
    t.SetRotation(rotation);
    // The wanted scale is a world scale, so the parent's is divided out: 2 under a parent scaled
    // by 4 becomes a local 0.5. An axis where the parent's scale is almost zero keeps the
    // undivided value.
    const Vec3 parentScale = t.Parent() ? t.Parent()->LossyScale() : Vec3(1);
    auto safeDiv = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : a; };
    t.SetLocalScale(
        {safeDiv(scale, parentScale.x), safeDiv(scale, parentScale.y), safeDiv(scale, parentScale.z)});
    // Read back only after the world position is set, because the parent's transform decides the
    // local one.
    const Vec3 local = t.LocalPosition();
    rect.anchoredPosition = {local.x, local.y};
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    // Placed before it joins the drawables, so it is not listed with a rect that was never laid
    // out.
    UpdateLayout();
    Drawables::Join(*this, DrawableKind::Canvas);
}

void Canvas::OnDisable() {
    Drawables::Leave(*this);
}

}  // namespace tb
