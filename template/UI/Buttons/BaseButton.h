#pragma once
// The button family: a component beside a platform Button (tb::Button) that runs its action
// `initDelay` seconds of scaled time after a click (BaseClickButton) or a press (BasePressButton).
// Every click runs the action once. A button whose object has no platform Button logs one warning
// naming the object and the field and does nothing.
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerEvents.h"

namespace Template {

class BaseButton : public tb::Component {
public:
    float initDelay = 0;  // seconds from the click (or press) to the action

    // The platform button on the same object, looked up once and cached; nullptr when there is none.
    tb::Button* Button();
    virtual void EnableButton();   // the platform button reacts again
    virtual void DisableButton();  // the platform button stops reacting
    virtual void FadeIn() {}
    virtual void FadeOut() {}

protected:
    // The platform button, or nullptr after one warning naming the object.
    tb::Button* RequireButton();
    // Calls `action` on this button after initDelay, unless it is destroyed by then.
    template <class T>
    void RunDelayed(void (T::*action)());

private:
    tb::Ref<tb::Button> _button;
    bool _warned = false;
};

class BaseClickButton : public BaseButton {
public:
    virtual void OnClick() = 0;

protected:
    // The first frame: listens to the platform button's clicks.
    void Start() override;
    // A click of the platform button: OnClick after initDelay.
    virtual void HandleClick();
};

class BasePressButton : public BaseButton, public tb::IPointerDownHandler {
public:
    virtual void OnPressed() = 0;
    void OnPointerDown() override;
};

}  // namespace Template
