/*
 * Turns level events into angle changes on the camera manager. A level start takes the overview
 * angle and schedules a delayed call for the play angle; a completed level takes the win angle.
 * Both raise the same serial, and the delayed call acts only while the serial still equals the
 * value it captured.
 */
#include "game/CameraAngles/LevelCameraDirector.h"

#include "platform/core/Log.h"
#include "platform/tween/Tween.h"
#include "template/Events/Events.h"

namespace Toybelt {

void LevelCameraDirector::Init() {
    // A repeated Init drops the old subscription first, so each event still reaches its handler
    // once.
    if (_subscribed) UnsubscribeToEvents();
    SubscribeToEvents();
}

void LevelCameraDirector::SubscribeToEvents() {
    Template::GameStateEvents::OnLevelStarted.Subscribe(this, &LevelCameraDirector::LevelStarted);
    Template::GameStateEvents::OnLevelCompleted.Subscribe(this, &LevelCameraDirector::LevelCompleted);
    _subscribed = true;
}

void LevelCameraDirector::UnsubscribeToEvents() {
    Template::GameStateEvents::OnLevelStarted.Unsubscribe(this, &LevelCameraDirector::LevelStarted);
    Template::GameStateEvents::OnLevelCompleted.Unsubscribe(this, &LevelCameraDirector::LevelCompleted);
    _subscribed = false;
}

void LevelCameraDirector::OnDisable() {
    if (_subscribed) UnsubscribeToEvents();
}

void LevelCameraDirector::Take(Template::CameraAngleType angle) {
    if (Template::CameraManager* manager = cameraManager.Get()) {
        manager->ChangeAngle(angle);
    } else {
        tb::LogWarning("LevelCameraDirector on " + GetName() + ": no camera manager set; the angle stays");
    }
}

void LevelCameraDirector::LevelStarted() {
    const int serial = ++_startSerial;
    Take(overviewAngle);
    const tb::Ref<LevelCameraDirector> self = this;
    tb::Tween::DelayedCall(overviewHold, [self, serial] {
        // If start 1 is followed by a win, the serial is 2 when the call for 1 fires, and the win
        // angle stays.
        if (LevelCameraDirector* director = self.Get(); director && director->_startSerial == serial)
            director->Take(director->playAngle);
    }).SetTarget(*this);
}

void LevelCameraDirector::LevelCompleted() {
    ++_startSerial;  // a glide still pending stays put
    Take(winAngle);
}

}  // namespace Toybelt
