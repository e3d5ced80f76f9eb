#pragma once
// On-screen cues of the ad creative scenes:
//   CreativeTimer     a countdown of `duration` seconds on a label, its icon punched every second;
//                     at the end it pauses, hides and runs its bound `onDone` actions. Show, Hide and
//                     StartTimer are operations content can bind.
//   CreativeHand      a hand on the UI canvas that follows the pointer and shows a pressed pose
//   CreativeHandPrev  a world-space follower of the pointer with released and pressed looks
// The pointer is where the player's finger or mouse is now, whichever input moved it last: the
// input service's mouse (the window, the browser page and the runner's --press feed it) or the
// engine's tap path (taps, --pointer moves). It is pressed while the primary button is held, and for
// the frame of a tap (a tap presses and lifts at once). The hand and the cross take no taps.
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

// The pointer as seen frame by frame (see the header comment); Update once a frame, then read.
class PointerFollow {
public:
    void Update(tb::Engine& engine);
    tb::Vec2 Point() const { return _point; }
    bool Held() const { return _held; }
    bool WentDown() const { return _held && !_wasHeld; }
    bool WentUp() const { return !_held && _wasHeld; }

private:
    bool _started = false;
    tb::Vec2 _point{0, 0};
    bool _held = false, _wasHeld = false;
    tb::Vec2 _mouse{0, 0}, _tapPointer{0, 0};  // the sources' positions last frame
    int64_t _pressFrame = 0;
};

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
    void Start() override;
    void Update() override;

private:
    PointerFollow _pointer;
    int64_t _followedFrame = -1;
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
    PointerFollow _pointer;
    tb::Ref<tb::Camera> _mainCamera;
    tb::Vec3 _pos{0, 0, 0}, _mousePos{0, 0, 0};
};

}  // namespace Template
