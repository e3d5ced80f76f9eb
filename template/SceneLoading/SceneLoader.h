#pragma once
// SceneLoader: loads the start scenes additively on its first frame (each after its own loadDelay,
// the delays running side by side) and single scenes on request, and turns the engine's
// scene-loaded and scene-unloaded notifications into SceneLoaderEvent::SceneSoLoaded and
// SceneSoUnloaded with the matching descriptor of `allScenes` (the first whose name is the
// scene's; a scene without one raises nothing). The engine's SceneManager does the loading over
// frames; Progress answers how far a scene has got.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "template/Core/Modules.h"
#include "template/Core/Singleton.h"
#include "template/SceneLoading/SceneSo.h"

namespace tb {
struct SceneOperation;
}

namespace Template {

class SceneLoader : public Singleton<SceneLoader>, public IModuleInit {
public:
    std::vector<SceneSo*> scenesToLoad;  // loaded at start, in this order
    std::vector<SceneSo*> allScenes;     // every scene the loader knows, for look-ups by type and name

    // Loads every descriptor of scenesToLoad (run by the loader itself on its first frame; a second
    // run loads them all again).
    void Init() override;
    // Records the descriptor (once), then after its loadDelay asks the engine to load the scene.
    // A missing descriptor is logged and does nothing.
    void LoadScene(SceneSo* sceneSo);
    void LoadScene(SceneType sceneType);
    // Only for a descriptor loaded through this loader: after its unloadDelay asks the engine to
    // unload the scene. The descriptor stays recorded.
    void UnLoadScene(SceneSo* sceneSo);
    void UnLoadScene(SceneType sceneType);

    // 0 before the scene's load has begun, 1 once it is loaded (the latest request counts).
    float Progress(const SceneSo* sceneSo) const;
    const std::vector<SceneSo*>& CurrentlyLoadedScenes() const { return _currentlyLoadedScenes; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { Init(); }

private:
    SceneSo* FindByType(SceneType type) const;
    SceneSo* FindByName(const std::string& name) const;
    void HandleSceneLoaded(std::string name);
    void HandleSceneUnloaded(std::string name);

    std::vector<SceneSo*> _currentlyLoadedScenes;
    SceneSo* _cachedSceneSo = nullptr;
    std::map<const SceneSo*, std::shared_ptr<const tb::SceneOperation>> _loads;
};

}  // namespace Template
