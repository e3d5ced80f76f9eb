/*
 * Forwards static query calls to the PhysicsWorld of whichever engine is current, looked up anew
 * on each call, and keeps no state itself. The overloads taking a Ray unpack it and go through the
 * origin and direction ones, so both forms give the same results. The trigger setting lives in
 * that world too.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Assert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/EngineApi.h"

namespace tb {

PhysicsWorld& Physics::World() {
    Engine* engine = Engine::Current();
    // The engine is dereferenced next, so every query and the trigger setting need a current one.
    TB_ASSERT(engine != nullptr, "physics queries need a live engine");
    return engine->Service<PhysicsWorld>();
}

std::vector<Collider*> Physics::OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation,
                                           uint32_t layerMask, QueryTriggers triggers) {
    return World().OverlapBox(center, halfExtents, orientation, layerMask, triggers);
}

void Physics::OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, uint32_t layerMask,
                         QueryTriggers triggers, std::vector<Collider*>& found) {
    World().OverlapBox(center, halfExtents, orientation, layerMask, triggers, found);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                      QueryTriggers triggers) {
    // hit is written only when something is found; on a miss it keeps what the caller had in it.
    return World().Raycast(origin, direction, maxDistance, &hit, layerMask, triggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
    // Null asks for yes or no only; the nearest hit is still worked out, then dropped.
    return World().Raycast(origin, direction, maxDistance, nullptr, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggers triggers) {
    return World().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                      QueryTriggers triggers) {
    return Raycast(ray.origin, ray.direction, maxDistance, hit, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                            QueryTriggers triggers) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

bool Physics::QueriesHitTriggers() {
    return World().queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    // Counts from the next UseGlobal query on, as the world reads the flag when it builds each
    // query's filter; Ignore and Collide override it.
    World().queriesHitTriggers = hit;
}

}  // namespace tb
