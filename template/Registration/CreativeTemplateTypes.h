#pragma once
// Registration of the creative scenes' cue components (countdown, on-screen hand) and their operations.
namespace tb {
class TypeRegistry;
}

namespace Template {

void RegisterCreativeTemplateTypes(tb::TypeRegistry& reg);

}  // namespace Template
