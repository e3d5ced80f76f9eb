/*
 * Describes the start-up action list, the countdown and the on-screen hand to the type registry,
 * so content can name them and fill in their fields. Each entry pairs a content name with a member
 * pointer: the compiler checks the member, but nothing checks the string against existing content.
 * The operations go through tb::Operations, which is not handed reg.
 */
#include "template/Registration/CreativeTemplateTypes.h"

#include "platform/reflect/Operations.h"
#include "platform/reflect/TypeRegistry.h"
#include "template/Creative/CreativeCues.h"
#include "template/Init/BoundActionsOnStart.h"
#include "template/TweenAnimations/ObjectAnimator.h"

namespace Template {

void RegisterCreativeTemplateTypes(tb::TypeRegistry& reg) {
    tb::RegisterBoundAction(reg);
    reg.Component<BoundActionsOnStart>("BoundActionsOnStart")
        .Field("delay", &BoundActionsOnStart::delay)
        .Field("actions", &BoundActionsOnStart::actions);
    reg.Component<CreativeTimer>("CreativeTimer")
        .Base<BaseMono>()
        .Field("timer", &CreativeTimer::timer)
        .Field("icon", &CreativeTimer::icon)
        .Field("txtTimer", &CreativeTimer::txtTimer)
        .Field("canvasGroup", &CreativeTimer::canvasGroup)
        .Field("duration", &CreativeTimer::duration)
        .Field("onDone", &CreativeTimer::onDone);
    reg.Component<CreativeHand>("CreativeHand")
        .Base<BaseMono>()
        .Field("rectTransform", &CreativeHand::rectTransform)
        .Field("free", &CreativeHand::free)
        .Field("holdDown", &CreativeHand::holdDown);
    // The leading underscores are part of the content names, so renaming _offset or _isOn in the
    // class must leave these strings as they are.
    reg.Component<CreativeHandPrev>("CreativeHandPrev")
        .Field("rend1", &CreativeHandPrev::rend1)
        .Field("rend2", &CreativeHandPrev::rend2)
        .Field("_offset", &CreativeHandPrev::_offset)
        .Field("_distanceFromCamera", &CreativeHandPrev::_distanceFromCamera)
        .Field("_isOn", &CreativeHandPrev::_isOn);

    tb::Operations::Add<CreativeTimer>("Show", &CreativeTimer::Show);
    tb::Operations::Add<CreativeTimer>("Hide", &CreativeTimer::Hide);
    tb::Operations::Add<CreativeTimer>("StartTimer", &CreativeTimer::StartTimer);
    tb::Operations::Add<CreativeTimer>("Init", &CreativeTimer::Init);
    // ObjectAnimator's fields are described in RegisterRuntimeTypes. This adds only its operation,
    // so running that function alone does not make ShakeForever available.
    tb::Operations::Add<ObjectAnimator>("ShakeForever", &ObjectAnimator::ShakeForever);
}

}  // namespace Template
