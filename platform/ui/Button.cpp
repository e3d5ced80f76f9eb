/*
 * Turns pointer notifications into a held and a hovered flag; State() is worked out from them at
 * each call, so a change of interactability shows without any notification.
 */
#include "platform/ui/Button.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UIRaycast.h"

namespace tb {

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && !IsPendingDestroy() &&
           GroupsAllowInteraction(GetGameObject());
}

ButtonState Button::State() const {
    if (!IsInteractable()) return ButtonState::Disabled;
    if (_held) return ButtonState::Pressed;
    if (_hovered) return ButtonState::Highlighted;
    return ButtonState::Normal;
}

void Button::Click() {
    if (!IsInteractable()) return;
    // A copy: an action may change the list (or destroy the button, which then reads as gone).
    const std::vector<BoundAction> actions = onClickActions;
    for (const BoundAction& action : actions) action.Invoke();
    onClick.Raise();
}

void Button::OnPointerDown() {
    // A press that begins while the button does not react is not held, even if the button starts
    // reacting before the release.
    _held = IsInteractable();
}

void Button::OnPointerUp() {
    _held = false;
}

void Button::OnPointerClick() {
    Click();
}

void Button::OnPointerEnter() {
    _hovered = true;
}

void Button::OnPointerExit() {
    _hovered = false;
}

void Button::OnDisable() {
    // Clears both flags so that a button enabled again does not show a stale press or hover.
    _held = false;
    _hovered = false;
}

}  // namespace tb
