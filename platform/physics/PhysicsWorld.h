#pragma once
// The collision world of one engine (a service): one Bullet collision object per collider that is
// enabled on an object active in the hierarchy. Colliders join and leave from their enable, disable
// and destroy hooks. Before each query every collider is checked for change since the last sync (its
// transform's change stamp and its own shape values, so an unchanged one costs a comparison); only
// changed ones have their world shape recomputed and are moved (and their Bullet bounds updated). A collider
// whose pose is not finite is kept out of the world, with one warning, until it is finite again. Game code
// goes through Physics (Physics.h); the counters here are for tests and tools.
//
// Why a second world beside DynamicsWorld: the puzzle only asks questions (overlap boxes, rays, taps)
// of colliders that game code moves by hand, and must see every move at once, mid-frame, between
// two queries of one callback. This world is a plain collision world synced lazily before each
// query, with no broadphase pairs and no stepping, so queries cost the same however few bodies there
// are and never wait for the Physics phase. DynamicsWorld, which every collider joins too, simulates
// bodies in fixed steps in that phase and sees moves only at its next step; without bodies its steps
// do nothing. The two share BulletShared.h.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/scene/EngineService.h"

namespace tb {

class Engine;

class PhysicsWorld : public IEngineService {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    bool queriesHitTriggers = true;  // what QueryTriggers::UseGlobal means here

    // The queries of Physics.h, on this world.
    std::vector<Collider*> OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, uint32_t layerMask,
                                      QueryTriggers triggers);
    // The same into `found` (cleared first), which keeps its room from call to call.
    void OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, uint32_t layerMask,
                    QueryTriggers triggers, std::vector<Collider*>& found);
    // hit may be null.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, uint32_t layerMask,
                 QueryTriggers triggers);
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                       QueryTriggers triggers);
    // The same into `hits` (cleared first), which keeps its room from call to call.
    void RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                    QueryTriggers triggers, std::vector<RaycastHit>& hits);

    // Brings every registered collider up to date; queries do this themselves.
    void Sync();
    // Colliders registered (enabled on an active object).
    int ColliderCount() const;
    // Collision objects now in the Bullet world.
    int BulletObjectCount() const;
    bool Contains(const Collider& collider) const;

private:
    friend class Collider;
    void Add(Collider& collider);
    void Remove(Collider& collider);

    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace tb
