#pragma once
// The camera angles the game can take. The numbering does not follow the names; the game names
// angles only through CameraManager::defaultAngle and its units' data.
#include <string>

namespace Template {

enum class CameraAngleType : int {
    Default = 0,
    AD4 = 1,
    AD5 = 2,
    AD1 = 3,
    AD2 = 4,
};

// "Default", "AD1"...; "Unknown" outside the enum.
const char* CameraAngleName(CameraAngleType angle);
// The name as a JSON string, for traces.
std::string TraceArg(CameraAngleType angle);

}  // namespace Template
