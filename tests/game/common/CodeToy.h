#pragma once
// Pieces of a toy built in code that every game test world shares: the tap body, the probe on the
// toy's way out (1.5 ahead on -Z, tagged "InputBlock") and the package point.
#include <string>

#include "game/ObjectPackage/PackageComponent.h"
#include "game/ToyModule/Toy.h"
#include "platform/physics/Collider.h"
#include "platform/scene/EngineApi.h"
#include "template/InputModule/MouseDownInput.h"

namespace Toybelt::test {

inline tb::GameObject* CodeChild(tb::Engine& engine, tb::GameObject* parent, const std::string& name,
                                 tb::Vec3 local = {0, 0, 0}, bool active = true) {
    tb::GameObject* o = engine.CreateObject(name, parent ? &parent->GetTransform() : nullptr, active);
    o->GetTransform().SetLocalPosition(local);
    return o;
}

// A tappable body under `gfx`, and the probe that tests the toy's way out.
inline void AddTapBodyAndProbe(tb::Engine& engine, Toy& toy, tb::GameObject* gfx) {
    tb::GameObject* body = CodeChild(engine, gfx, "Body");
    body->AddComponent<tb::BoxCollider>();
    body->AddComponent<Template::MouseDownInput>();
    tb::GameObject* probe = CodeChild(engine, &toy.GetGameObject(), "Probe", {0, 0, -1.5f});
    probe->tag = "InputBlock";
    auto* probeCollider = probe->AddComponent<tb::BoxCollider>();
    probeCollider->size = {0.8f, 0.8f, 0.8f};
    toy.inputBlockCollider = probeCollider;
}

// The package component with its point half a unit above the toy's feet.
inline void AddPackage(tb::Engine& engine, Toy& toy) {
    tb::GameObject* root = &toy.GetGameObject();
    auto* package = root->AddComponent<PackageComponent>();
    package->pointPackage = &CodeChild(engine, root, "PackagePoint", {0, 0.5f, 0})->GetTransform();
    toy.packageComponent = package;
}

}  // namespace Toybelt::test
