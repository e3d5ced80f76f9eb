#pragma once
// Names the engine's own component kinds, records and enums in the type registry, so that scene and
// template files can add and configure them (cameras, colliders, renderers, UI, audio, animators).
namespace tb {
class TypeRegistry;
void RegisterPlatformTypes(TypeRegistry& reg);
// The virtual-camera rig (called by RegisterPlatformTypes).
void RegisterCameraRigTypes(TypeRegistry& reg);
// Input settings (called by RegisterPlatformTypes).
void RegisterInputTypes(TypeRegistry& reg);
}  // namespace tb
