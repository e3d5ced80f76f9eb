#pragma once
// Input polling for the game's modules: once per frame (Update), InputManager reads the engine's
// input service and hands the results to its public callbacks, so that modules never poll input
// themselves. Per frame, in order, each step only when its callback has a subscriber:
//   1. onHorizontalVertical: raw axes "Horizontal", "Vertical"
//   2. onMouseXY: smoothed axes "Mouse X", "Mouse Y"
//   3. onMouseHover: the mouse's screen point through the main camera at depth 0 (world x, y)
//   4-6. onMouseDrag (button 0 held), onMouseDown (pressed), onMouseUp (released): that point
//   7. onKeyDown: the last key pressed this frame among KEY_DOWN_ORDER
//   8. onKeyUp: the last key released this frame among KEY_UP_ORDER
// At most one key-down and one key-up are reported per frame; other keys are never reported.
#include <array>

#include "platform/input/KeyCode.h"
#include "platform/math/Math.h"
#include "platform/scene/Signal.h"
#include "template/Core/Singleton.h"

namespace Template {

class InputManager : public Singleton<InputManager> {
public:
    static constexpr std::array<tb::KeyCode, 17> KEY_DOWN_ORDER{
        tb::KeyCode::Alpha1,     tb::KeyCode::Alpha2, tb::KeyCode::Alpha3, tb::KeyCode::Alpha4,
        tb::KeyCode::Alpha5,     tb::KeyCode::Alpha6, tb::KeyCode::Alpha7, tb::KeyCode::Alpha8,
        tb::KeyCode::Alpha9,     tb::KeyCode::Alpha0, tb::KeyCode::Space,  tb::KeyCode::E,
        tb::KeyCode::Q,          tb::KeyCode::R,      tb::KeyCode::Escape, tb::KeyCode::LeftShift,
        tb::KeyCode::LeftControl};
    static constexpr std::array<tb::KeyCode, 2> KEY_UP_ORDER{tb::KeyCode::LeftShift,
                                                             tb::KeyCode::LeftControl};

    tb::Signal<float, float> onHorizontalVertical;
    tb::Signal<float, float> onMouseXY;
    tb::Signal<tb::Vec2> onMouseHover;
    tb::Signal<tb::Vec2> onMouseDrag;
    tb::Signal<tb::Vec2> onMouseDown;
    tb::Signal<tb::Vec2> onMouseUp;
    tb::Signal<tb::KeyCode> onKeyDown;
    tb::Signal<tb::KeyCode> onKeyUp;

protected:
    void Update() override;

private:
    tb::Vec2 MouseWorldPoint();
    tb::KeyCode keyDown = tb::KeyCode::None;
    tb::KeyCode keyUp = tb::KeyCode::None;
    bool _warnedNoCamera = false;
};

}  // namespace Template
