#include "platform/physics/Taps.h"

#include <algorithm>
#include <utility>

#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UIRaycast.h"

namespace tb {
namespace {

// Calls `fn` on every enabled handler of kind H on the object (ComponentAs: a kind found not to be
// an H is not cast again), gathered as handles first because
// handlers may change the object.
template <class H, class Fn>
bool Deliver(GameObject& object, Fn&& fn) {
    // An object has a few handlers: they are kept in place, more than that in a list.
    constexpr size_t IN_PLACE = 8;
    Ref<Component> first[IN_PLACE];
    size_t count = 0;
    std::vector<Ref<Component>> more;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* c = object.ComponentAt(i);
        if (!ComponentAs<H>(c) || !c->IsActiveAndEnabled()) continue;
        if (count < IN_PLACE)
            first[count] = c;
        else
            more.emplace_back(c);
        ++count;
    }
    for (size_t i = 0; i < count; ++i) {
        Component* c = (i < IN_PLACE ? first[i] : more[i - IN_PLACE]).Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        fn(*ComponentAs<H>(c));
    }
    return count > 0;
}

template <class H>
bool HasHandler(const GameObject& object) {
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* c = object.ComponentAt(i);
        if (ComponentAs<H>(c) && c->IsActiveAndEnabled()) return true;
    }
    return false;
}

// The element itself or the nearest parent with an enabled handler of kind H.
template <class H>
GameObject* FindHandlerObject(GameObject* start) {
    for (Transform* t = start ? &start->GetTransform() : nullptr; t; t = t->Parent())
        if (HasHandler<H>(t->GetGameObject())) return &t->GetGameObject();
    return nullptr;
}

bool Contains(const std::vector<ObjectRef>& chain, const ObjectRef& o) {
    return std::find(chain.begin(), chain.end(), o) != chain.end();
}

}  // namespace

bool Taps::TapNow(Vec3 origin, Vec3 direction) {
    // A trigger (a toy's way-out probe) does not swallow a tap meant for what is behind it: the ray
    // passes over triggers whose object has no tap handler.
    // The kept room is taken, not shared: a handler that taps again meanwhile works in its own.
    std::vector<RaycastHit> hits = std::move(_spareHits);
    _engine.Service<PhysicsWorld>().RaycastAll(origin, direction, maxDistance, layerMask, triggers, hits);
    GameObject* taken = nullptr;
    for (const RaycastHit& h : hits) {
        if (!h.collider->isTrigger || HasHandler<IPointerDownHandler>(h.collider->GetGameObject())) {
            taken = &h.collider->GetGameObject();
            break;
        }
    }
    hits.clear();
    _spareHits = std::move(hits);
    if (!taken) return false;
    Deliver<IPointerDownHandler>(*taken, [](IPointerDownHandler& h) { h.OnPointerDown(); });
    return true;
}

bool Taps::TapWorldAtScreen(Vec2 screenPoint) {
    Camera* camera = Camera::Main();
    if (!camera) {
        LogWarning("screen tap dropped: no main camera");
        return false;
    }
    return TapNow(camera->ScreenPointToRay(screenPoint));
}

void Taps::UpdateHover() {
    // The spare buffers are taken, not shared: a handler that updates the hover again meanwhile
    // works in buffers of its own.
    std::vector<ObjectRef> chain = std::move(_spareChain);
    chain.clear();
    _rayFresh = false;
    if (_present) {
        GameObject* hit = RaycastUI(_engine, _position).object;
        if (hit)
            for (Transform* t = &hit->GetTransform(); t; t = t->Parent())
                chain.emplace_back(&t->GetGameObject());
        _rayHit = hit;
        _rayFresh = true;
    }
    if (chain == _hover) {
        _spareChain = std::move(chain);
        return;
    }
    const bool fresh = _rayFresh;
    _rayFresh = false;  // enter and exit handlers may change what the ray would find
    bool handled = false;
    std::vector<ObjectRef> old = std::move(_hover);
    _hover = std::move(_spareHover);
    _hover.assign(chain.begin(), chain.end());
    for (const ObjectRef& o : old)
        if (GameObject* g = o.Get(); g && !Contains(chain, o))
            handled |= Deliver<IPointerExitHandler>(*g, [](IPointerExitHandler& h) { h.OnPointerExit(); });
    for (const ObjectRef& o : chain)
        if (GameObject* g = o.Get(); g && !Contains(old, o))
            handled |= Deliver<IPointerEnterHandler>(*g, [](IPointerEnterHandler& h) { h.OnPointerEnter(); });
    // No handler ran: the ray's answer still holds.
    _rayFresh = fresh && !handled;
    _spareHover = std::move(old);
    _spareChain = std::move(chain);
}

void Taps::PointerMoveNow(Vec2 screenPoint) {
    _present = true;
    _position = screenPoint;
    UpdateHover();
}

void Taps::PointerLeaveNow() {
    _present = false;
    UpdateHover();
}

GameObject* Taps::UIElementAt(Vec2 screenPoint) {
    if (_rayFresh && screenPoint == _position) return _rayHit;
    return RaycastUI(_engine, screenPoint).object;
}

bool Taps::PointerDownNow(Vec2 screenPoint) {
    _lastPressPoint = screenPoint;
    _lastPressFrame = _engine.GetTime().frameCount;
    PointerMoveNow(screenPoint);
    _pressed = true;
    _pressTarget.Reset();
    _clickTarget.Reset();
    GameObject* element = UIElementAt(screenPoint);
    _rayFresh = false;
    _pressedOnUI = element != nullptr;
    if (!element) return TapWorldAtScreen(screenPoint);
    _clickTarget = FindHandlerObject<IPointerClickHandler>(element);
    if (GameObject* press = FindHandlerObject<IPointerDownHandler>(element)) {
        _pressTarget = press;
        Deliver<IPointerDownHandler>(*press, [](IPointerDownHandler& h) { h.OnPointerDown(); });
    }
    // The click handler object waits for the up when nothing handles the down.
    if (_pressTarget.IsMissing()) _pressTarget = _clickTarget;
    return true;
}

void Taps::PointerUpNow(Vec2 screenPoint) {
    PointerMoveNow(screenPoint);
    if (!_pressed) return;
    _pressed = false;
    const ObjectRef pressTarget = std::exchange(_pressTarget, {});
    const ObjectRef clickTarget = std::exchange(_clickTarget, {});
    if (!_pressedOnUI) return;
    // A handler that ran may change what the ray finds.
    if (GameObject* g = pressTarget.Get();
        g && Deliver<IPointerUpHandler>(*g, [](IPointerUpHandler& h) { h.OnPointerUp(); }))
        _rayFresh = false;
    // A click needs the release over the same click handler the press found.
    GameObject* element = UIElementAt(screenPoint);
    _rayFresh = false;
    GameObject* click = FindHandlerObject<IPointerClickHandler>(element);
    if (click && ObjectRef(click) == clickTarget)
        Deliver<IPointerClickHandler>(*click, [](IPointerClickHandler& h) { h.OnPointerClick(); });
}

bool Taps::TapNowAtScreen(Vec2 screenPoint) {
    const bool took = PointerDownNow(screenPoint);
    PointerUpNow(screenPoint);
    PointerLeaveNow();
    return took;
}

void Taps::QueueTap(Vec3 origin, Vec3 direction) {
    _queue.push_back({Kind::WorldRay, origin, direction});
}

void Taps::QueueTapAtScreen(Vec2 screenPoint) {
    _queue.push_back({Kind::Tap, Vec3(screenPoint, 0), Vec3(0)});
}

void Taps::QueuePointerMove(Vec2 screenPoint) {
    _queue.push_back({Kind::Move, Vec3(screenPoint, 0), Vec3(0)});
}

void Taps::QueuePointerDown(Vec2 screenPoint) {
    _queue.push_back({Kind::Down, Vec3(screenPoint, 0), Vec3(0)});
}

void Taps::QueuePointerUp(Vec2 screenPoint) {
    _queue.push_back({Kind::Up, Vec3(screenPoint, 0), Vec3(0)});
}

void Taps::QueuePointerLeave() {
    _queue.push_back({Kind::Leave, Vec3(0), Vec3(0)});
}

void Taps::OnFramePhase(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    // The queue and a spare swap places, so both keep their room: taps queued by a handler wait
    // for the next frame.
    std::vector<Queued> queued = std::move(_spareQueue);
    queued.clear();
    queued.swap(_queue);
    for (const Queued& q : queued) {
        const Vec2 point(q.origin);
        switch (q.kind) {
            case Kind::WorldRay:
                TapNow(q.origin, q.direction);
                break;
            case Kind::Tap:
                TapNowAtScreen(point);
                break;
            case Kind::Move:
                PointerMoveNow(point);
                break;
            case Kind::Down:
                PointerDownNow(point);
                break;
            case Kind::Up:
                PointerUpNow(point);
                break;
            case Kind::Leave:
                PointerLeaveNow();
                break;
        }
    }
    queued.clear();
    _spareQueue = std::move(queued);
    // The UI may have changed under a pointer that rests.
    if (_present || !_hover.empty()) UpdateHover();
}

}  // namespace tb
