/*
 * Tracks the awaited scenes in _waiting, a copy of scenesToCheck that shrinks as SceneSoLoaded
 * events arrive. Update redraws the bar from Progress, which reads the same list, and the event
 * that empties it runs Finish.
 */
#include "template/SceneLoading/Handlers/LoadingScreenHandler.h"

#include <algorithm>

#include "template/Events/Events.h"
#include "template/SceneLoading/SceneLoader.h"

namespace Template {

float LoadingScreenHandler::Progress() const {
    if (scenesToCheck.empty()) return 1;
    const SceneLoader* loader = SceneLoader::instance();
    float sum = 0;
    for (const SceneSo* scene : scenesToCheck) {
        // A scene no longer awaited counts as 1 whatever the loader reports: one done and one at
        // 0.5 give 0.75.
        const bool done = std::find(_waiting.begin(), _waiting.end(), scene) == _waiting.end();
        sum += done ? 1.0f : loader ? loader->Progress(scene) : 0.0f;
    }
    return sum / static_cast<float>(scenesToCheck.size());
}

void LoadingScreenHandler::OnEnable() {
    // Copied on the first enable only, so enabling again keeps the scenes already crossed off.
    if (!_armed) {
        _waiting = scenesToCheck;
        _armed = true;
    }
    SceneLoaderEvent::SceneSoLoaded.Subscribe(this, &LoadingScreenHandler::HandleSceneLoaded);
}

void LoadingScreenHandler::OnDisable() {
    SceneLoaderEvent::SceneSoLoaded.Unsubscribe(this, &LoadingScreenHandler::HandleSceneLoaded);
}

void LoadingScreenHandler::Update() {
    if (SliderCustom* bar = slider.Get()) bar->SetFillAmount(Progress());
}

void LoadingScreenHandler::HandleSceneLoaded(SceneSo* scene) {
    auto it = std::find(_waiting.begin(), _waiting.end(), scene);
    // Once the list is empty every event stops here, so Finish runs at most once.
    if (it == _waiting.end()) return;
    _waiting.erase(it);
    if (_waiting.empty()) Finish();
}

void LoadingScreenHandler::Finish() {
    if (SliderCustom* bar = slider.Get()) bar->SetFillAmount(1);
    SceneLoader* loader = SceneLoader::instance();
    if (loadingScene && loader) {
        loader->UnLoadScene(loadingScene);
    } else {
        GetGameObject().SetActive(false);
    }
}

}  // namespace Template
