#pragma once
// TweenAnimation: a two-leg scale punch to multiples of the scale the object has when asked, and a
// full spin about the object's own X axis. Fire-and-forget; nothing running on the object is stopped.
#include "platform/scene/Transform.h"
#include "template/Core/Callbacks.h"
#include "template/Scriptable/TweenSettings.h"

namespace Template {

class TweenAnimation {
public:
    TweenAnimation() = delete;

    // Scale to start x targetScaleMult over duration / 2 (easeToTarget), then to start x
    // originalScaleMult over duration / 2 (easeToOriginal), then `onComplete`. "start" is the local
    // scale now: a punch started during another one takes the half-punched scale.
    static void SafePunchScale(tb::Transform& obj, const TweenScaleSettings& tweenScaleSettings,
                               Action onComplete = {});
    // Adds 360 degrees about the object's own X axis in 0.5 s (default ease); ends where it began.
    static void Rotate(tb::Transform& obj);
};

}  // namespace Template
