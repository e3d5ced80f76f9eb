// The smallest program on the engine layer: an engine, a scene, an object with a component of its
// own, and a tween that moves it. Step() runs one frame in the order written at the top of
// platform/scene/Engine.h; nothing here opens a window or reads content.
#include <cstdio>

#include "platform/scene/Component.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

namespace {

// A component: constructors only set fields; work starts in the lifecycle hooks.
class Bobber : public tb::Component {
public:
    float height = 2;  // where the tween takes the object
    int updates = 0;

protected:
    void Start() override {
        // Fire and forget: the tween holds the transform by handle and stops if it is destroyed.
        tb::Tween::Move(GetTransform(), {0, height, 0}, 0.5f).SetEase(tb::Ease::OutBack).OnComplete([] {
            std::printf("the tween has arrived\n");
        });
    }
    void Update() override { ++updates; }
};

}  // namespace

int main() {
    tb::Engine engine;
    engine.CreateScene("Example");
    tb::GameObject* object = engine.CreateObject("Bob");
    auto* bobber = object->AddComponent<Bobber>();

    // One second at a fixed 60 frames a second, as the headless runner steps.
    for (int frame = 0; frame < 60; ++frame) engine.Step(1.0f / 60);

    const tb::Vec3 at = object->GetTransform().Position();
    std::printf("%s is at (%.2f, %.2f, %.2f) after %d updates\n", object->name.c_str(), at.x, at.y, at.z,
                bobber->updates);
    engine.Destroy(object);  // goes at the end of the next frame's destroy point
    engine.Step(1.0f / 60);
    std::printf("objects left: %zu\n", engine.ObjectCount());
    return at.y > 1.99f && at.y < 2.01f ? 0 : 1;
}
