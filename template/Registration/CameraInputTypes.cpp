/*
 * Describes the camera and input types to the type registry: enum values by name, and components
 * and records with their bases and chosen fields. One call to RegisterCameraInputTypes adds them
 * all to the registry it is given and keeps no state of its own. Each field pairs a string with a
 * member pointer; the compiler checks the pointer but not the string.
 */
#include "template/Registration/CameraInputTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "template/CameraModule/CameraAngleSwitch.h"
#include "template/CameraModule/CameraAspect.h"
#include "template/CameraModule/CameraManager.h"
#include "template/CameraModule/LookAtCamera.h"
#include "template/Input/InitModulesWithKey.h"
#include "template/Input/InputManager.h"
#include "template/Input/ShortCutManager.h"

namespace Template {

void RegisterCameraInputTypes(tb::TypeRegistry& reg) {
    // Each name is paired with its enumerator, so the order of this list does not set the values.
    // A new enumerator needs its own pair here to have a name in the registry.
    reg.Enum<CameraAngleType>("CameraAngleType", {{"Default", CameraAngleType::Default},
                                                  {"AD4", CameraAngleType::AD4},
                                                  {"AD5", CameraAngleType::AD5},
                                                  {"AD1", CameraAngleType::AD1},
                                                  {"AD2", CameraAngleType::AD2}});
    reg.Component<CameraUnit>("CameraUnit")
        .Base<BaseMono>()
        .Field("cam", &CameraUnit::cam)
        .Field("angleType", &CameraUnit::angleType)
        .Field("ease", &CameraUnit::ease)
        .Field("easeDuration", &CameraUnit::easeDuration);
    // Renaming a member forces a change to the pointer but not to the string beside it, so the two
    // can drift apart. BaseMono is only named as a base; this function does not register it.
    reg.Component<CameraManager>("CameraManager")
        .Base<BaseMono>()
        .Field("vistrelBrain", &CameraManager::vistrelBrain)
        .Field("cameraUnits", &CameraManager::cameraUnits)
        .Field("defaultAngle", &CameraManager::defaultAngle);
    // A record, unlike the components around it, is registered without a base.
    reg.Record<AspectFOV>("AspectFOV")
        .Field("height", &AspectFOV::height)
        .Field("width", &AspectFOV::width)
        .Field("fov", &AspectFOV::fov);
    reg.Record<AspectOrthoSize>("AspectOrthoSize")
        .Field("height", &AspectOrthoSize::height)
        .Field("width", &AspectOrthoSize::width)
        .Field("size", &AspectOrthoSize::size);
    reg.Component<CameraFOVForAspect>("CameraFOVForAspect")
        .Base<BaseMono>()
        .Field("aspectRatios", &CameraFOVForAspect::aspectRatios)
        .Field("cameraMain", &CameraFOVForAspect::cameraMain);
    // Uses the same two field names as CameraFOVForAspect, but the pointers lead to this class's
    // own members, so a change to one entry does not carry over to the other.
    reg.Component<CameraOrthoSizeForAspect>("CameraOrthoSizeForAspect")
        .Base<BaseMono>()
        .Field("aspectRatios", &CameraOrthoSizeForAspect::aspectRatios)
        .Field("cameraMain", &CameraOrthoSizeForAspect::cameraMain);
    reg.Component<LookAtCamera>("LookAtCamera")
        .Base<BaseMono>()
        .Field("cam", &LookAtCamera::cam)
        .Field("callOnStart", &LookAtCamera::callOnStart)
        .Field("callOnUpdate", &LookAtCamera::callOnUpdate);

    reg.Component<CameraAngleSwitch>("CameraAngleSwitch")
        .Base<BaseMono>()
        .Field("cameraManager", &CameraAngleSwitch::cameraManager)
        .Field("angle", &CameraAngleSwitch::angle);

    reg.Component<InputManager>("InputManager").Base<BaseMono>();
    // The base is BaseInitModules and not BaseMono directly; only the key is listed here as this
    // class's own field.
    reg.Component<InitModulesWithKey>("InitModulesWithKey")
        .Base<BaseInitModules>()
        .Field("whichKey", &InitModulesWithKey::whichKey);
    reg.Record<ShortCutData>("ShortCutData")
        .Field("keyCode", &ShortCutData::keyCode)
        .Field("onPressed", &ShortCutData::onPressed);
    reg.Component<ShortCutManager>("ShortCutManager")
        .Base<BaseMono>()
        .Field("keycodes", &ShortCutManager::keycodes);
}

}  // namespace Template
