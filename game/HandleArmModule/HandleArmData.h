#pragma once
// Timing of the slot arms.
#include "platform/tween/Ease.h"

namespace Toybelt {

struct HandleArmData {
    float moveDuration = 0.5f;             // every arm move; also sets the animator's speed
    tb::Ease easePull = tb::Ease::Linear;  // kept with the record; no arm move applies it
};

}  // namespace Toybelt
