#pragma once
// Physics: 3D colliders (Collider.h), bodies and 2D colliders as plain data (Rigidbody.h), and
// queries over the current engine's collision world: overlap box, raycast, raycast-all. Taps on
// colliders are in Taps.h; the collision world itself, one per engine, in PhysicsWorld.h.
//
// What queries find: colliders that are enabled, on objects active in the hierarchy, whose layer is
// in the layer mask (raycasts default to DEFAULT_RAYCAST_LAYERS, see Layers.h). Colliders of bodies
// are found where the last physics step put them. Trigger colliders are found unless the query's
// QueryTriggers says otherwise (UseGlobal follows PhysicsWorld::queriesHitTriggers, true by default).
// Colliders moved, scaled or resized since the last query are found where they are now; nothing needs syncing
// by hand. Results hold raw collider pointers: valid for the current call only; keep a Ref to hold on.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/math/Math.h"
#include "platform/math/Ray.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"

namespace tb {

class PhysicsWorld;

inline constexpr float RAY_DISTANCE_INFINITY = std::numeric_limits<float>::infinity();

enum class QueryTriggers {
    UseGlobal,  // as PhysicsWorld::queriesHitTriggers says
    Ignore,     // trigger colliders are left out
    Collide,    // trigger colliders are found
};

struct RaycastHit {
    Collider* collider = nullptr;  // valid for the current call only
    Vec3 point{0, 0, 0};           // world point where the ray enters the collider
    Vec3 normal{0, 0, 0};          // unit surface normal there
    float distance = 0;            // from the ray's origin to point
};

class Physics {
public:
    // Every collider inside or touching the box (centre, half extents, world rotation), in the order
    // the colliders entered the collision world. Bullet's contacts with a positive distance (near
    // misses) are not overlaps.
    static std::vector<Collider*> OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation = QuatIdentity(),
                                             uint32_t layerMask = LAYER_MASK_ALL,
                                             QueryTriggers triggers = QueryTriggers::UseGlobal);
    // The same into `found` (cleared first): a query asked every frame reuses its vector and, once
    // the vector has room, allocates nothing.
    static void OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, uint32_t layerMask,
                           QueryTriggers triggers, std::vector<Collider*>& found);

    // First collider along the ray within maxDistance (world units; the direction need not be unit
    // length). Colliders that contain the origin are not hit. A zero or non-finite direction, a
    // non-finite origin or a maxDistance that is not positive hits nothing.
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                        uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                        QueryTriggers triggers = QueryTriggers::UseGlobal);
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = RAY_DISTANCE_INFINITY,
                        uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                        QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Every collider along the ray within maxDistance, one hit each, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction,
                                              float maxDistance = RAY_DISTANCE_INFINITY,
                                              uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                                              QueryTriggers triggers = QueryTriggers::UseGlobal);

    // The same along a Ray.
    static bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit,
                        uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                        QueryTriggers triggers = QueryTriggers::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = RAY_DISTANCE_INFINITY,
                        uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                        QueryTriggers triggers = QueryTriggers::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = RAY_DISTANCE_INFINITY,
                                              uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                                              QueryTriggers triggers = QueryTriggers::UseGlobal);

    // Whether UseGlobal queries see trigger colliders, for the current engine.
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // The current engine's collision world.
    static PhysicsWorld& World();
};

}  // namespace tb
