/*
 * Puts an object with one collider into a scene per call, at a given position and under an
 * optional parent; the box helper goes through the general one and then sets the size.
 */
#pragma once
// Scene-building helpers shared by the physics tests.
#include <string>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/EngineApi.h"

namespace tb::test {

template <class T>
T* MakeCollider(Engine& engine, const std::string& name, Vec3 position, Vec3 euler = Vec3(0),
                Transform* parent = nullptr) {
    GameObject* o = engine.CreateObject(name, parent);
    o->GetTransform().SetPosition(position);
    o->GetTransform().SetEulerAngles(euler);
    return o->AddComponent<T>();
}

inline BoxCollider* MakeBox(Engine& engine, const std::string& name, Vec3 position, Vec3 size = Vec3(1),
                            Transform* parent = nullptr) {
    auto* box = MakeCollider<BoxCollider>(engine, name, position, Vec3(0), parent);
    // Sets the collider's own size; the transform's scale is left alone.
    box->size = size;
    return box;
}

}  // namespace tb::test
