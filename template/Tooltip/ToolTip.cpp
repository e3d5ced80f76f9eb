/*
 * Drives a screen tooltip, its hover trigger and a label in the scene. Showing the screen tooltip
 * sets the text, which sizes the box, and then places it; Update repeats the placement each frame
 * while _isActive is set. The placement works partly in screen pixels and partly in local units,
 * so sizes are multiplied by the box's scale before they are compared with the screen or a
 * control.
 */
#include "template/Tooltip/ToolTip.h"

#include <algorithm>

#include "platform/camera/Screen.h"
#include "platform/core/Log.h"
#include "platform/physics/Taps.h"
#include "platform/scene/EngineApi.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"

namespace Template {

float ToolTip::WidthHalf() const {
    return static_cast<float>(tb::Screen::Width()) * 0.5f;
}

float ToolTip::HeightHalf() const {
    return static_cast<float>(tb::Screen::Height()) * 0.5f;
}

void ToolTip::Start() {
    Hide();
}

void ToolTip::Update() {
    if (_isActive) Follow();
}

void ToolTip::Follow() {
    tb::RectTransform* rect = rectThis.Get();
    if (!rect) return;
    const tb::Vec2 pointer = GetGameObject().GetEngine().Service<tb::Taps>().PointerPosition();
    // Measured from the screen centre: on a 1920 by 1080 screen a pointer at (1200, 540) gives
    // (240, 0), and a canvas scale factor of 2 turns that into (120, 0).
    tb::Vec2 offset{pointer.x - WidthHalf(), pointer.y - HeightHalf()};
    // Screen pixels to canvas units, for canvases scaled to the screen.
    if (const tb::Canvas* canvas = rect->GetGameObject().GetComponentInParent<tb::Canvas>())
        offset /= canvas->RootCanvas()->EffectiveScaleFactor();
    rect->anchoredPosition = offset;
    rect->UpdateLayout();
    PlaceBox(pointer);
}

void ToolTip::PlaceBox(tb::Vec2 pointer) {
    tb::RectTransform* back = rectBack.Get();
    if (!back) return;
    // Up and to the right of the pointer, unless that leaves the screen: then left or below.
    const tb::Vec2 size = back->Size();
    const tb::Vec3 scale = back->GetTransform().LossyScale();
    tb::Vec2 sign{1, 1};
    // With a 1920 pixel wide screen, a pointer at x 1800 and a box 200 pixels wide, the right edge
    // would be at 2000, so the box flips to the left.
    if (pointer.x + size.x * scale.x > static_cast<float>(tb::Screen::Width())) sign.x = -1;
    if (pointer.y + size.y * scale.y > static_cast<float>(tb::Screen::Height())) sign.y = -1;
    // The box is placed by its centre, hence half its size from the pointer, in local units.
    tb::Vec3 corner{sign.x * size.x * 0.5f, sign.y * size.y * 0.5f, 0};
    if (const tb::RectTransform* control = _control.Get(); control && scale.y > 0) {
        // The control's rect on the screen; a box over it moves below it, or above it.
        const auto c = control->WorldCorners();
        // Taking the minimum and maximum over the corners makes their order irrelevant and also
        // covers a rotated control.
        float bottom = c[0].y, top = c[0].y, left = c[0].x, right = c[0].x;
        for (const tb::Vec3& p : c) {
            bottom = std::min(bottom, p.y);
            top = std::max(top, p.y);
            left = std::min(left, p.x);
            right = std::max(right, p.x);
        }
        // Box size and gap in screen pixels, to match the pointer and the control's corners.
        const float h = size.y * scale.y, w = size.x * scale.x, gap = 4;
        const float cx = pointer.x + corner.x * scale.x, cy = pointer.y + corner.y * scale.y;
        const bool over = cx - w / 2 < right && cx + w / 2 > left && cy - h / 2 < top && cy + h / 2 > bottom;
        if (over) {
            const float below = bottom - gap - h / 2, above = top + gap + h / 2;
            // Both candidates are box centres. For a 60 pixel high box and a control from y 100 to
            // 140, below is 66 and the lower edge 36, so it fits. For a control from 50 to 90,
            // below is 16 and the edge -14, so above is used: 124.
            const float y = below - h / 2 >= 0 ? below : above;
            // Back from pixels to local units; the scale.y > 0 test above keeps this from dividing
            // by zero.
            corner.y = (y - pointer.y) / scale.y;
        }
    }
    back->GetTransform().SetLocalPosition(corner);
    back->UpdateLayout();
    if (tb::Text* label = txt.Get()) {
        label->GetTransform().SetLocalPosition(corner);
        if (auto* r = label->GetGameObject().GetComponent<tb::RectTransform>()) r->UpdateLayout();
    }
}

void ToolTip::Show(const std::string& text, const tb::RectTransform& control) {
    _control = &control;
    Open(text);
}

void ToolTip::Show(const std::string& text) {
    // Forgets the control of an earlier Show, or the box would still dodge it.
    _control.Reset();
    Open(text);
}

void ToolTip::Open(const std::string& text) {
    if (tb::CanvasGroup* group = canvasGroup.Get()) {
        tb::Tween::Kill(*group);  // a fade still running would hide it again
        group->alpha = 1;
    }
    // The text comes first because Follow places the box by the size set here. Calling Follow now
    // avoids waiting for the next Update with the box at its old place.
    SetText(text);
    _isActive = true;
    Follow();
}

void ToolTip::Hide() {
    if (tb::CanvasGroup* group = canvasGroup.Get()) {
        // A fade left running would go on writing alpha over the 0 set below.
        tb::Tween::Kill(*group);
        group->alpha = 0;
    }
    _isActive = false;
}

void ToolTip::Hide(float duration) {
    tb::CanvasGroup* group = canvasGroup.Get();
    if (!group) return;
    // The tween's functions hold a Ref instead of the raw pointer, so a group destroyed during the
    // fade reads as 0 and is not written to.
    const tb::Ref<tb::CanvasGroup> ref = group;
    tb::Tween::To([ref] { return ref ? ref->alpha : 0.0f; },
                  [ref](float a) {
                      if (tb::CanvasGroup* g = ref.Get()) g->alpha = a;
                  },
                  0.0f, duration)
        .SetTarget(*group);
}

void ToolTip::SetText(const std::string& text) {
    tb::Text* label = txt.Get();
    if (!label) return;
    label->text = text;
    const tb::Vec2 size = label->GetPreferredValues(text);
    // A text of 100 by 20 gives a box of 115 by 40, centred at (57.5, 20). This is the default
    // side, up and to the right; Follow corrects it near screen edges.
    const tb::Vec2 back{size.x + PADDING_X, size.y + PADDING_Y};
    const tb::Vec3 corner{back.x * 0.5f, back.y * 0.5f, 0};
    if (tb::RectTransform* r = rectBack.Get()) {
        r->sizeDelta = back;
        r->GetTransform().SetLocalPosition(corner);
        r->UpdateLayout();
    }
    if (tb::RectTransform* r = rectText.Get()) r->sizeDelta = size;
    if (auto* r = label->GetGameObject().GetComponent<tb::RectTransform>()) {
        r->GetTransform().SetLocalPosition(corner);
        r->UpdateLayout();
    } else {
        label->GetTransform().SetLocalPosition(corner);
    }
}

void ToolTipOnHover::OnPointerEnter() {
    ToolTip* tip = ToolTip::instance();
    if (!tip) {
        tb::LogWarning("ToolTipOnHover on '" + GetName() + "': there is no ToolTip in the scene");
        return;
    }
    if (const auto* rect = GetGameObject().GetComponent<tb::RectTransform>())
        tip->Show(message, *rect);
    else
        tip->Show(message);
    _showing = true;
}

void ToolTipOnHover::OnPointerExit() {
    _showing = false;
    if (ToolTip* tip = ToolTip::instance()) tip->Hide();
}

void ToolTipOnHover::OnDisable() {
    // Without the _showing test, disabling an element that is not being hovered would hide a
    // tooltip shown by another one.
    if (_showing) OnPointerExit();
}

void TextToolTip::SetText(const std::string& newText) {
    // Both references are checked before anything changes, so a missing one leaves the label and
    // background as they were.
    tb::SpriteRenderer* background = backgroundSpriteRenderer.Get();
    if (!background) {
        tb::LogError("Background SpriteRenderer is not assigned in TextToolTip script!");
        return;
    }
    tb::Text* label = txt.Get();
    if (!label) {
        tb::LogError("TextMesh is not assigned in TextToolTip script!");
        return;
    }
    Show();
    label->text = newText;
    const tb::Vec2 size = label->GetPreferredValues(newText);
    // With the default padding, a text of 2 by 0.5 gets a background of 2.2 by 0.7.
    background->size = {size.x + paddingX, size.y + paddingY};
}

void TextToolTip::Show() {
    if (tb::SpriteRenderer* b = backgroundSpriteRenderer.Get()) b->GetGameObject().SetActive(true);
    if (tb::Text* t = txt.Get()) t->GetGameObject().SetActive(true);
}

void TextToolTip::Hide() {
    if (tb::SpriteRenderer* b = backgroundSpriteRenderer.Get()) b->GetGameObject().SetActive(false);
    if (tb::Text* t = txt.Get()) t->GetGameObject().SetActive(false);
}

}  // namespace Template
