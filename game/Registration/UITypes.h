#pragma once
// Names the game's UI components (panels, praise words, buttons, listeners) in the type registry.
namespace tb {
class TypeRegistry;
}

namespace Toybelt {
void RegisterUITypes(tb::TypeRegistry& reg);
}
