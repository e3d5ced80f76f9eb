#pragma once
// Names the game's sound and effect listeners in the type registry.
namespace tb {
class TypeRegistry;
}

namespace Toybelt {
void RegisterFeedbackTypes(tb::TypeRegistry& reg);
}  // namespace Toybelt
