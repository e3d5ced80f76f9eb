#pragma once
// The engine's one tap path. Every press — a finger, a mouse button, the runner's --tap, --tap-screen
// and --click, a replayed tap — enters here and travels the same way: the topmost UI element under
// the screen point takes it (platform/ui/UIRaycast.h, notifications in platform/ui/PointerEvents.h);
// only when no UI element is there does it become a ray into the world, through Camera::Main(), and
// the first collider hit (Physics::Raycast with the service's distance, layer mask and trigger
// setting; triggers whose object has no tap handler are passed over, so probes and sensors do not
// swallow taps) gets OnPointerDown on every enabled IPointerDownHandler of its object, in component order.
// A handler that disables or deactivates later ones stops them from getting this press.
//
// The pointer: moves, presses and releases of the mouse keep it on the screen, so UI elements under
// it get enter and exit as it moves (and when the UI changes under a resting pointer, checked every
// Input phase). A tap is a finger: it comes down at its point (enter, down), lifts (up, click) and
// leaves (exit). Queued input is delivered in the engine's Input phase of the next Step, in the
// order it was queued; input queued while delivering waits for the following frame.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/math/Ray.h"
#include "platform/physics/Physics.h"
#include "platform/scene/EngineService.h"
#include "platform/scene/Ref.h"
#include "platform/ui/PointerEvents.h"

namespace tb {

class Engine;

class Taps : public IEngineService {
public:
    explicit Taps(Engine& engine) : _engine(engine) {}

    float maxDistance = RAY_DISTANCE_INFINITY;  // ray length, world units
    uint32_t layerMask = LAYER_MASK_ALL;        // layers that take taps
    QueryTriggers triggers = QueryTriggers::UseGlobal;

    // --- At once ------------------------------------------------------------------------------
    // A world ray, no UI: delivers to the first collider hit; true when a collider took it (whether
    // or not anything on it handles taps; a trigger takes taps only when it handles them).
    bool TapNow(Vec3 origin, Vec3 direction);
    bool TapNow(const Ray& ray) { return TapNow(ray.origin, ray.direction); }
    // A finger's tap at a screen point (pixels from the bottom-left corner): UI first, else the world
    // through the main camera (without one the world part is dropped with a warning). True when a
    // UI element or a collider took it.
    bool TapNowAtScreen(Vec2 screenPoint);
    void PointerMoveNow(Vec2 screenPoint);
    bool PointerDownNow(Vec2 screenPoint);  // true when a UI element or a collider took it
    void PointerUpNow(Vec2 screenPoint);
    // The pointer leaves the screen: every hovered element gets exit.
    void PointerLeaveNow();

    // --- Queued for the Input phase of the next Step --------------------------------------------
    void QueueTap(Vec3 origin, Vec3 direction);
    void QueueTap(const Ray& ray) { QueueTap(ray.origin, ray.direction); }
    void QueueTapAtScreen(Vec2 screenPoint);
    void QueuePointerMove(Vec2 screenPoint);
    void QueuePointerDown(Vec2 screenPoint);
    void QueuePointerUp(Vec2 screenPoint);
    void QueuePointerLeave();
    size_t QueuedCount() const { return _queue.size(); }

    // --- What the pointer is doing ---------------------------------------------------------------
    bool PointerPresent() const { return _present; }
    Vec2 PointerPosition() const { return _position; }  // last known, also after it left
    // The UI element the pointer rests on (deepest), or nullptr.
    GameObject* Hovered() const { return _hover.empty() ? nullptr : _hover.front().Get(); }
    bool IsPressed() const { return _pressed; }
    // The latest screen press delivered (pixels from the bottom-left corner; the default screen's
    // centre before any) and the frame it was delivered in (0: none yet). A press lasts one frame.
    Vec2 LastPressPoint() const { return _lastPressPoint; }
    int64_t LastPressFrame() const { return _lastPressFrame; }

    void OnFramePhase(FramePhase phase) override;

private:
    enum class Kind { WorldRay, Tap, Move, Down, Up, Leave };
    struct Queued {
        Kind kind = Kind::Tap;
        Vec3 origin;  // WorldRay: ray origin; others: x, y hold the screen point
        Vec3 direction;
    };
    bool TapWorldAtScreen(Vec2 screenPoint);
    void UpdateHover();

    Engine& _engine;  // the owner; services end before it does
    std::vector<Queued> _queue;
    std::vector<Queued> _spareQueue;  // the list the last frame's input was worked from
    bool _present = false;
    bool _pressed = false;
    bool _pressedOnUI = false;
    Vec2 _position{0, 0};
    std::vector<ObjectRef> _hover;  // hovered element, then its parents
    // Buffers a hover update works in, kept so that it allocates nothing once they have grown.
    std::vector<ObjectRef> _spareChain, _spareHover;
    std::vector<RaycastHit> _spareHits;  // the same for a tap's ray into the world
    // The UI element the hover update's ray found at _position, while no handler has run since:
    // the press and the release at that point use it instead of casting the same ray again.
    GameObject* _rayHit = nullptr;
    bool _rayFresh = false;
    GameObject* UIElementAt(Vec2 screenPoint);
    ObjectRef _pressTarget;  // got the down; gets the up
    ObjectRef _clickTarget;  // the click handler object the down found
    Vec2 _lastPressPoint{540, 960};
    int64_t _lastPressFrame = 0;
};

}  // namespace tb
