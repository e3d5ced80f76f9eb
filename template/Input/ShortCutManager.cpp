#include "template/Input/ShortCutManager.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/scene/EngineApi.h"
#include "template/EditorComponents/LockRotationAxis.h"

namespace Template {

void ShortCutManager::Update() {
    if (LockRotationAxis::IsEditing()) return;
    const tb::InputService& input = GetGameObject().GetEngine().Service<tb::InputService>();
    // Most frames press none of the keys: look before copying anything.
    const bool anyPressed = std::any_of(keycodes.begin(), keycodes.end(), [&input](const ShortCutData& e) {
        return e.keyCode != tb::KeyCode::None && input.GetKeyDown(e.keyCode);
    });
    if (!anyPressed) return;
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
