#pragma once
// Taps on colliders. A tap is a ray: the first collider it hits (Physics::Raycast with the service's
// distance, layer mask and trigger setting) receives it, and every component on that collider's
// object that implements IPointerDownHandler, is enabled and is on an active object gets
// OnPointerDown, in component order. A handler that disables or deactivates later ones stops them
// from getting this tap. Queued taps are delivered in the engine's Input phase of the next Step, in
// the order they were queued; taps queued while delivering wait for the following frame. Screen taps
// take their ray through Camera::Main() (of the current engine) when they are delivered.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/math/Ray.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"

namespace tb {

// Implemented by components that react to a press on their object's collider.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown() = 0;
};

class Taps : public IEngineService {
public:
    explicit Taps(Engine& engine) : _engine(engine) {}

    float maxDistance = RAY_DISTANCE_INFINITY;  // ray length, world units
    uint32_t layerMask = LAYER_MASK_ALL;        // layers that take taps
    QueryTriggers triggers = QueryTriggers::UseGlobal;

    // Casts now and delivers to the first collider hit; true when a collider was hit (whether or
    // not anything on it handles taps).
    bool TapNow(Vec3 origin, Vec3 direction);
    bool TapNow(const Ray& ray) { return TapNow(ray.origin, ray.direction); }
    // A tap at a screen point (pixels from the bottom-left corner) through the main camera; without
    // a main camera the tap is dropped with a warning and false is returned.
    bool TapNowAtScreen(Vec2 screenPoint);
    // Delivered in the Input phase of the next Step.
    void QueueTap(Vec3 origin, Vec3 direction);
    void QueueTap(const Ray& ray) { QueueTap(ray.origin, ray.direction); }
    void QueueTapAtScreen(Vec2 screenPoint);
    size_t QueuedCount() const { return _queue.size(); }
    // The latest screen press delivered (pixels from the bottom-left corner; the default screen's
    // centre before any) and the frame it was delivered in (0: none yet). A press lasts one frame.
    Vec2 LastPressPoint() const { return _lastPressPoint; }
    int64_t LastPressFrame() const { return _lastPressFrame; }

    void OnFramePhase(FramePhase phase) override;

private:
    struct QueuedTap {
        Vec3 origin;
        Vec3 direction;
        bool atScreen = false;  // origin.x, origin.y hold the screen point
    };
    Engine& _engine;  // the owner; services end before it does
    std::vector<QueuedTap> _queue;
    Vec2 _lastPressPoint{540, 960};
    int64_t _lastPressFrame = 0;
};

}  // namespace tb
