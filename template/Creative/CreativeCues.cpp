/*
 * Runs a countdown and two pointer-following cues. PointerFollow merges the mouse and the tap path
 * into one point and one held flag; each hand owns an instance, updates it once per frame and
 * swaps its two objects on the press and release edges. The countdown is driven by its Timer's
 * events, which Init subscribes to, so Init has to come before StartTimer for the label and the
 * ending to work.
 */
#include "template/Creative/CreativeCues.h"

#include <string>

#include "platform/camera/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/Taps.h"
#include "platform/scene/EngineApi.h"
#include "platform/ui/Canvas.h"
#include "template/Utility/FlowmoExtensions.h"

namespace Template {

namespace {
void SetObjectActive(const tb::ObjectRef& ref, bool active) {
    if (tb::GameObject* o = ref.Get()) o->SetActive(active);
}
// A cue drawn at the pointer must not catch the press it follows.
void StopTakingTaps(tb::GameObject& root) {
    std::vector<tb::Image*> images;
    root.GetComponentsInChildren(images, true);
    for (tb::Image* image : images) image->raycastTarget = false;
    std::vector<tb::Text*> texts;
    root.GetComponentsInChildren(texts, true);
    for (tb::Text* text : texts) text->raycastTarget = false;
}
}  // namespace

// --- PointerFollow -----------------------------------------------------------------------------

void PointerFollow::Update(tb::Engine& engine) {
    const tb::InputService* input = engine.FindService<tb::InputService>();
    const tb::Taps* taps = engine.FindService<tb::Taps>();
    const int64_t frame = engine.GetTime().frameCount;
    // A missing service falls back to the remembered value, which then reads as no movement.
    const tb::Vec2 mouse = input ? input->MousePosition() : _mouse;
    const tb::Vec2 tapPointer = taps ? taps->PointerPosition() : _tapPointer;
    const int64_t pressFrame = taps ? taps->LastPressFrame() : _pressFrame;
    // The button-down event counts as held too, even if the button no longer reads as down.
    const bool mouseHeld = input && (input->GetMouseButton(0) || input->GetMouseButtonDown(0));
    if (!_started) {  // the screen's centre until the pointer first moves
        _started = true;
        _point = {static_cast<float>(tb::Screen::Width()) * 0.5f,
                  static_cast<float>(tb::Screen::Height()) * 0.5f};
    }
    // The tap path's press point, then its pointer, then the mouse: the latest mover wins.
    if (taps && pressFrame != _pressFrame) _point = taps->LastPressPoint();
    if (tapPointer != _tapPointer) _point = tapPointer;
    // The last assignment wins, so the mouse prevails when both sources move in one frame. A click
    // takes the mouse position even without movement, pulling the point back from wherever the tap
    // path left it.
    if (mouse != _mouse || (input && input->GetMouseButtonDown(0))) _point = mouse;
    _mouse = mouse;
    _tapPointer = tapPointer;
    _pressFrame = pressFrame;
    // Must precede the write to _held, since the edges compare the two. A second Update in the
    // same frame would copy the new state over the old and lose the edge.
    _wasHeld = _held;
    // A tap pressed in frame 120 is held in 120 and, with nothing else pressed, released in 121,
    // giving one down edge and one up edge. The test above zero keeps the default press frame from
    // matching frame 0.
    _held = mouseHeld || (taps && (taps->IsPressed() || (pressFrame > 0 && pressFrame == frame)));
}

// --- CreativeTimer -----------------------------------------------------------------------------

void CreativeTimer::Init() {
    if (tb::Text* label = txtTimer.Get()) label->text = std::to_string(duration);
    if (Timer* t = timer.Get()) {
        t->Init();
        // Copied once, so the later decrements of duration do not shorten the timer's period.
        t->timerData.period = static_cast<float>(duration);
        t->OneSecondPassed.Subscribe(this, &CreativeTimer::HandleSecondPassed);
        t->OnTimerDone.Subscribe(this, &CreativeTimer::HandleTimerDone);
    }
    SetAlpha(0);
}

void CreativeTimer::Show() {
    SetAlpha(1);
}

void CreativeTimer::Hide() {
    SetAlpha(0);
}

void CreativeTimer::StartTimer() {
    if (Timer* t = timer.Get()) t->StartTimer();
}

void CreativeTimer::SetAlpha(float alpha) {
    if (tb::CanvasGroup* group = canvasGroup.Get()) group->alpha = alpha;
}

void CreativeTimer::HandleSecondPassed() {
    if (tb::Image* image = icon.Get()) {
        tb::Transform& t = image->GetTransform();
        // Only the x scale is read: an icon resting at 0.5 passes 0.6 and 0.5 to the punch.
        const float rest = t.LocalScale().x;
        FlowmoExtensions::SafePunchScale(t, 1.2f * rest, rest, 0.2f);
    }
    --duration;
    if (tb::Text* label = txtTimer.Get()) label->text = std::to_string(duration);
}

void CreativeTimer::HandleTimerDone() {
    // Pausing and hiding come before the actions, so an action that shows or restarts the
    // countdown is not undone here.
    if (Timer* t = timer.Get()) t->PauseTimer();
    Hide();
    const std::vector<tb::BoundAction> actions = onDone;  // an action may change the list
    for (const tb::BoundAction& action : actions) action.Invoke();
}

// --- CreativeHand ------------------------------------------------------------------------------

void CreativeHand::Start() {
    StopTakingTaps(GetGameObject());
}

void CreativeHand::FollowPointer() {
    tb::Engine& engine = GetGameObject().GetEngine();
    // Another cue may call this earlier in the frame. The guard keeps the second call from
    // updating the pointer again, which would erase the edge that Update reads next.
    if (_followedFrame != engine.GetTime().frameCount) {
        _followedFrame = engine.GetTime().frameCount;
        _pointer.Update(engine);
    }
    if (tb::RectTransform* rect = rectTransform.Get()) {
        // Screen pixels from the centre, in the units of the canvas (which may scale with the screen).
        float scale = 1;
        if (const tb::Canvas* canvas = GetGameObject().GetComponentInParent<tb::Canvas>())
            if (const tb::Canvas* root = canvas->RootCanvas()) scale = root->EffectiveScaleFactor();
        // Written as a negation so that NaN is caught along with zero and negative scales before
        // the division.
        if (!(scale > 0)) scale = 1;
        const tb::Vec2 p = _pointer.Point();
        // On a screen 1080 pixels wide with scale 2, a pointer at x = 810 gives (810 - 540) / 2 =
        // 135 canvas units right of centre.
        rect->anchoredPosition = {(p.x - static_cast<float>(tb::Screen::Width()) * 0.5f) / scale,
                                  (p.y - static_cast<float>(tb::Screen::Height()) * 0.5f) / scale};
    }
}

void CreativeHand::Update() {
    FollowPointer();
    if (_pointer.WentDown()) {
        SetObjectActive(free, false);
        SetObjectActive(holdDown, true);
    } else if (_pointer.WentUp()) {
        SetObjectActive(free, true);
        SetObjectActive(holdDown, false);
    }
}

// --- CreativeHandPrev --------------------------------------------------------------------------

void CreativeHandPrev::Start() {
    _offset = {0, 0};
    // Looked up once. If there is no camera, or it is destroyed later, the object stops following
    // but its looks still switch.
    _mainCamera = tb::Camera::Main();
}

void CreativeHandPrev::Update() {
    _pointer.Update(GetGameObject().GetEngine());
    if (_pointer.WentDown()) {
        SetObjectActive(rend1, false);
        SetObjectActive(rend2, true);
    } else if (_pointer.WentUp()) {
        SetObjectActive(rend1, true);
        SetObjectActive(rend2, false);
    }
    // Checked after the looks are swapped, so switching this off freezes only the position.
    if (!_isOn) return;
    tb::Camera* camera = _mainCamera.Get();
    if (!camera) return;
    const tb::Vec2 p = _pointer.Point();
    // The third component is the depth from the camera at which the screen point is placed in the
    // world.
    _mousePos = {p.x, p.y, _distanceFromCamera};
    _pos = camera->ScreenToWorldPoint(_mousePos);
    _pos.x += _offset.x;
    _pos.y += _offset.y;
    GetTransform().SetPosition(_pos);
}

}  // namespace Template
