#pragma once
// Names the sound and visual-effect types of the reusable modules in the type registry.
namespace tb {
class TypeRegistry;
}

namespace Template {
void RegisterFeedbackTemplateTypes(tb::TypeRegistry& reg);
}  // namespace Template
