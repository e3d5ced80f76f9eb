/*
 * Moves a camera and a scripted pointer by the time passed since each one's Start. The camera adds
 * sway, bob and a forward push to its starting position. The pointer works through its steps in
 * order: each frame it first releases a button that is due, then glides towards the next target
 * and presses when the step's time comes. After the last step it glides back to its resting point.
 * Moves and presses go to both the tap service and the input service, which keeps the two in
 * agreement.
 */
#include "game/Creative/CreativeDirection.h"

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Taps.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Time.h"

namespace Toybelt {

namespace {
constexpr float TWO_PI = 6.28318530718f;

tb::GameObject* FindActive(tb::Engine& engine, const std::string& name) {
    tb::GameObject* found = nullptr;
    engine.ForEachObject([&](tb::GameObject& o) {
        if (!o.ActiveInHierarchy() || o.IsPendingDestroy() || o.name != name) return true;
        found = &o;
        return false;
    });
    return found;
}

// Clamps to 0..1 and eases both ends, so motion starts and stops without a jerk: 0.25 gives about
// 0.16, 0.5 gives 0.5, and anything past 1 stays at 1.
float Smooth(float t) {
    t = std::fmin(std::fmax(t, 0.0f), 1.0f);
    return t * t * (3 - 2 * t);
}
}  // namespace

// --- CameraDrift -------------------------------------------------------------------------------

void CameraDrift::Start() {
    // Each frame's offsets are added to this fixed point, so they never accumulate; a move made by
    // other code is overwritten at the next update.
    _base = GetTransform().Position();
    _started = tb::Time::TimeSinceStart();
}

void CameraDrift::Update() {
    const auto t = static_cast<float>(tb::Time::TimeSinceStart() - _started);
    // A period of zero or less switches off both sway and bob, and the push still runs.
    const float phase = period > 0 ? TWO_PI * t / period : 0;
    const float pushed = push * Smooth(pushTime > 0 ? t / pushTime : 1);
    tb::Transform& self = GetTransform();
    const tb::Vec3 forward = self.Forward();
    // Perpendicular to world up, so the sway stays level however the camera is pitched. The view
    // must not point straight up or down, where the cross product has no length to normalise.
    const tb::Vec3 right = glm::normalize(glm::cross(tb::Vec3{0, 1, 0}, forward));
    // The bob runs at half the sway's rate: with a period of 4 the sway first peaks at 1 second
    // and the bob at 2, and the whole path repeats every 8.
    self.SetPosition(_base + right * (sway * std::sin(phase)) + tb::Vec3{0, bob * std::sin(phase * 0.5f), 0} +
                     forward * pushed);
}

// --- CreativeFinger ----------------------------------------------------------------------------

void CreativeFinger::Start() {
    _started = tb::Time::TimeSinceStart();
    _from = {rest.x * static_cast<float>(tb::Screen::Width()),
             rest.y * static_cast<float>(tb::Screen::Height())};
    tb::Engine& engine = GetGameObject().GetEngine();
    engine.Service<tb::Taps>().QueuePointerMove(_from);
    engine.Service<tb::InputService>().MouseMoved(_from, {0, 0});
}

bool CreativeFinger::TargetPoint(const FingerStep& step, tb::Vec2& out) {
    tb::GameObject* target = FindActive(GetGameObject().GetEngine(), step.target);
    tb::Camera* camera = tb::Camera::Main();
    if (!target || !camera) return false;
    tb::Vec3 at = target->GetTransform().Position();
    // Aims at the middle of the collider when there is one, because an object's pivot can lie at
    // its edge or outside it.
    if (auto* collider = target->GetComponentInChildren<tb::Collider>()) at = collider->Bounds().center;
    const tb::Vec3 screen = camera->WorldToScreenPoint(at);
    out = {screen.x, screen.y};
    return true;
}

void CreativeFinger::Update() {
    tb::Engine& engine = GetGameObject().GetEngine();
    auto& taps = engine.Service<tb::Taps>();
    auto& input = engine.Service<tb::InputService>();
    const auto now = static_cast<float>(tb::Time::TimeSinceStart() - _started);
    // A negative release time means that no button is held. The release comes before everything
    // else, and while one is pending the early return below keeps the pointer still at the pressed
    // point.
    if (_releaseAt >= 0 && now >= _releaseAt) {
        input.MouseButtonUp(0, _pressedAt);
        _releaseAt = -1;
    }
    if (_releaseAt >= 0) return;
    if (_next >= steps.size()) {  // the last press done: back to where the finger waited
        if (_returned || steps.empty()) return;
        // The last press cleared this flag, so the start point and time of the way back are
        // captured once, on its first frame.
        if (!_gliding) {
            _gliding = true;
            _from = input.MousePosition();
            _returnStart = now;
        }
        const tb::Vec2 home{rest.x * static_cast<float>(tb::Screen::Width()),
                            rest.y * static_cast<float>(tb::Screen::Height())};
        const float k = Smooth(glideTime > 0 ? (now - _returnStart) / glideTime : 1);
        const tb::Vec2 p = _from + (home - _from) * k;
        const tb::Vec2 before = input.MousePosition();
        taps.QueuePointerMove(p);
        input.MouseMoved(p, p - before);
        if (k >= 1) _returned = true;
        return;
    }
    const FingerStep& step = steps[_next];
    // The glide ends exactly at the step's time: for a step at 3 with a glide of 0.5 it starts at
    // 2.5 and is halfway at 2.75.
    if (now < step.time - glideTime) return;
    tb::Vec2 target;
    // The target is looked up anew each frame, so the glide follows a moving object. One that is
    // not there yet is waited for silently until the step's time; after that the step is dropped
    // so the later ones can still run.
    if (!TargetPoint(step, target)) {
        if (now >= step.time) {
            tb::LogWarning("CreativeFinger '" + GetGameObject().name + "': steps[" + std::to_string(_next) +
                           "]: no active object '" + step.target + "' to press; passed over");
            ++_next;
        }
        return;
    }
    if (!_gliding) {
        _gliding = true;
        _from = input.MousePosition();
    }
    const float k = Smooth(glideTime > 0 ? (now - (step.time - glideTime)) / glideTime : 1);
    const tb::Vec2 p = _from + (target - _from) * k;
    const tb::Vec2 before = input.MousePosition();
    taps.QueuePointerMove(p);
    input.MouseMoved(p, p - before);
    if (now < step.time) return;
    // The press: the button goes down and the press is a tap, as a mouse press in the window is.
    input.MouseButtonDown(0, target);
    taps.QueueTapAtScreen(target);
    _pressedAt = target;
    // A negative hold counts as zero. Even then the button stays down until the next update, since
    // this frame's release check has already passed.
    _releaseAt = now + std::fmax(step.hold, 0.0f);
    // Makes the next step, or the way back, capture its own starting point.
    _gliding = false;
    ++_next;
}

}  // namespace Toybelt
