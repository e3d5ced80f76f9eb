#include "template/Input/ShortCutManager.h"

#include "platform/input/Input.h"
#include "template/EditorComponents/LockRotationAxis.h"

namespace Template {

void ShortCutManager::Update() {
    if (LockRotationAxis::IsEditing()) return;
    const tb::InputService& input = GetGameObject().GetEngine().Service<tb::InputService>();
    // An action may change the list (or reload the scene holding this component): work on a copy
    // and stop as soon as this component is gone.
    const std::vector<ShortCutData> entries = keycodes;
    const tb::Id self = GetId();
    for (_shortCutData = 0; _shortCutData < entries.size(); ++_shortCutData) {
        const ShortCutData& entry = entries[_shortCutData];
        if (entry.keyCode == tb::KeyCode::None || !input.GetKeyDown(entry.keyCode)) continue;
        for (const tb::BoundAction& action : entry.onPressed) {
            action.Invoke();
            if (!tb::detail::ResolveComponent(self)) return;
        }
    }
}

}  // namespace Template
