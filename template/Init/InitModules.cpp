#include "template/Init/InitModules.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "template/Core/Modules.h"

namespace Template {

void BaseInitModules::Init() {
    const tb::Id self = GetId();
    // Index loop over a copy: a module's Init may edit this list or destroy this initialiser. The
    // copy's room is kept from start to start (taken and given back: a nested initialiser works in
    // a list of its own).
    static std::vector<tb::ObjectRef> spare;
    std::vector<tb::ObjectRef> list = std::move(spare);
    list.assign(modules.begin(), modules.end());
    struct GiveBack {
        std::vector<tb::ObjectRef>& list;
        ~GiveBack() {
            list.clear();
            spare = std::move(list);
        }
    } giveBack{list};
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
