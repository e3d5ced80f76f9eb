#pragma once
// Names the conveyor trail's and the game state's components, records and assets in the type registry.
namespace tb {
class TypeRegistry;
}

namespace Template {
void RegisterTrailTemplateTypes(tb::TypeRegistry& reg);
}
