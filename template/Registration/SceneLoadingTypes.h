#pragma once
// Registration of the scene-loading module's types (descriptors, the loader, its handlers).
namespace tb {
class TypeRegistry;
}

namespace Template {

void RegisterSceneLoadingTypes(tb::TypeRegistry& reg);

}  // namespace Template
