/*
 * Turns window events into input state that stays fixed for a whole frame. The event methods only
 * check and queue; in the Input phase Latch clears the last frame's presses, releases and mouse
 * motion and applies the queue in order, and UpdateAxes then moves the key axes toward what the
 * held keys ask for. The getters read that latched state, so every reader within a frame sees the
 * same answer, and an event that comes after the latch shows up one frame later.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Trace.h"

namespace tb {

// --- Key codes -------------------------------------------------------------------------------

namespace {
// Lookups index this table by the key's numeric value, so its order must match the enum's; the
// assertion below checks only the count.
constexpr const char* KEY_NAMES[] = {"None",
#define TB_KEY_NAME(name) #name,
                                     TB_KEY_CODES(TB_KEY_NAME)
#undef TB_KEY_NAME
};
static_assert(std::size(KEY_NAMES) == KEY_CODE_COUNT);

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

const char* KeyCodeName(KeyCode key) {
    const int i = static_cast<int>(key);
    return i >= 0 && i < KEY_CODE_COUNT ? KEY_NAMES[i] : "None";
}

std::string TraceArg(KeyCode key) {
    return JsonQuote(KeyCodeName(key));
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    // A single digit means the number row: "7" becomes Alpha0 + 7, which needs the ten Alpha keys
    // to have consecutive values.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
    // The search starts at entry 0, so "none" in any case gives a key with value 0, not an empty
    // result.
    for (int i = 0; i < KEY_CODE_COUNT; ++i)
        if (EqualsIgnoreCase(name, KEY_NAMES[i])) return static_cast<KeyCode>(i);
    return std::nullopt;
}

// --- Axes ------------------------------------------------------------------------------------

std::vector<InputAxis> DefaultInputAxes() {
    // Both key axes take arrows or letters through the alternative keys. The mouse axes only scale
    // the motion of the frame, here to a tenth.
    std::vector<InputAxis> axes(4);
    axes[0].name = "Horizontal";
    axes[0].negative = KeyCode::LeftArrow;
    axes[0].positive = KeyCode::RightArrow;
    axes[0].altNegative = KeyCode::A;
    axes[0].altPositive = KeyCode::D;
    axes[1].name = "Vertical";
    axes[1].negative = KeyCode::DownArrow;
    axes[1].positive = KeyCode::UpArrow;
    axes[1].altNegative = KeyCode::S;
    axes[1].altPositive = KeyCode::W;
    axes[2].name = "Mouse X";
    axes[2].source = InputAxis::Source::MouseX;
    axes[2].sensitivity = 0.1f;
    axes[3].name = "Mouse Y";
    axes[3].source = InputAxis::Source::MouseY;
    axes[3].sensitivity = 0.1f;
    return axes;
}

// --- InputService ----------------------------------------------------------------------------

namespace {
// Excludes 0, the None key. An axis with an unset key therefore reads it as not held, and no event
// can mark it. Passing this check also makes the value a valid index into the state arrays.
bool ValidKey(KeyCode key) {
    const int i = static_cast<int>(key);
    return i > 0 && i < KEY_CODE_COUNT;
}
bool ValidButton(int button) {
    return button >= 0 && button < MOUSE_BUTTON_COUNT;
}
}  // namespace

InputService::InputService(Engine& engine) : _engine(engine) {
    SetAxes(DefaultInputAxes());
}

void InputService::KeyDown(KeyCode key) {
    if (ValidKey(key)) _queue.push_back({Event::Kind::KeyDown, static_cast<int>(key)});
}
void InputService::KeyUp(KeyCode key) {
    if (ValidKey(key)) _queue.push_back({Event::Kind::KeyUp, static_cast<int>(key)});
}
void InputService::MouseButtonDown(int button, Vec2 position) {
    if (ValidButton(button)) _queue.push_back({Event::Kind::ButtonDown, button, position});
}
void InputService::MouseButtonUp(int button, Vec2 position) {
    if (ValidButton(button)) _queue.push_back({Event::Kind::ButtonUp, button, position});
}
void InputService::MouseMoved(Vec2 position, Vec2 delta) {
    _queue.push_back({Event::Kind::Move, 0, position, delta});
}
void InputService::FocusLost() {
    _queue.push_back({Event::Kind::FocusLost});
}

bool InputService::GetKey(KeyCode key) const {
    return ValidKey(key) && _held[static_cast<size_t>(key)];
}
bool InputService::GetKeyDown(KeyCode key) const {
    return ValidKey(key) && _down[static_cast<size_t>(key)];
}
bool InputService::GetKeyUp(KeyCode key) const {
    return ValidKey(key) && _up[static_cast<size_t>(key)];
}
// True for as long as a key or mouse button is held, not just in the frame of the press.
bool InputService::AnyKey() const {
    const auto held = [](bool b) { return b; };
    return std::any_of(std::begin(_held), std::end(_held), held) ||
           std::any_of(std::begin(_buttonHeld), std::end(_buttonHeld), held);
}
bool InputService::GetMouseButton(int button) const {
    return ValidButton(button) && _buttonHeld[static_cast<size_t>(button)];
}
bool InputService::GetMouseButtonDown(int button) const {
    return ValidButton(button) && _buttonDown[static_cast<size_t>(button)];
}
bool InputService::GetMouseButtonUp(int button) const {
    return ValidButton(button) && _buttonUp[static_cast<size_t>(button)];
}

// The first axis with the name wins if there are several. `index` is written only when one is
// found, and it also fits _axisValues.
const InputAxis* InputService::FindAxis(std::string_view name, size_t* index) const {
    for (size_t i = 0; i < _axes.size(); ++i)
        if (_axes[i].name == name) {
            *index = i;
            return &_axes[i];
        }
    // Games ask for axes every frame, so an unknown name is warned about once and then remembered
    // until SetAxes is called.
    if (std::find(_warnedAxes.begin(), _warnedAxes.end(), name) == _warnedAxes.end()) {
        _warnedAxes.emplace_back(name);
        LogWarning("input axis \"" + std::string(name) + "\" is not set up; it reads 0");
    }
    return nullptr;
}

float InputService::RawOf(const InputAxis& axis) const {
    switch (axis.source) {
        case InputAxis::Source::MouseX:
            // The motion is already the sum for the frame, so it is not multiplied by the frame
            // time.
            return _mouseDelta.x * axis.sensitivity;
        case InputAxis::Source::MouseY:
            return _mouseDelta.y * axis.sensitivity;
        case InputAxis::Source::Keys:
            break;
    }
    float v = 0;
    // The main and the alternative key together still count as 1, and opposite directions held
    // together cancel to 0.
    if (GetKey(axis.positive) || GetKey(axis.altPositive)) v += 1;
    if (GetKey(axis.negative) || GetKey(axis.altNegative)) v -= 1;
    return v;
}

float InputService::GetAxisRaw(std::string_view name) const {
    size_t i = 0;
    const InputAxis* axis = FindAxis(name, &i);
    return axis ? RawOf(*axis) : 0.0f;
}

float InputService::GetAxis(std::string_view name) const {
    size_t i = 0;
    const InputAxis* axis = FindAxis(name, &i);
    if (!axis) return 0;
    // Only key axes are smoothed. Mouse axes are worked out on the spot, and their entries in
    // _axisValues stay 0.
    return axis->source == InputAxis::Source::Keys ? _axisValues[i] : RawOf(*axis);
}

void InputService::SetAxes(std::vector<InputAxis> axes) {
    _axes = std::move(axes);
    // Keeps one value per axis at the same index. Axes start again from 0, even while their keys
    // are held.
    _axisValues.assign(_axes.size(), 0.0f);
    _warnedAxes.clear();
}

void InputService::OnFramePhase(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    // Latch must come first, so that the axes follow the keys held in this frame and not those of
    // the last one.
    Latch();
    UpdateAxes(_engine.GetTime().unscaledDeltaTime);
}

void InputService::Latch() {
    // Presses and releases last one frame. Held keys, held buttons and the mouse position are
    // kept, since they change only by events.
    _down.fill(false);
    _up.fill(false);
    _buttonDown.fill(false);
    _buttonUp.fill(false);
    _mouseDelta = Vec2(0);
    std::vector<Event> events;
    events.swap(_queue);
    for (const Event& e : events) Apply(e);
}

// Presses and releases are marked only when the held state changes. A key pressed and let go
// between two latches has both marks set and ends up not held, so a quick tap is still seen
// through GetKeyDown. The codes were checked when the event was queued, so they index the arrays
// directly.
void InputService::Apply(const Event& e) {
    const auto i = static_cast<size_t>(e.code);
    switch (e.kind) {
        case Event::Kind::KeyDown:
            if (!_held[i]) _down[i] = true;  // a repeat while held is not a new press
            _held[i] = true;
            break;
        case Event::Kind::KeyUp:
            if (_held[i]) _up[i] = true;
            _held[i] = false;
            break;
        case Event::Kind::ButtonDown:
            _mousePosition = e.position;
            if (!_buttonHeld[i]) _buttonDown[i] = true;
            _buttonHeld[i] = true;
            break;
        case Event::Kind::ButtonUp:
            _mousePosition = e.position;
            if (_buttonHeld[i]) _buttonUp[i] = true;
            _buttonHeld[i] = false;
            break;
        case Event::Kind::Move:
            _mousePosition = e.position;
            // Several moves in one frame add up, while the position keeps only the last.
            _mouseDelta += e.delta;
            break;
        case Event::Kind::FocusLost:
            // Lets go of whatever is held, as the key-up events may go to another window. The
            // releases show in GetKeyUp and GetMouseButtonUp like ordinary ones.
            for (size_t k = 0; k < _held.size(); ++k)
                if (_held[k]) {
                    _held[k] = false;
                    _up[k] = true;
                }
            for (size_t b = 0; b < _buttonHeld.size(); ++b)
                if (_buttonHeld[b]) {
                    _buttonHeld[b] = false;
                    _buttonUp[b] = true;
                }
            break;
    }
}

void InputService::UpdateAxes(float dt) {
    // A negative time would push the values away from their targets.
    dt = std::max(dt, 0.0f);
    for (size_t i = 0; i < _axes.size(); ++i) {
        const InputAxis& axis = _axes[i];
        if (axis.source != InputAxis::Source::Keys) continue;
        float& value = _axisValues[i];
        const float target = RawOf(axis);
        if (target != 0) {
            // With snap, a turn to the opposite direction starts from 0: at -0.6 with a target of
            // 1 and a step of 0.3, the value becomes 0.3, where without snap it would be -0.3.
            if (axis.snap && value * target < 0) value = 0;
            const float step = axis.sensitivity * dt;
            // Moves by at most one step and stops at the target: with sensitivity 3 and frames of
            // 0.1 s, an axis goes 0.3, 0.6, 0.9, 1.
            value = target > value ? std::min(value + step, target) : std::max(value - step, target);
        } else {
            const float step = axis.gravity * dt;
            // With no direction asked for, the value falls back at the rate of gravity and stops
            // at 0 instead of swinging past it.
            value = value > 0 ? std::max(value - step, 0.0f) : std::min(value + step, 0.0f);
        }
    }
}

}  // namespace tb
