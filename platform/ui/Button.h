#pragma once
// Button: a UI element that runs `onClick` when it is pressed and released under the pointer (see
// PointerEvents.h for how presses reach it). It needs a raycast target (an Image or Text with
// raycastTarget) on its object or below it for the pointer to find it.
//   - It reacts only while it is enabled, on an active object, `interactable`, and every CanvasGroup
//     above lets it (CanvasGroup::interactable).
//   - State() tells the drawing side how it looks: pressed while held down, highlighted while the
//     pointer is over it, disabled when it does not react.
//   - A click runs the actions bound in content (field "onClick", in list order), then the code's
//     subscribers of `onClick`.
#include <vector>

#include "platform/reflect/Operations.h"
#include "platform/scene/Component.h"
#include "platform/scene/Signal.h"
#include "platform/ui/PointerEvents.h"

namespace tb {

enum class ButtonState { Normal, Highlighted, Pressed, Disabled };

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
public:
    bool interactable = true;                 // off: the button ignores the pointer and draws as disabled
    Signal<> onClick;                         // raised once per click
    std::vector<BoundAction> onClickActions;  // bound in content as "onClick"; run before onClick

    // Enabled, active, interactable and allowed by the canvas groups above.
    bool IsInteractable() const;
    ButtonState State() const;
    // Clicks the button as the pointer would (nothing when it does not react).
    void Click();

    void OnPointerDown() override;
    void OnPointerUp() override;
    void OnPointerClick() override;
    void OnPointerEnter() override;
    void OnPointerExit() override;

protected:
    void OnDisable() override;

private:
    bool _held = false;
    bool _hovered = false;
};

}  // namespace tb
