#pragma once
// A module initialiser started by a key: on its first frame it registers with InputManager's
// key-down callback, and each time `whichKey` is reported it runs its module list (again on every
// press). Only keys that InputManager reports can start it. Disabling it leaves the callback for
// good (re-enabling does not register again). Without an InputManager on its first frame it warns
// once and never runs.
#include "platform/input/KeyCode.h"
#include "template/Init/InitModules.h"
#include "template/Input/InputInterfaces.h"

namespace Template {

class InitModulesWithKey : public BaseInitModules, public IInputKeyDown {
public:
    tb::KeyCode whichKey = tb::KeyCode::None;

    void RegisterToInputEvents() override;
    void UnRegisterToInputEvents() override;
    void HandleKeyDownInput(tb::KeyCode key) override;

protected:
    void Start() override { RegisterToInputEvents(); }
    void OnDisable() override { UnRegisterToInputEvents(); }
};

}  // namespace Template
