#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletShared.h"
#include "platform/scene/GameObject.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include "platform/scene/Transform.h"
#pragma GCC diagnostic pop

namespace tb {

using namespace bullet;

namespace {

// Colliders never collide with each other here (nothing is simulated): no broadphase pairs form.
constexpr int COLLIDER_GROUP = 1;
constexpr int COLLIDER_MASK = 0;

// Box against box by separating axes, before Bullet's exact test. Bullet's box has rounded edges of
// its margin, inside the true box, so a gap between the true boxes wider than the touch tolerance
// means Bullet finds them apart too; and when the boxes, each shrunk by its margin, still overlap
// along every axis, Bullet finds them overlapping. Anything between is left to Bullet.
enum class BoxCheck { Apart, Overlapping, Unsure };

BoxCheck CheckBoxes(const btCollisionObject& a, const btCollisionObject& b) {
    const auto* boxA = static_cast<const btBoxShape*>(a.getCollisionShape());
    const auto* boxB = static_cast<const btBoxShape*>(b.getCollisionShape());
    const btMatrix3x3& ra = a.getWorldTransform().getBasis();
    const btMatrix3x3& rb = b.getWorldTransform().getBasis();
    const btVector3 ha = boxA->getHalfExtentsWithMargin();
    const btVector3 hb = boxB->getHalfExtentsWithMargin();
    const btScalar ma = boxA->getMargin(), mb = boxB->getMargin();
    const btVector3 d = b.getWorldTransform().getOrigin() - a.getWorldTransform().getOrigin();
    btVector3 axes[15];
    int count = 0;
    for (int i = 0; i < 3; ++i) axes[count++] = ra.getColumn(i);
    for (int i = 0; i < 3; ++i) axes[count++] = rb.getColumn(i);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const btVector3 c = ra.getColumn(i).cross(rb.getColumn(j));
            const btScalar len = c.length();
            if (len > btScalar(1e-3)) axes[count++] = c / len;
        }
    bool deep = true;
    for (int k = 0; k < count; ++k) {
        const btVector3& l = axes[k];
        btScalar spanA = 0, spanB = 0, sumA = 0, sumB = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar pa = btFabs(ra.getColumn(i).dot(l)), pb = btFabs(rb.getColumn(i).dot(l));
            spanA += ha[i] * pa;
            spanB += hb[i] * pb;
            sumA += pa;
            sumB += pb;
        }
        const btScalar gap = btFabs(d.dot(l)) - spanA - spanB;
        if (gap > TOUCH_TOLERANCE * 2) return BoxCheck::Apart;
        // Overlap left once both boxes are shrunk by their margins (the rounded edges lie outside those).
        if (-gap - ma * sumA - mb * sumB < btScalar(1e-3)) deep = false;
    }
    return deep ? BoxCheck::Overlapping : BoxCheck::Unsure;
}

// Where a segment enters a box, exactly (the box as the collider sets it, with sharp edges): the
// fraction of the segment and the outward normal of the face it comes in by, in world space. False
// when the segment misses, ends before the box, or starts inside it (a ray from inside a collider
// does not hit that collider).
bool SegmentHitsBox(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                    btScalar& fraction, btVector3& normal) {
    const auto* box = static_cast<const btBoxShape*>(object.getCollisionShape());
    const btTransform& pose = object.getWorldTransform();
    const btMatrix3x3& basis = pose.getBasis();
    // Into the box's frame: the basis is a rotation, so its transpose is its inverse.
    const btVector3 p = (from - pose.getOrigin()) * basis;
    const btVector3 dir = (to - from) * basis;
    const btVector3 h = box->getHalfExtentsWithMargin();
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (dir[i] == 0) {
            if (p[i] < -h[i] || p[i] > h[i]) return false;
            continue;
        }
        const btScalar inv = 1 / dir[i];
        btScalar t0 = (-h[i] - p[i]) * inv, t1 = (h[i] - p[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0 || enter < 0 || enter > 1) return false;
    btVector3 local(0, 0, 0);
    local[axis] = dir[axis] > 0 ? -1 : 1;
    fraction = enter;
    normal = basis * local;
    return true;
}

bool IsBox(const btCollisionObject& object) {
    return object.getCollisionShape() && object.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
}

}  // namespace

struct PhysicsWorld::Impl {
    struct Entry {
        Ref<Collider> collider;  // missing: free slot
        uint64_t serial = 0;     // order of entering the world
        ColliderShape shape;     // world shape at the last sync
        std::unique_ptr<btCollisionShape> btShape;
        std::unique_ptr<btCollisionObject> object;
        bool inWorld = false;
        bool warnedPose = false;
        // What the last sync saw: the transform's change stamp and the collider's own shape values.
        bool synced = false;
        uint32_t stamp = 0;
        std::array<float, 8> key{};
    };
    struct Filter {
        uint32_t layerMask = LAYER_MASK_ALL;
        bool hitTriggers = true;
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<Entry> entries;
    std::vector<const btCollisionObject*> overlapFound;  // room OverlapBox's collector reuses
    std::vector<int> freeSlots;
    uint64_t nextSerial = 1;
    int colliderCount = 0;

    ~Impl() {
        for (Entry& e : entries)
            if (e.inWorld) world.removeCollisionObject(e.object.get());
    }

    void Release(int slot) {
        Entry& e = entries[static_cast<size_t>(slot)];
        if (e.inWorld) world.removeCollisionObject(e.object.get());
        e = Entry{};
        freeSlots.push_back(slot);
        --colliderCount;
    }

    void Update(Entry& e, const Collider& c) {
        // Unchanged since the last sync (same transform stamp, same shape values): nothing to do.
        std::array<float, 8> key{};
        const bool keyed = c.LocalShapeKey(key);
        const uint32_t stamp = c.GetTransform().ChangeStamp();
        if (keyed && e.synced && e.inWorld && stamp == e.stamp && key == e.key) return;
        e.synced = false;
        ColliderShape shape = c.WorldShape();
        if (!shape.IsFinite()) {
            if (e.inWorld) world.removeCollisionObject(e.object.get());
            e.inWorld = false;
            if (!e.warnedPose)
                LogWarning("collider on '" + c.GetName() + "' has a non-finite pose; left out of queries");
            e.warnedPose = true;
            return;
        }
        e.warnedPose = false;
        e.synced = keyed;
        e.stamp = stamp;
        e.key = key;
        const bool resized = !e.btShape || !shape.SameSize(e.shape);
        if (!resized && e.inWorld && shape.SamePose(e.shape)) return;
        if (resized) {
            // A new shape goes in through a fresh broadphase entry.
            if (e.inWorld) world.removeCollisionObject(e.object.get());
            e.inWorld = false;
            std::unique_ptr<btCollisionShape> next = MakeShape(shape);
            e.object->setCollisionShape(next.get());
            e.btShape = std::move(next);
        }
        e.object->setWorldTransform(ToBt(shape.position, shape.rotation));
        if (e.inWorld) {
            world.updateSingleAabb(e.object.get());
        } else {
            world.addCollisionObject(e.object.get(), COLLIDER_GROUP, COLLIDER_MASK);
            e.inWorld = true;
        }
        e.shape = shape;
    }

    void Sync() {
        for (size_t i = 0; i < entries.size(); ++i) {
            Entry& e = entries[i];
            if (!e.object) continue;
            if (Collider* c = e.collider.Get()) {
                Update(e, *c);
            } else {
                Release(static_cast<int>(i));  // destroyed without leaving: drop its Bullet object
            }
        }
    }

    // The collider of a Bullet object if the query may report it; null otherwise.
    Collider* Accept(const btCollisionObject* object, const Filter& filter) const {
        const int slot = object->getUserIndex();
        if (slot < 0 || static_cast<size_t>(slot) >= entries.size()) return nullptr;
        Collider* c = entries[static_cast<size_t>(slot)].collider.Get();
        if (!c || !c->IsActiveAndEnabled()) return nullptr;
        if (c->isTrigger && !filter.hitTriggers) return nullptr;
        if ((LayerBit(c->GetGameObject().layer) & filter.layerMask) == 0) return nullptr;
        return c;
    }

    static Filter MakeFilter(uint32_t layerMask, QueryTriggers triggers, bool globalHitTriggers) {
        Filter f;
        f.layerMask = layerMask;
        f.hitTriggers =
            triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && globalHitTriggers);
        return f;
    }

    uint64_t SerialOf(const btCollisionObject* object) const {
        return entries[static_cast<size_t>(object->getUserIndex())].serial;
    }

    struct OverlapCollector : btCollisionWorld::ContactResultCallback {
        const Impl* impl = nullptr;
        Filter filter;
        const btCollisionObject* query = nullptr;
        bool queryIsBox = false;
        // Filled from needsCollision (a const hook of Bullet's) for clear overlaps.
        mutable std::vector<const btCollisionObject*> found;

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (!impl->Accept(object, filter)) return false;
            if (!queryIsBox || !IsBox(*object)) return true;
            switch (CheckBoxes(*query, *object)) {
                case BoxCheck::Apart:
                    return false;
                case BoxCheck::Overlapping:
                    if (std::find(found.begin(), found.end(), object) == found.end()) found.push_back(object);
                    return false;
                case BoxCheck::Unsure:
                    break;
            }
            return true;
        }
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper* b, int, int) override {
            if (point.getDistance() > TOUCH_TOLERANCE) return 0;
            const btCollisionObject* other =
                a->getCollisionObject() == query ? b->getCollisionObject() : a->getCollisionObject();
            if (std::find(found.begin(), found.end(), other) == found.end()) found.push_back(other);
            return 0;
        }
    };

    struct RayCollector : btCollisionWorld::RayResultCallback {
        struct Found {
            const btCollisionObject* object;
            float fraction;
            btVector3 normal;
        };
        const Impl* impl = nullptr;
        Filter filter;
        bool all = false;
        // Filled from needsCollision (a const hook of Bullet's) for boxes, from addSingleResult for
        // the other shapes.
        mutable std::vector<Found> found;
        btVector3 from, to;  // the ray's segment

        // Boxes are settled here, exactly and without Bullet's iterative cast; other shapes go on to
        // Bullet's ray test.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (!impl->Accept(object, filter)) return false;
            if (!IsBox(*object)) return true;
            btScalar fraction;
            btVector3 normal;
            if (SegmentHitsBox(*object, from, to, fraction, normal))
                const_cast<RayCollector*>(this)->Record(Found{object, static_cast<float>(fraction), normal});
            return false;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const btVector3 normal =
                normalInWorldSpace ? r.m_hitNormalLocal
                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            Record(Found{r.m_collisionObject, static_cast<float>(r.m_hitFraction), normal});
            return m_closestHitFraction;
        }
        // Every hit for RaycastAll; otherwise only the nearest (of equally near ones, the one that
        // entered the world first, as RaycastAll orders them), and Bullet looks no further than it.
        void Record(const Found& hit) {
            m_collisionObject = hit.object;
            if (all) {
                found.push_back(hit);
                return;
            }
            if (found.empty() || hit.fraction < found.front().fraction ||
                (hit.fraction == found.front().fraction &&
                 impl->SerialOf(hit.object) < impl->SerialOf(found.front().object))) {
                found.assign(1, hit);
                m_closestHitFraction = hit.fraction;
            }
        }
    };

    std::vector<RayCollector::Found> rayFound;  // room CastRay's collector reuses
    std::vector<RaycastHit> rayHits;            // room of Raycast's one hit

    bool CastRay(Vec3 origin, Vec3 direction, float maxDistance, const Filter& filter, bool all,
                 std::vector<RaycastHit>& hits);
};

PhysicsWorld::PhysicsWorld(Engine& /*engine*/) : _impl(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Add(Collider& collider) {
    Impl& m = *_impl;
    if (collider._worldSlot >= 0) {
        TB_ASSERT(m.entries[static_cast<size_t>(collider._worldSlot)].collider.GetId() == collider.GetId(),
                  "collider registered with another world");
        return;
    }
    int slot;
    if (!m.freeSlots.empty()) {
        slot = m.freeSlots.back();
        m.freeSlots.pop_back();
    } else {
        slot = static_cast<int>(m.entries.size());
        m.entries.emplace_back();
    }
    Impl::Entry& e = m.entries[static_cast<size_t>(slot)];
    e.collider = &collider;
    e.serial = m.nextSerial++;
    e.object = std::make_unique<btCollisionObject>();
    e.object->setUserIndex(slot);
    collider._worldSlot = slot;
    ++m.colliderCount;
    m.Update(e, collider);
}

void PhysicsWorld::Remove(Collider& collider) {
    const int slot = collider._worldSlot;
    if (slot < 0) return;
    TB_ASSERT(static_cast<size_t>(slot) < _impl->entries.size() &&
                  _impl->entries[static_cast<size_t>(slot)].collider.GetId() == collider.GetId(),
              "collider registered with another world");
    _impl->Release(slot);
    collider._worldSlot = -1;
}

void PhysicsWorld::Sync() {
    _impl->Sync();
}

int PhysicsWorld::ColliderCount() const {
    return _impl->colliderCount;
}

int PhysicsWorld::BulletObjectCount() const {
    return _impl->world.getNumCollisionObjects();
}

bool PhysicsWorld::Contains(const Collider& collider) const {
    const int slot = collider._worldSlot;
    return slot >= 0 && static_cast<size_t>(slot) < _impl->entries.size() &&
           _impl->entries[static_cast<size_t>(slot)].collider.GetId() == collider.GetId();
}

std::vector<Collider*> PhysicsWorld::OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation,
                                                uint32_t layerMask, QueryTriggers triggers) {
    std::vector<Collider*> result;
    OverlapBox(center, halfExtents, orientation, layerMask, triggers, result);
    return result;
}

void PhysicsWorld::OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, uint32_t layerMask,
                              QueryTriggers triggers, std::vector<Collider*>& result) {
    result.clear();
    if (!IsFinite(center) || !IsFinite(halfExtents) || !IsFinite(orientation) ||
        glm::length(orientation) < EPSILON) {
        LogWarning("OverlapBox: non-finite box; nothing found");
        return;
    }
    Sync();
    Impl& m = *_impl;
    if (m.world.getNumCollisionObjects() == 0) return;

    btBoxShape box(ToBt(glm::abs(halfExtents)));
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(ToBt(center, glm::normalize(orientation)));

    Impl::OverlapCollector collector;
    collector.impl = &m;
    collector.filter = Impl::MakeFilter(layerMask, triggers, queriesHitTriggers);
    collector.query = &probe;
    collector.queryIsBox = true;
    collector.found.swap(m.overlapFound);  // the world's kept room, empty
    m.world.contactTest(&probe, collector);

    std::sort(collector.found.begin(), collector.found.end(),
              [&](const btCollisionObject* a, const btCollisionObject* b) {
                  return m.SerialOf(a) < m.SerialOf(b);
              });
    for (const btCollisionObject* o : collector.found)
        if (Collider* c = m.Accept(o, collector.filter)) result.push_back(c);
    collector.found.clear();
    collector.found.swap(m.overlapFound);
}

// Runs the Bullet ray test and fills hits, nearest first. False for bad rays and misses.
bool PhysicsWorld::Impl::CastRay(Vec3 origin, Vec3 direction, float maxDistance, const Filter& filter,
                                 bool all, std::vector<RaycastHit>& hits) {
    if (!IsFinite(origin) || !IsFinite(direction) || !(maxDistance > 0)) return false;
    const float length = glm::length(direction);
    if (!(length > 0) || !std::isfinite(length)) return false;
    if (world.getNumCollisionObjects() == 0) return false;
    const Vec3 unit = direction / length;

    // An endless ray stops just past the far corner of everything in the world, which keeps Bullet's
    // hit fractions precise.
    btVector3 worldMin, worldMax;
    broadphase.getBroadphaseAabb(worldMin, worldMax);
    float reach = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p((corner & 1) ? worldMax.x() : worldMin.x(), (corner & 2) ? worldMax.y() : worldMin.y(),
                     (corner & 4) ? worldMax.z() : worldMin.z());
        reach = std::max(reach, glm::length(p - origin));
    }
    const float rayLength = std::min(maxDistance, reach + 1.0f);
    if (!std::isfinite(rayLength)) return false;

    RayCollector collector;
    collector.impl = this;
    collector.filter = filter;
    collector.all = all;
    collector.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    collector.from = ToBt(origin);
    collector.to = ToBt(origin + unit * rayLength);
    collector.found.swap(rayFound);  // the world's kept room, empty
    world.rayTest(collector.from, collector.to, collector);

    using Found = RayCollector::Found;
    std::vector<Found>& found = collector.found;
    std::sort(found.begin(), found.end(), [&](const Found& a, const Found& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return SerialOf(a.object) < SerialOf(b.object);
    });
    for (const Found& f : found) {
        Collider* c = Accept(f.object, filter);
        if (!c) continue;
        RaycastHit hit;
        hit.collider = c;
        hit.distance = f.fraction * rayLength;
        hit.point = origin + unit * hit.distance;
        const Vec3 n = FromBt(f.normal);
        const float nl = glm::length(n);
        hit.normal = nl > 0 ? n / nl : -unit;
        hits.push_back(hit);
    }
    found.clear();
    found.swap(rayFound);
    return !hits.empty();
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit,
                           uint32_t layerMask, QueryTriggers triggers) {
    Sync();
    std::vector<RaycastHit>& hits = _impl->rayHits;
    hits.clear();
    const Impl::Filter filter = Impl::MakeFilter(layerMask, triggers, queriesHitTriggers);
    if (!_impl->CastRay(origin, direction, maxDistance, filter, false, hits)) return false;
    if (hit) *hit = hits.front();
    hits.clear();
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    RaycastAll(origin, direction, maxDistance, layerMask, triggers, hits);
    return hits;
}

void PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                              QueryTriggers triggers, std::vector<RaycastHit>& hits) {
    Sync();
    hits.clear();
    _impl->CastRay(origin, direction, maxDistance, Impl::MakeFilter(layerMask, triggers, queriesHitTriggers),
                   true, hits);
}

}  // namespace tb
