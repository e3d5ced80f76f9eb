#pragma once
// LoadingScreenHandler: the loading screen shown while the start scenes load. Each frame its bar
// (`slider`) shows the mean progress of `scenesToCheck` (SceneLoader::Progress); once every one of
// them has announced itself on SceneSoLoaded, the screen goes: the SceneLoader unloads
// `loadingScene` when it is set (a loading screen kept in a scene of its own), else the screen's
// object is deactivated.
#include <vector>

#include "platform/scene/Ref.h"
#include "template/Core/BaseMono.h"
#include "template/SceneLoading/SceneSo.h"
#include "template/UI/SliderCustom.h"

namespace Template {

class LoadingScreenHandler : public BaseMono {
public:
    tb::Ref<SliderCustom> slider;
    std::vector<SceneSo*> scenesToCheck;
    SceneSo* loadingScene = nullptr;

    // 0..1: the mean progress of scenesToCheck (1 when the list is empty).
    float Progress() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void HandleSceneLoaded(SceneSo* scene);
    void Finish();
    std::vector<SceneSo*> _waiting;
    bool _armed = false;
};

}  // namespace Template
