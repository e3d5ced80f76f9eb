#pragma once
// Names the colour, slot and tap-input types of the reusable modules in the type registry.
namespace tb {
class TypeRegistry;
}

namespace Template {
void RegisterToyTemplateTypes(tb::TypeRegistry& reg);
}  // namespace Template
