#pragma once
// Scene-driven handlers. A SceneLoadedHandler watches SceneLoaderEvent while it is enabled and,
// `delay` seconds of scaled time after its condition, runs one of its virtual handlers (a step
// routine on its own object, so it must stay active):
//   LoadedAll    every scene of `scenes` has loaded (each load crosses its scene off the list; the
//                handler fires once in its lifetime, and loads before it was enabled do not count)
//   LoadedAny    any scene of `scenes` has loaded (again on every later load)
//   UnloadedAny  any scene of `scenes` has unloaded (again on every later unload)
// InitModulesOnSceneLoaded (LoadedAny) calls Init on the first IModuleInit component of each of its
// modules, in list order, inactive objects included; RevertModulesOnSceneUnload (UnloadedAny) calls
// InitRevert of IModuleInitRevert likewise.
#include <vector>

#include "platform/scene/Ref.h"
#include "template/Core/BaseMono.h"
#include "template/SceneLoading/SceneSo.h"

namespace Template {

enum class SceneLoadedHandlerType : int { LoadedAll = 0, LoadedAny = 1, UnloadedAny = 2 };

class SceneLoadedHandler : public BaseMono {
public:
    SceneLoadedHandlerType handlerType = SceneLoadedHandlerType::LoadedAll;
    float delay = 0;               // seconds between the condition and the handler
    std::vector<SceneSo*> scenes;  // the watched scenes

    virtual void HandleWhenAllLoaded() {}
    virtual void HandleWhenAnyLoaded() {}
    virtual void HandleWhenAnyUnloaded() {}

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void LoadedAll(SceneSo* scene);
    void LoadedAny(SceneSo* scene);
    void UnloadedAny(SceneSo* scene);
    bool Watches(const SceneSo* scene) const;
    void After(void (SceneLoadedHandler::*handler)());
};

class InitModulesOnSceneLoaded : public SceneLoadedHandler {
public:
    std::vector<tb::ObjectRef> modules;
    void HandleWhenAnyLoaded() override;
};

class RevertModulesOnSceneUnload : public SceneLoadedHandler {
public:
    std::vector<tb::ObjectRef> modules;
    void HandleWhenAnyUnloaded() override;
};

}  // namespace Template
