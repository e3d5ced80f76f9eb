#pragma once
// Names the reusable modules' components, records and assets in the type registry.
namespace tb {
class TypeRegistry;
}

namespace Template {
void RegisterTemplateTypes(tb::TypeRegistry& reg);
}
