/*
 * Describes three components and one data asset to the registry with the members content may set;
 * none of them names a base, so these entries do not depend on BaseMono being registered first.
 */
#include "template/Registration/SavingTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "template/Haptics/HapticManager.h"
#include "template/Saving/SaveManager.h"
#include "template/Tutorial/TutorialManager.h"
#include "template/Tutorial/TutorialUnit.h"

namespace Template {

void RegisterSavingTypes(tb::TypeRegistry& reg) {
    reg.Component<SaveManager>("SaveManager").Field("isSavingOn", &SaveManager::isSavingOn);
    reg.Component<HapticManager>("HapticManager").Field("isHapticEnabled", &HapticManager::isHapticEnabled);
    // isShown is a registered field like the delays and the text, so content can also set a unit's
    // shown flag.
    reg.Asset<TutorialUnit>("TutorialUnit")
        .Field("isShown", &TutorialUnit::isShown)
        .Field("initialDelay", &TutorialUnit::initialDelay)
        .Field("stayTime", &TutorialUnit::stayTime)
        .Field("text", &TutorialUnit::text)
        .Field("tutorialIndex", &TutorialUnit::tutorialIndex);
    reg.Component<TutorialManager>("TutorialManager").Field("tutorialUnits", &TutorialManager::tutorialUnits);
}

}  // namespace Template
