#pragma once
// Registration of the save, tutorial and haptics types that content files name: the SaveManager,
// TutorialManager and HapticManager components and the TutorialUnit data asset.
namespace tb {
class TypeRegistry;
}

namespace Template {

void RegisterSavingTypes(tb::TypeRegistry& reg);

}  // namespace Template
