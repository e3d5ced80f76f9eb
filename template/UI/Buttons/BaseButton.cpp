/*
 * Turns a platform button's click, or a pointer press, into a delayed action on the derived class.
 * Start subscribes HandleClick, which passes OnClick to RunDelayed; a press goes there straight
 * from OnPointerDown, without needing the platform button.
 */
#include "template/UI/Buttons/BaseButton.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "template/Utility/GeneralUtils.h"

namespace Template {

tb::Button* BaseButton::Button() {
    if (tb::Button* hit = _button.Get()) return hit;
    // Reached when the cache is empty, so a button added to the object later is still found.
    _button = GetComponent<tb::Button>();
    return _button.Get();
}

tb::Button* BaseButton::RequireButton() {
    tb::Button* button = Button();
    if (!button && !_warned) {
        _warned = true;
        tb::LogWarning("button '" + GetName() +
                       "': _button: no Button component on the object; it does nothing");
    }
    return button;
}

void BaseButton::EnableButton() {
    if (tb::Button* button = RequireButton()) button->SetEnabled(true);
}

void BaseButton::DisableButton() {
    if (tb::Button* button = RequireButton()) button->SetEnabled(false);
}

template <class T>
void BaseButton::RunDelayed(void (T::*action)()) {
    // The delayed call holds a reference instead of `this`, which could dangle if the button were
    // destroyed during the wait.
    const tb::Ref<T> self = static_cast<T*>(this);
    GeneralUtils::Delay(initDelay, [self, action] {
        if (T* button = self.Get()) (button->*action)();
    });
}

void BaseClickButton::Start() {
    if (tb::Button* button = RequireButton()) button->onClick.Subscribe(this, &BaseClickButton::HandleClick);
}

void BaseClickButton::HandleClick() {
    RunDelayed(&BaseClickButton::OnClick);
}

void BasePressButton::OnPointerDown() {
    RunDelayed(&BasePressButton::OnPressed);
}

}  // namespace Template
