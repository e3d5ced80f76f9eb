#pragma once
// Names the character kit's components and settings in the type registry: ray probes, movers, agent
// movers, ground snapping, interaction triggers and the sample owners.
namespace tb {
class TypeRegistry;
}

namespace Template {
void RegisterCharacterTypes(tb::TypeRegistry& reg);
}  // namespace Template
