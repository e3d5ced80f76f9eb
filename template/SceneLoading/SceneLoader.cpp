/*
 * Schedules scene loads and unloads with the SceneManager and passes its notifications on as
 * descriptor events. LoadScene records the descriptor in _currentlyLoadedScenes at once, but the
 * operation enters _loads only after the delay; UnLoadScene checks the first, Progress reads the
 * second. The manager reports scenes by name, so the two handlers map the name back through
 * allScenes, and only while this component is enabled.
 */
#include "template/SceneLoading/SceneLoader.h"

#include <algorithm>

#include "platform/assets/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Trace.h"
#include "template/Events/Events.h"
#include "template/Utility/GeneralUtils.h"

namespace Template {

std::string TraceArg(SceneSo* scene) {
    return scene ? tb::JsonQuote(scene->Name()) : "null";
}

const char* ToString(SceneType type) {
    switch (type) {
        case SceneType::Main:
            return "Main";
        case SceneType::UI:
            return "UI";
        case SceneType::Environment:
            return "Environment";
        case SceneType::Report:
            return "Report";
    }
    // Reached only by a value outside the enum, such as one cast from an int.
    return "?";
}

void SceneLoader::Init() {
    // A null entry is logged by LoadScene and the rest still load.
    for (SceneSo* scene : scenesToLoad) LoadScene(scene);
}

void SceneLoader::LoadScene(SceneSo* sceneSo) {
    if (!sceneSo) {
        tb::LogError("SceneLoader on \"" + GetGameObject().name + "\": no scene descriptor to load");
        return;
    }
    // Recorded before the delay, so UnLoadScene accepts a scene whose load has not begun. A
    // repeated request adds no entry but still starts another load.
    if (std::find(_currentlyLoadedScenes.begin(), _currentlyLoadedScenes.end(), sceneSo) ==
        _currentlyLoadedScenes.end())
        _currentlyLoadedScenes.push_back(sceneSo);
    tb::Engine* engine = &GetGameObject().GetEngine();
    // The lambda may run after this loader is gone: the load still starts, but its operation is
    // stored only if the loader is live. engine and sceneSo are raw pointers and must stay valid
    // until then.
    tb::Ref<SceneLoader> self = this;
    GeneralUtils::Delay(sceneSo->data.loadDelay, [engine, self, sceneSo] {
        auto op = engine->Service<tb::SceneManager>().LoadSceneAsync(sceneSo->Name());
        if (SceneLoader* loader = self.Get()) loader->_loads[sceneSo] = std::move(op);
    });
}

void SceneLoader::LoadScene(SceneType sceneType) {
    // Holds the latest look-up by type, null after a failed one; both overloads that take a type
    // overwrite it.
    _cachedSceneSo = FindByType(sceneType);
    if (!_cachedSceneSo) {
        tb::LogError(std::string("SceneLoader: no scene of type ") + ToString(sceneType) + " in allScenes");
        return;
    }
    LoadScene(_cachedSceneSo);
}

void SceneLoader::UnLoadScene(SceneSo* sceneSo) {
    // Entries are not removed on unload, so a second unload request for the same scene also passes
    // this test.
    if (!sceneSo || std::find(_currentlyLoadedScenes.begin(), _currentlyLoadedScenes.end(), sceneSo) ==
                        _currentlyLoadedScenes.end())
        return;
    tb::Engine* engine = &GetGameObject().GetEngine();
    // No Ref to the loader is needed, as the lambda uses only the engine and the descriptor.
    GeneralUtils::Delay(sceneSo->data.unloadDelay, [engine, sceneSo] {
        engine->Service<tb::SceneManager>().UnloadSceneAsync(sceneSo->Name());
    });
}

void SceneLoader::UnLoadScene(SceneType sceneType) {
    _cachedSceneSo = FindByType(sceneType);
    if (!_cachedSceneSo) {
        tb::LogError(std::string("SceneLoader: no scene of type ") + ToString(sceneType) + " in allScenes");
        return;
    }
    UnLoadScene(_cachedSceneSo);
}

float SceneLoader::Progress(const SceneSo* sceneSo) const {
    auto it = _loads.find(sceneSo);
    return it == _loads.end() ? 0.0f : it->second->progress;
}

SceneSo* SceneLoader::FindByType(SceneType type) const {
    // The first match wins: of two UI scenes in the list, the later is not found by type.
    for (SceneSo* s : allScenes)
        if (s && s->data.type == type) return s;
    return nullptr;
}

SceneSo* SceneLoader::FindByName(const std::string& name) const {
    for (SceneSo* s : allScenes)
        if (s && s->Name() == name) return s;
    return nullptr;
}

void SceneLoader::OnEnable() {
    auto& manager = GetGameObject().GetEngine().Service<tb::SceneManager>();
    manager.sceneLoaded.Subscribe(this, &SceneLoader::HandleSceneLoaded);
    manager.sceneUnloaded.Subscribe(this, &SceneLoader::HandleSceneUnloaded);
}

void SceneLoader::OnDisable() {
    auto& manager = GetGameObject().GetEngine().Service<tb::SceneManager>();
    manager.sceneLoaded.Unsubscribe(this, &SceneLoader::HandleSceneLoaded);
    manager.sceneUnloaded.Unsubscribe(this, &SceneLoader::HandleSceneUnloaded);
}

// A channel's handlers take its payload as it is declared.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void SceneLoader::HandleSceneLoaded(std::string name) {
    // The search covers allScenes, not scenesToLoad, so a start scene listed only in the latter
    // loads without raising the event.
    if (SceneSo* scene = FindByName(name)) SceneLoaderEvent::SceneSoLoaded.Raise(scene);
}

// A channel's handlers take its payload as it is declared.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void SceneLoader::HandleSceneUnloaded(std::string name) {
    if (SceneSo* scene = FindByName(name)) SceneLoaderEvent::SceneSoUnloaded.Raise(scene);
}

}  // namespace Template
