/*
 * Entry point that fills a type registry with the whole template. It first registers the shared
 * types itself: BaseMono, the module initialisers, the tween settings records, the level types and
 * the base item. It then passes the same registry to one function for each module group. Those
 * functions name BaseMono as a base without registering it, which is why the shared part runs
 * first. A new group needs its include and a call at the end of RegisterTemplateTypes, or its
 * types stay unknown to content.
 */
#include "template/Registration/TemplateTypes.h"

#include "platform/assets/Prefab.h"
#include "platform/reflect/TypeRegistry.h"
#include "template/Core/BaseMono.h"
#include "template/Init/InitModules.h"
#include "template/ItemModule/BaseItem.h"
#include "template/LevelModule/LevelManager.h"
#include "template/Pool/PoolObject.h"
#include "template/Registration/CameraInputTypes.h"
#include "template/Registration/CharacterTypes.h"
#include "template/Registration/FeedbackTemplateTypes.h"
#include "template/Registration/RuntimeTypes.h"
#include "template/Registration/SavingTypes.h"
#include "template/Registration/CreativeTemplateTypes.h"
#include "template/Registration/SceneLoadingTypes.h"
#include "template/Registration/ToyTemplateTypes.h"
#include "template/Registration/TrailTemplateTypes.h"
#include "template/Registration/UITemplateTypes.h"
#include "template/Scriptable/TweenSettings.h"

namespace Template {

void RegisterTemplateTypes(tb::TypeRegistry& reg) {
    // Stays first: nearly all the later component entries, here and in the module functions, build
    // on it through Base.
    reg.Component<BaseMono>("BaseMono");
    // The two components below add no fields of their own. They share the modules list described
    // here and differ only in their registered name and class.
    reg.Component<BaseInitModules>("BaseInitModules").Field("modules", &BaseInitModules::modules);
    reg.Component<InitModulesOnAwake>("InitModulesOnAwake").Base<BaseInitModules>();
    reg.Component<InitModulesOnStart>("InitModulesOnStart").Base<BaseInitModules>();

    // The tween records are plain groups of values with no base. Duration and speed are separate
    // records: TweenMoveSettings carries moveDuration, while TweenMoveSpeedSettings carries
    // moveSpeed, so content written for one does not fit the other.
    reg.Record<TweenJumpSettings>("TweenJumpSettings")
        .Field("jumpPower", &TweenJumpSettings::jumpPower)
        .Field("numOfJumps", &TweenJumpSettings::numOfJumps)
        .Field("jumpDuration", &TweenJumpSettings::jumpDuration)
        .Field("jumpEase", &TweenJumpSettings::jumpEase);
    reg.Record<TweenMoveSettings>("TweenMoveSettings")
        .Field("moveDuration", &TweenMoveSettings::moveDuration)
        .Field("moveEase", &TweenMoveSettings::moveEase);
    reg.Record<TweenMoveSpeedSettings>("TweenMoveSpeedSettings")
        .Field("moveSpeed", &TweenMoveSpeedSettings::moveSpeed)
        .Field("moveEase", &TweenMoveSpeedSettings::moveEase);
    reg.Record<TweenRotationSettings>("TweenRotationSettings")
        .Field("duration", &TweenRotationSettings::duration)
        .Field("ease", &TweenRotationSettings::ease);
    reg.Record<TweenScaleSettings>("TweenScaleSettings")
        .Field("targetScaleMult", &TweenScaleSettings::targetScaleMult)
        .Field("originalScaleMult", &TweenScaleSettings::originalScaleMult)
        .Field("duration", &TweenScaleSettings::duration)
        .Field("easeToTarget", &TweenScaleSettings::easeToTarget)
        .Field("easeToOriginal", &TweenScaleSettings::easeToOriginal);

    reg.Record<LevelManagerData>("LevelManagerData")
        .Field("resetLevel", &LevelManagerData::resetLevel)
        .Field("randomAfterLast", &LevelManagerData::randomAfterLast);
    reg.Component<BaseLevelManager>("BaseLevelManager")
        .Base<BaseMono>()
        .Field("settings", &BaseLevelManager::settings)
        .Field("originalLevel", &BaseLevelManager::originalLevel)
        .Field("fakeLevel", &BaseLevelManager::fakeLevel);
    // WhenUsed and Entries(1) qualify levelPrefabs, the field named just before them. A new field
    // goes before levelPrefabs or after Entries(1), not in between, or the condition would move to
    // it. settings, originalLevel and fakeLevel come from the BaseLevelManager entry.
    reg.Component<PrefabLevelManager>("PrefabLevelManager")
        .Base<BaseLevelManager>()
        .Field("levelPrefabs", &PrefabLevelManager::levelPrefabs)
        .WhenUsed()
        .Entries(1);
    reg.Component<LevelPrefab>("LevelPrefab").Base<BaseMono>().Field("index", &LevelPrefab::index);

    reg.Asset<BaseItemDataSo>("BaseItemDataSo")
        .Field("icon", &BaseItemDataSo::icon)
        .Field("itemName", &BaseItemDataSo::itemName)
        .Field("poolObject", &BaseItemDataSo::poolObject);
    reg.Component<BaseItem>("BaseItem").Base<BaseMono>().Field("dataSo", &BaseItem::dataSo);

    // Runs before RegisterCreativeTemplateTypes, which adds an operation to the ObjectAnimator
    // described here.
    RegisterRuntimeTypes(reg);
    RegisterCameraInputTypes(reg);
    RegisterSavingTypes(reg);
    // SliderCustom is registered in this call and again in RegisterUITemplateTypes below, so the
    // entry made here is the first one.
    RegisterSceneLoadingTypes(reg);
    RegisterCreativeTemplateTypes(reg);
    RegisterTrailTemplateTypes(reg);
    RegisterToyTemplateTypes(reg);
    RegisterCharacterTypes(reg);
    RegisterFeedbackTemplateTypes(reg);
    RegisterUITemplateTypes(reg);
}

}  // namespace Template
