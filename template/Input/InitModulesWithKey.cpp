/*
 * Connects one key to the inherited module list through InputManager's key-down signal. The
 * default key None never starts it from there, because InputManager does not raise None.
 */
#include "template/Input/InitModulesWithKey.h"

#include "platform/core/Log.h"
#include "template/Input/InputManager.h"

namespace Template {

void InitModulesWithKey::RegisterToInputEvents() {
    InputManager* input = InputManager::instance();
    if (!input) {
        tb::LogWarning("InitModulesWithKey on " + GetName() + ": no InputManager; key " +
                       tb::KeyCodeName(whichKey) + " will not start its modules");
        return;
    }
    input->onKeyDown.Subscribe(this, &InitModulesWithKey::HandleKeyDownInput);
}

void InitModulesWithKey::UnRegisterToInputEvents() {
    // The manager is looked up again instead of being remembered, since it may be gone when this
    // component is disabled.
    if (InputManager* input = InputManager::instance())
        input->onKeyDown.Unsubscribe(this, &InitModulesWithKey::HandleKeyDownInput);
}

void InitModulesWithKey::HandleKeyDownInput(tb::KeyCode key) {
    // The signal carries every reported key, so others are filtered out here.
    if (key == whichKey) Init();
}

}  // namespace Template
