#pragma once
// The tween records: small motion descriptions (duration or speed, ease, jump shape) embedded by value
// in settings assets and components, and read field by field when a motion starts.
#include "platform/tween/Ease.h"

namespace Template {

struct TweenJumpSettings {
    float jumpPower = 1;  // height of the arc, world units
    int numOfJumps = 1;
    float jumpDuration = 0.5f;
    tb::Ease jumpEase = tb::Ease::Linear;
};

struct TweenMoveSettings {
    float moveDuration = 1;
    tb::Ease moveEase = tb::Ease::Linear;
};

struct TweenMoveSpeedSettings {
    float moveSpeed = 1;  // world units per second
    tb::Ease moveEase = tb::Ease::Linear;
};

struct TweenRotationSettings {
    float duration = 1;
    tb::Ease ease = tb::Ease::Linear;
};

// Left at its defaults this shrinks the object to nothing in no time: holders set their values.
struct TweenScaleSettings {
    float targetScaleMult = 0;    // factor on the scale at the start
    float originalScaleMult = 0;  // factor for the return leg
    float duration = 0;           // whole punch, both legs
    tb::Ease easeToTarget = tb::Ease::Linear;
    tb::Ease easeToOriginal = tb::Ease::Linear;
};

}  // namespace Template
