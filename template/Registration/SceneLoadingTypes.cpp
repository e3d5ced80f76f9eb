/*
 * Describes the scene assets, the loader that lists them and the handlers that react to scenes
 * coming and going. Enums and records are registered ahead of the types that use them, and
 * SceneLoadedHandler ahead of the two components derived from it. Keep that order when adding a
 * handler, so that a base is already known when a later entry names it.
 */
#include "template/Registration/SceneLoadingTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "template/SceneLoading/Handlers/LoadingScreenHandler.h"
#include "template/SceneLoading/Handlers/SceneLoadedHandler.h"
#include "template/SceneLoading/SceneLoader.h"
#include "template/UI/SliderCustom.h"

namespace Template {

void RegisterSceneLoadingTypes(tb::TypeRegistry& reg) {
    reg.Enum<SceneType>("SceneType", {{"Main", SceneType::Main},
                                      {"UI", SceneType::UI},
                                      {"Environment", SceneType::Environment},
                                      {"Report", SceneType::Report}});
    reg.Record<SceneSoData>("SceneSoData")
        .Field("type", &SceneSoData::type)
        .Field("loadDelay", &SceneSoData::loadDelay)
        .Field("unloadDelay", &SceneSoData::unloadDelay);
    // The settings sit inside the single data field, so content nests type, loadDelay and
    // unloadDelay under data and does not write them at the asset's top level.
    reg.Asset<SceneSo>("SceneSo").Field("data", &SceneSo::data);
    reg.Component<SceneLoader>("SceneLoader")
        .Base<BaseMono>()
        .Field("scenesToLoad", &SceneLoader::scenesToLoad)
        .Field("allScenes", &SceneLoader::allScenes);

    // These names are what content writes for a handler's trigger; an enumerator without a pair
    // here gets no name from this registration.
    reg.Enum<SceneLoadedHandlerType>("SceneLoadedHandlerType",
                                     {{"LoadedAll", SceneLoadedHandlerType::LoadedAll},
                                      {"LoadedAny", SceneLoadedHandlerType::LoadedAny},
                                      {"UnloadedAny", SceneLoadedHandlerType::UnloadedAny}});
    reg.Component<SceneLoadedHandler>("SceneLoadedHandler")
        .Base<BaseMono>()
        .Field("handlerType", &SceneLoadedHandler::handlerType)
        .Field("delay", &SceneLoadedHandler::delay)
        .Field("scenes", &SceneLoadedHandler::scenes);
    // Only modules is listed, because handlerType, delay and scenes belong to the
    // SceneLoadedHandler entry named as the base.
    reg.Component<InitModulesOnSceneLoaded>("InitModulesOnSceneLoaded")
        .Base<SceneLoadedHandler>()
        .Field("modules", &InitModulesOnSceneLoaded::modules);
    // The loading bar (the UI module registers it too; the second registration is a no-op).
    reg.Component<SliderCustom>("SliderCustom").Field("fillImage", &SliderCustom::fillImage);
    reg.Component<LoadingScreenHandler>("LoadingScreenHandler")
        .Base<BaseMono>()
        .Field("slider", &LoadingScreenHandler::slider)
        .Field("scenesToCheck", &LoadingScreenHandler::scenesToCheck)
        .Field("loadingScene", &LoadingScreenHandler::loadingScene);
    // Same shape as InitModulesOnSceneLoaded. Nothing here ties this component to unloading:
    // handlerType is still an ordinary field of its base entry.
    reg.Component<RevertModulesOnSceneUnload>("RevertModulesOnSceneUnload")
        .Base<SceneLoadedHandler>()
        .Field("modules", &RevertModulesOnSceneUnload::modules);
}

}  // namespace Template
