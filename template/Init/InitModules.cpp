#include "template/Init/InitModules.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "template/Core/Modules.h"

namespace Template {

void BaseInitModules::Init() {
    const tb::Id self = GetId();
    // Index loop over a copy: a module's Init may edit this list or destroy this initialiser.
    const std::vector<tb::ObjectRef> list = modules;
    for (size_t i = 0; i < list.size(); ++i) {
        tb::GameObject* entry = list[i].Get();
        if (!entry) {
            tb::LogWarning("'" + GetName() + "': module " + std::to_string(i) + " is missing; skipped");
            continue;
        }
        if (!entry->ActiveInHierarchy()) continue;
        if (auto* module = entry->GetComponent<IModuleInit>()) module->Init();
        if (!tb::detail::ResolveComponent(self)) return;
    }
}

}  // namespace Template
