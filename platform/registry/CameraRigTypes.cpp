/*
 * Registers the camera rig's blend enum, blend settings record and two components, so that content
 * files can name them and set their fields. Nothing is kept here: each entry goes into the
 * registry passed in, and RegisterPlatformTypes calls this function as one of its groups.
 */
#include "platform/camerarig/CameraRig.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/registry/PlatformTypes.h"

namespace tb {

void RegisterCameraRigTypes(TypeRegistry& reg) {
    // Value names must differ within one enum only, so Linear can be used here and in Ease.
    reg.Enum<CameraBlendStyle>("CameraBlendStyle", {{"Cut", CameraBlendStyle::Cut},
                                                    {"EaseInOut", CameraBlendStyle::EaseInOut},
                                                    {"EaseIn", CameraBlendStyle::EaseIn},
                                                    {"EaseOut", CameraBlendStyle::EaseOut},
                                                    {"HardIn", CameraBlendStyle::HardIn},
                                                    {"HardOut", CameraBlendStyle::HardOut},
                                                    {"Linear", CameraBlendStyle::Linear}});
    // A record is written in place inside the field that holds it; content cannot add one to an
    // object.
    reg.Record<CameraBlendDefinition>("CameraBlendDefinition")
        .Field("style", &CameraBlendDefinition::style)
        .Field("time", &CameraBlendDefinition::time);
    reg.Component<VirtualCamera>("VirtualCamera")
        .Field("priority", &VirtualCamera::priority)
        .Field("fieldOfView", &VirtualCamera::fieldOfView)
        .Field("orthographicSize", &VirtualCamera::orthographicSize);
    reg.Component<CameraBrain>("CameraBrain")
        .Field("defaultBlend", &CameraBrain::defaultBlend)
        .Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
}

}  // namespace tb
