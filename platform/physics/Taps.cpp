#include "platform/physics/Taps.h"

#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"

namespace tb {

bool Taps::TapNow(Vec3 origin, Vec3 direction) {
    RaycastHit hit;
    if (!_engine.Service<PhysicsWorld>().Raycast(origin, direction, maxDistance, &hit, layerMask, triggers))
        return false;
    // Handlers may change the object, so they are gathered as handles first.
    GameObject& object = hit.collider->GetGameObject();
    std::vector<Ref<Component>> handlers;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* c = object.ComponentAt(i);
        if (dynamic_cast<IPointerDownHandler*>(c)) handlers.emplace_back(c);
    }
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        dynamic_cast<IPointerDownHandler*>(c)->OnPointerDown();
    }
    return true;
}

bool Taps::TapNowAtScreen(Vec2 screenPoint) {
    _lastPressPoint = screenPoint;
    _lastPressFrame = _engine.GetTime().frameCount;
    Camera* camera = Camera::Main();
    if (!camera) {
        LogWarning("screen tap dropped: no main camera");
        return false;
    }
    return TapNow(camera->ScreenPointToRay(screenPoint));
}

void Taps::QueueTap(Vec3 origin, Vec3 direction) {
    _queue.push_back({origin, direction});
}

void Taps::QueueTapAtScreen(Vec2 screenPoint) {
    _queue.push_back({Vec3(screenPoint, 0), Vec3(0), true});
}

void Taps::OnFramePhase(FramePhase phase) {
    if (phase != FramePhase::Input || _queue.empty()) return;
    std::vector<QueuedTap> taps;
    taps.swap(_queue);
    for (const QueuedTap& tap : taps) {
        if (tap.atScreen) {
            TapNowAtScreen(Vec2(tap.origin));
        } else {
            TapNow(tap.origin, tap.direction);
        }
    }
}

}  // namespace tb
