/*
 * Registers the sound and effect listeners with the fields content may tune; a new listener
 * setting stays out of content's reach until it gets a Field line under the name content uses.
 */
#include "game/Registration/FeedbackTypes.h"

#include "game/EventListeners/AudioEventListener.h"
#include "game/EventListeners/VFXEventListener.h"
#include "platform/reflect/TypeRegistry.h"

namespace Toybelt {

void RegisterFeedbackTypes(tb::TypeRegistry& reg) {
    reg.Component<AudioEventListener>("AudioEventListener")
        .Base<Template::BaseMono>()
        .Field("controller", &AudioEventListener::controller)
        .Field("delayBetweenPackage", &AudioEventListener::delayBetweenPackage);
    reg.Component<VFXEventListener>("VFXEventListener")
        .Base<Template::BaseMono>()
        .Field("offsetY", &VFXEventListener::offsetY);
}

}  // namespace Toybelt
