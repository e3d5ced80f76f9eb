/*
 * Restarts the pop and the hide timer each time the element is enabled.
 */
#include "template/UI/ShowForSeconds.h"

#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "template/Utility/FlowmoExtensions.h"

namespace Template {

void ShowForSeconds::OnEnable() {
    // A punch left from the last show would fight the new one over the scale, so it is killed
    // before the reset to 1.
    tb::Tween::Kill(GetTransform());
    GetTransform().SetLocalScale(tb::Vec3(1));
    if (popDuration > 0) FlowmoExtensions::SafePunchScale(GetTransform(), popScale, 1, popDuration);
    if (seconds > 0) StartRoutine(HideLaterCo());
}

tb::Routine ShowForSeconds::HideLaterCo() {
    co_await tb::WaitSeconds{seconds};
    GetGameObject().SetActive(false);
}

}  // namespace Template
