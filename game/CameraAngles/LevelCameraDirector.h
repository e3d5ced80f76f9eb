#pragma once
// The game's camera moments: when a level starts, the view cuts to a wide overview of the whole
// level and, after `overviewHold` seconds, glides into the play angle (each unit's own blend); when
// a level is won, it moves out to the win angle. A new level start cancels a pending glide.
#include "platform/scene/Ref.h"
#include "template/CameraModule/CameraManager.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Modules.h"

namespace Toybelt {

class LevelCameraDirector : public Template::BaseMono,
                            public Template::IModuleInit,
                            public Template::IEvents {
public:
    tb::Ref<Template::CameraManager> cameraManager;
    Template::CameraAngleType overviewAngle = Template::CameraAngleType::AD1;
    Template::CameraAngleType playAngle = Template::CameraAngleType::Default;
    Template::CameraAngleType winAngle = Template::CameraAngleType::AD2;
    float overviewHold = 0.5f;  // seconds of scaled time on the overview before the glide

    void Init() override;
    void SubscribeToEvents() override;
    void UnsubscribeToEvents() override;

protected:
    void OnDisable() override;

private:
    void LevelStarted();
    void LevelCompleted();
    void Take(Template::CameraAngleType angle);
    bool _subscribed = false;
    int _startSerial = 0;  // which level start a pending glide belongs to
};

}  // namespace Toybelt
