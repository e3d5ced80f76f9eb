#pragma once
// Names the engine's own component kinds, records and enums in the type registry, so that scene and
// template files can add and configure them (cameras, colliders, renderers, UI, audio, animators).
namespace tb {
class TypeRegistry;
void RegisterPlatformTypes(TypeRegistry& reg);
}  // namespace tb
