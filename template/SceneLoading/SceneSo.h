#pragma once
// Scene descriptors: one SceneSo data asset per scene that the SceneLoader loads additively. The
// asset's name (the last part of its resource path) is the scene's name, and the scene file is
// "Scenes/<name>": loading, unloading and matching notifications all go by it.
#include <string>

#include "platform/assets/Asset.h"

namespace Template {

enum class SceneType : int { Main = 0, UI = 1, Environment = 2, Report = 3 };

struct SceneSoData {
    SceneType type = SceneType::Main;
    float loadDelay = 0;    // seconds of scaled time between the request and the load
    float unloadDelay = 0;  // seconds of scaled time between the request and the unload
};

class SceneSo : public tb::Asset {
public:
    SceneSoData data;
};

// Trace payloads: the scene's name, or null.
std::string TraceArg(SceneSo* scene);
const char* ToString(SceneType type);

}  // namespace Template
