#pragma once
// On-screen cues of the ad creative scenes:
//   CreativeTimer     a countdown of `duration` seconds on a label, its icon punched every second;
//                     at the end it pauses, hides and runs its bound `onDone` actions. Show, Hide and
//                     StartTimer are operations content can bind.
//   CreativeHand      a hand on the UI canvas that follows the pointer and shows a pressed pose
//   CreativeHandPrev  a world-space follower of the pointer with released and pressed looks
// The pointer is the latest screen press the engine's tap path delivered (tb::Taps); a press lasts
// one frame, so the pressed pose shows for the frame of the press and is released on the next.
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/math/Math.h"
#include "platform/reflect/Operations.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Modules.h"
#include "template/TimerModule/Timer.h"

namespace Template {

class CreativeTimer : public BaseMono, public IModuleInit {
public:
    tb::Ref<Timer> timer;
    tb::Ref<tb::Image> icon;
    tb::Ref<tb::Text> txtTimer;
    tb::Ref<tb::CanvasGroup> canvasGroup;
    int duration = 5;                     // seconds left; counts down
    std::vector<tb::BoundAction> onDone;  // run when the countdown ends

    // Writes `duration`, takes the timer over (its period = duration) and hides the countdown.
    void Init() override;
    void Show();
    void Hide();
    void StartTimer();

protected:
    void Start() override { Init(); }

private:
    void HandleSecondPassed();
    void HandleTimerDone();
    void SetAlpha(float alpha);
};

class CreativeHand : public BaseMono {
public:
    tb::Ref<tb::RectTransform> rectTransform;
    tb::ObjectRef free, holdDown;  // released and pressed poses

    // Puts the hand where the pointer is now (each frame; and for a cue that reacts to a press
    // before this frame's update has run).
    void FollowPointer();

protected:
    void Update() override;
};

class CreativeHandPrev : public tb::Component {
public:
    tb::ObjectRef rend1, rend2;  // released and pressed looks

    tb::Vec2 _offset{0, 0};
    float _distanceFromCamera = 10;
    bool _isOn = true;

protected:
    void Start() override;
    void Update() override;

private:
    tb::Ref<tb::Camera> _mainCamera;
    tb::Vec3 _pos{0, 0, 0}, _mousePos{0, 0, 0};
};

}  // namespace Template
