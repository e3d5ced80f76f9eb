/*
 * Turns polled input into signals once per frame. Axes go out first, then pointer events sharing
 * one converted point, then at most one key press and one release. Handlers run inside Update, so
 * their work finishes before the next step is polled.
 */
#include "template/Input/InputManager.h"

#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/EngineApi.h"

namespace Template {

tb::Vec2 InputManager::MouseWorldPoint() {
    const tb::InputService& input = GetGameObject().GetEngine().Service<tb::InputService>();
    const tb::Vec2 screen = input.MousePosition();
    tb::Camera* camera = tb::Camera::Main();
    if (!camera) {
        // The flag limits the warning to once per manager, as this can run every frame.
        if (!_warnedNoCamera)
            tb::LogWarning("InputManager: no main camera; mouse points read as screen pixels");
        _warnedNoCamera = true;
        return screen;
    }
    const tb::Vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    return {world.x, world.y};
}

void InputManager::Update() {
    const tb::InputService& input = GetGameObject().GetEngine().Service<tb::InputService>();
    if (onHorizontalVertical.HasSubscribers())
        onHorizontalVertical.Raise(input.GetAxisRaw("Horizontal"), input.GetAxisRaw("Vertical"));
    if (onMouseXY.HasSubscribers()) onMouseXY.Raise(input.GetAxis("Mouse X"), input.GetAxis("Mouse Y"));
    // With no pointer listener the camera conversion is skipped, and so is its missing-camera
    // warning.
    const bool pointerWanted = onMouseHover.HasSubscribers() || onMouseDrag.HasSubscribers() ||
                               onMouseDown.HasSubscribers() || onMouseUp.HasSubscribers();
    if (pointerWanted) {
        const tb::Vec2 point = MouseWorldPoint();
        // Subscribers are tested again at each raise, because an earlier handler may have changed
        // them.
        if (onMouseHover.HasSubscribers()) onMouseHover.Raise(point);
        if (input.GetMouseButton(0) && onMouseDrag.HasSubscribers()) onMouseDrag.Raise(point);
        if (input.GetMouseButtonDown(0) && onMouseDown.HasSubscribers()) onMouseDown.Raise(point);
        if (input.GetMouseButtonUp(0) && onMouseUp.HasSubscribers()) onMouseUp.Raise(point);
    }

    // No break, so the later array entry wins: Alpha1 and Space pressed in the same frame report
    // Space.
    for (tb::KeyCode key : KEY_DOWN_ORDER)
        if (input.GetKeyDown(key)) keyDown = key;
    if (keyDown != tb::KeyCode::None && onKeyDown.HasSubscribers()) onKeyDown.Raise(keyDown);
    // Reset even when nobody listened; otherwise a late subscriber would receive an old key, and
    // one press would repeat every frame.
    keyDown = tb::KeyCode::None;

    for (tb::KeyCode key : KEY_UP_ORDER)
        if (input.GetKeyUp(key)) keyUp = key;
    if (keyUp != tb::KeyCode::None && onKeyUp.HasSubscribers()) onKeyUp.Raise(keyUp);
    keyUp = tb::KeyCode::None;
}

}  // namespace Template
