#pragma once
// Names the currency, UI, tooltip and cut-out components and assets in the type registry. UI
// components whose editor fields are private name this function their friend.
namespace tb {
class TypeRegistry;
}

namespace Template {
void RegisterUITemplateTypes(tb::TypeRegistry& reg);
}
