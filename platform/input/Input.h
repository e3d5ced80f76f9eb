#pragma once
// Polled input for the frame: keys, mouse buttons, mouse position and motion, and named axes.
//
// A window backend (or the runner's scripted input, or a test) feeds events through IInputSink as
// they arrive; the service queues them and applies them, in order, in the engine's Input phase of
// the next Step. Everything read from it during a frame describes that frame: a key pressed and
// released between two frames reads as pressed and released this frame (and not held). Mouse
// positions are in screen pixels from the bottom-left corner, motion in pixels with +y up.
//
// Axes (InputAxis): keyboard axes move towards -1/0/+1 at `sensitivity` units per second and fall
// back at `gravity` (the raw value jumps); mouse axes read the frame's motion times `sensitivity`.
// The default axes are "Horizontal" (arrows left/right, A/D), "Vertical" (arrows down/up, S/W),
// "Mouse X" and "Mouse Y". Axis smoothing runs on real (unscaled) frame time.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/math/Math.h"
#include "platform/scene/EngineService.h"

namespace tb {

class Engine;

inline constexpr int MOUSE_BUTTON_COUNT = 3;  // 0 left, 1 right, 2 middle

// What a window backend calls, per event, between frames.
class IInputSink {
public:
    virtual ~IInputSink() = default;
    virtual void KeyDown(KeyCode key) = 0;
    virtual void KeyUp(KeyCode key) = 0;
    virtual void MouseButtonDown(int button, Vec2 position) = 0;
    virtual void MouseButtonUp(int button, Vec2 position) = 0;
    // The pointer is at `position`; `delta` is the motion since the last event (in relative mode
    // the position stays and only the motion counts).
    virtual void MouseMoved(Vec2 position, Vec2 delta) = 0;
    // The window lost the keyboard and mouse: everything held is released.
    virtual void FocusLost() = 0;
};

struct InputAxis {
    enum class Source { Keys, MouseX, MouseY };
    std::string name;
    Source source = Source::Keys;
    KeyCode negative = KeyCode::None, positive = KeyCode::None;
    KeyCode altNegative = KeyCode::None, altPositive = KeyCode::None;
    float sensitivity = 3;  // keys: units per second towards the target; mouse: factor per pixel
    float gravity = 3;      // keys: units per second back to 0 when no key is held
    bool snap = true;       // keys: the opposite direction starts from 0
};

// The default axis set (see the header comment).
std::vector<InputAxis> DefaultInputAxes();

class InputService : public IEngineService, public IInputSink {
public:
    explicit InputService(Engine& engine);

    // --- Feeding (IInputSink): queued, applied in the next Input phase -------------------------
    void KeyDown(KeyCode key) override;
    void KeyUp(KeyCode key) override;
    void MouseButtonDown(int button, Vec2 position) override;
    void MouseButtonUp(int button, Vec2 position) override;
    void MouseMoved(Vec2 position, Vec2 delta) override;
    void FocusLost() override;
    size_t QueuedCount() const { return _queue.size(); }

    // --- Reads for the current frame ----------------------------------------------------------
    bool GetKey(KeyCode key) const;      // held
    bool GetKeyDown(KeyCode key) const;  // went down this frame
    bool GetKeyUp(KeyCode key) const;    // went up this frame
    bool AnyKey() const;                 // some key or mouse button held
    // Buttons outside 0..2 read false.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vec2 MousePosition() const { return _mousePosition; }
    Vec2 MouseDelta() const { return _mouseDelta; }
    // An axis by name; an unknown name logs one warning per name and reads 0.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;

    const std::vector<InputAxis>& Axes() const { return _axes; }
    // Replaces the axis set; values start from 0.
    void SetAxes(std::vector<InputAxis> axes);

    void OnFramePhase(FramePhase phase) override;

private:
    struct Event {
        enum class Kind { KeyDown, KeyUp, ButtonDown, ButtonUp, Move, FocusLost } kind;
        int code = 0;  // key or button
        Vec2 position{0};
        Vec2 delta{0};
    };
    void Latch();
    void Apply(const Event& e);
    void UpdateAxes(float dt);
    const InputAxis* FindAxis(std::string_view name, size_t* index) const;
    float RawOf(const InputAxis& axis) const;

    Engine& _engine;
    std::vector<Event> _queue;
    std::array<bool, KEY_CODE_COUNT> _held{};
    std::array<bool, KEY_CODE_COUNT> _down{};
    std::array<bool, KEY_CODE_COUNT> _up{};
    std::array<bool, MOUSE_BUTTON_COUNT> _buttonHeld{};
    std::array<bool, MOUSE_BUTTON_COUNT> _buttonDown{};
    std::array<bool, MOUSE_BUTTON_COUNT> _buttonUp{};
    Vec2 _mousePosition{0};
    Vec2 _mouseDelta{0};
    std::vector<InputAxis> _axes;
    std::vector<float> _axisValues;
    mutable std::vector<std::string> _warnedAxes;
};

}  // namespace tb
