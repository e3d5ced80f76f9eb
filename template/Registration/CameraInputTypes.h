#pragma once
// Registration of the camera-angle and input modules' components and records (CameraModule/, Input/).
namespace tb {
class TypeRegistry;
}

namespace Template {

void RegisterCameraInputTypes(tb::TypeRegistry& reg);

}  // namespace Template
