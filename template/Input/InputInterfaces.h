/*
 * Splits input handling into one shared registration pair and one small interface per callback, so
 * a module implements just the handlers it needs. Implementing a handler delivers nothing by
 * itself: RegisterToInputEvents has to subscribe it.
 */
#pragma once
// Modules that take input from InputManager: IInput registers with and leaves its callbacks; each
// specialisation adds the handler for one callback.
#include "platform/input/KeyCode.h"
#include "platform/math/Math.h"

namespace Template {

class IInput {
public:
    virtual ~IInput() = default;
    virtual void RegisterToInputEvents() = 0;
    virtual void UnRegisterToInputEvents() = 0;
};

// Virtual inheritance, here and below, leaves a class with several handlers a single IInput base,
// so one override of each registration method serves them all.
class IInputHorizontalVertical : public virtual IInput {
public:
    virtual void HandleHorizontalVerticalInput(float horizontal, float vertical) = 0;
};
class IInputMouseXY : public virtual IInput {
public:
    virtual void HandleMouseXYInput(float mouseX, float mouseY) = 0;
};
class IInputMouseHover : public virtual IInput {
public:
    // InputManager passes a world point here, or screen pixels when there is no main camera.
    virtual void HandleMouseHoverInput(tb::Vec2 mousePosition) = 0;
};
class IInputMouseDrag : public virtual IInput {
public:
    virtual void HandleMouseDragInput(tb::Vec2 mousePosition) = 0;
};
class IInputMouseDown : public virtual IInput {
public:
    virtual void HandleMouseDownInput(tb::Vec2 mousePosition) = 0;
};
class IInputMouseUp : public virtual IInput {
public:
    virtual void HandleMouseUpInput(tb::Vec2 mousePosition) = 0;
};
class IInputKeyDown : public virtual IInput {
public:
    virtual void HandleKeyDownInput(tb::KeyCode key) = 0;
};
class IInputKeyUp : public virtual IInput {
public:
    virtual void HandleKeyUpInput(tb::KeyCode key) = 0;
};

}  // namespace Template
