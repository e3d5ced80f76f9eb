#pragma once
// Names the game's components, records and assets in the type registry. RegisterAllTypes registers
// the engine's, the reusable modules' and the game's types: call it once before loading content.
namespace tb {
class TypeRegistry;
}

namespace Toybelt {
void RegisterGameTypes(tb::TypeRegistry& reg);
void RegisterAllTypes();
}  // namespace Toybelt
