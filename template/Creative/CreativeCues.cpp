#include "template/Creative/CreativeCues.h"

#include <string>

#include "platform/camera/Screen.h"
#include "platform/physics/Taps.h"
#include "platform/scene/Engine.h"
#include "template/Utility/FlowmoExtensions.h"

namespace Template {

namespace {
// Whether the primary button went down (resp. up) this frame: a tap presses in its frame and
// releases in the next.
bool PressedNow(tb::Engine& engine) {
    const tb::Taps* taps = engine.FindService<tb::Taps>();
    return taps && taps->LastPressFrame() == engine.GetTime().frameCount;
}
bool ReleasedNow(tb::Engine& engine) {
    const tb::Taps* taps = engine.FindService<tb::Taps>();
    return taps && taps->LastPressFrame() > 0 && taps->LastPressFrame() + 1 == engine.GetTime().frameCount;
}
tb::Vec2 Pointer(tb::Engine& engine) {
    const tb::Taps* taps = engine.FindService<tb::Taps>();
    return taps ? taps->LastPressPoint() : tb::Vec2(tb::Screen::Width() / 2, tb::Screen::Height() / 2);
}
void SetObjectActive(const tb::ObjectRef& ref, bool active) {
    if (tb::GameObject* o = ref.Get()) o->SetActive(active);
}
}  // namespace

// --- CreativeTimer -----------------------------------------------------------------------------

void CreativeTimer::Init() {
    if (tb::Text* label = txtTimer.Get()) label->text = std::to_string(duration);
    if (Timer* t = timer.Get()) {
        t->Init();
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
        const float rest = t.LocalScale().x;
        FlowmoExtensions::SafePunchScale(t, 1.2f * rest, rest, 0.2f);
    }
    --duration;
    if (tb::Text* label = txtTimer.Get()) label->text = std::to_string(duration);
}

void CreativeTimer::HandleTimerDone() {
    if (Timer* t = timer.Get()) t->PauseTimer();
    Hide();
    const std::vector<tb::BoundAction> actions = onDone;  // an action may change the list
    for (const tb::BoundAction& action : actions) action.Invoke();
}

// --- CreativeHand ------------------------------------------------------------------------------

void CreativeHand::FollowPointer() {
    if (tb::RectTransform* rect = rectTransform.Get()) {
        const tb::Vec2 p = Pointer(GetGameObject().GetEngine());
        rect->anchoredPosition = {p.x - static_cast<float>(tb::Screen::Width() / 2),
                                  p.y - static_cast<float>(tb::Screen::Height() / 2)};
    }
}

void CreativeHand::Update() {
    tb::Engine& engine = GetGameObject().GetEngine();
    FollowPointer();
    if (PressedNow(engine)) {
        SetObjectActive(free, false);
        SetObjectActive(holdDown, true);
    } else if (ReleasedNow(engine)) {
        SetObjectActive(free, true);
        SetObjectActive(holdDown, false);
    }
}

// --- CreativeHandPrev --------------------------------------------------------------------------

void CreativeHandPrev::Start() {
    _offset = {0, 0};
    _mainCamera = tb::Camera::Main();
}

void CreativeHandPrev::Update() {
    tb::Engine& engine = GetGameObject().GetEngine();
    if (PressedNow(engine)) {
        SetObjectActive(rend1, false);
        SetObjectActive(rend2, true);
    } else if (ReleasedNow(engine)) {
        SetObjectActive(rend1, true);
        SetObjectActive(rend2, false);
    }
    if (!_isOn) return;
    tb::Camera* camera = _mainCamera.Get();
    if (!camera) return;
    const tb::Vec2 p = Pointer(engine);
    _mousePos = {p.x, p.y, _distanceFromCamera};
    _pos = camera->ScreenToWorldPoint(_mousePos);
    _pos.x += _offset.x;
    _pos.y += _offset.y;
    GetTransform().SetPosition(_pos);
}

}  // namespace Template
