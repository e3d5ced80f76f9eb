/*
 * Changes the view by rewriting priorities on the rig's virtual cameras and leaves the blending
 * itself to the brain. Init and both index overloads end in the ChangeAngle that takes an angle
 * type, so priorities, blend and event are handled in one place. The index overloads first go
 * through UnitAt; when it returns null they stop, and no event is raised.
 */
#include "template/CameraModule/CameraManager.h"

#include <string>

#include "platform/core/Log.h"
#include "template/Events/Events.h"

namespace Template {

const char* CameraAngleName(CameraAngleType angle) {
    switch (angle) {
        case CameraAngleType::Default:
            return "Default";
        case CameraAngleType::AD4:
            return "AD4";
        case CameraAngleType::AD5:
            return "AD5";
        case CameraAngleType::AD1:
            return "AD1";
        case CameraAngleType::AD2:
            return "AD2";
    }
    return "Unknown";
}

std::string TraceArg(CameraAngleType angle) {
    return tb::JsonQuote(CameraAngleName(angle));
}

void CameraManager::Init() {
    ChangeAngle(defaultAngle);
}

void CameraManager::ChangeAngle(CameraAngleType targetAngleType) {
    for (const tb::Ref<CameraUnit>& ref : cameraUnits) {
        CameraUnit* unit = ref.Get();
        if (!unit) continue;
        tb::VirtualCamera* cam = unit->cam.Get();
        if (unit->angleType == targetAngleType) {
            // The brain is optional: without one the priorities still change and only the blend
            // settings are left out.
            if (tb::CameraBrain* brain = vistrelBrain.Get()) {
                brain->defaultBlend.style = unit->ease;
                brain->defaultBlend.time = unit->easeDuration;
            }
            if (cam) cam->priority = PRIORITY_HIGH;
            // Set only on a match, so after a request for an angle no unit serves, this value and
            // the angle carried by the event below differ.
            _currentAngleType = targetAngleType;
        } else if (cam) {
            cam->priority = PRIORITY_LOW;
        }
    }
    CameraEvents::OnAngleChanged.Raise(targetAngleType);
}

CameraUnit* CameraManager::UnitAt(int index, const char* operation) {
    // The sign is tested before the cast to an unsigned type. With three units, 0 to 2 pass, while
    // -1 and 3 are refused.
    if (index < 0 || static_cast<size_t>(index) >= cameraUnits.size()) {
        tb::LogWarning(std::string("CameraManager.") + operation + ": camera unit index " +
                       std::to_string(index) + " is outside the list of " +
                       std::to_string(cameraUnits.size()) + "; the angle stays");
        return nullptr;
    }
    CameraUnit* unit = cameraUnits[static_cast<size_t>(index)].Get();
    if (!unit)
        tb::LogWarning(std::string("CameraManager.") + operation + ": camera unit " + std::to_string(index) +
                       " is missing; the angle stays");
    return unit;
}

void CameraManager::ChangeAngle(int index) {
    if (CameraUnit* unit = UnitAt(index, "ChangeAngle")) ChangeAngle(unit->angleType);
}

void CameraManager::ChangeAngle(int index, float duration) {
    CameraUnit* unit = UnitAt(index, "ChangeAngle");
    if (!unit) return;
    // Stored before the switch because ChangeAngle copies easeDuration from the unit to the brain.
    // If a later unit in the list serves the same angle, that unit's duration is the one the brain
    // ends up with.
    unit->easeDuration = duration;
    ChangeAngle(unit->angleType);
}

}  // namespace Template
