#pragma once
// Names the toy puzzle's part, toy, connection, package, slot, arm and factory types in the type
// registry, so that templates and settings files can hold them.
namespace tb {
class TypeRegistry;
}

namespace Toybelt {
void RegisterToyTypes(tb::TypeRegistry& reg);
}  // namespace Toybelt
