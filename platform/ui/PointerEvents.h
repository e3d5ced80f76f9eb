#pragma once
// Pointer notifications. Components implement the ones they react to; the engine's one tap path
// (platform/physics/Taps.h) delivers them, to the topmost UI element under the pointer first and to
// the world's colliders only when no UI element is there.
//   - Down, up and click go to the first object, from the element hit up through its parents, that
//     has an enabled handler of that kind (every such handler on that object gets it, in component
//     order). Up goes to the object that got the down; click follows an up over the same click
//     handler object that the down found.
//   - Enter and exit go to every object on the hovered element's parent chain that the pointer
//     newly covers or leaves, deepest first.
//   - A collider gets only down (a tap in the world).

namespace tb {

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown() = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp() = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick() = 0;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter() = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit() = 0;
};

}  // namespace tb
