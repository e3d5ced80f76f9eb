#pragma once
// Registration of the template modules' serialised types (components, records, data assets) with
// the type registry, so content files can name them. Safe to call more than once. The Ease enum
// (ObjectAnimator) and BaseMono are registered with the shared types.
namespace tb {
class TypeRegistry;
}

namespace Template {

void RegisterRuntimeTypes(tb::TypeRegistry& reg);

}  // namespace Template
