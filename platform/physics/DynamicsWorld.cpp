/*
 * Runs the Bullet world for rigidbodies and works out which colliders touch triggers. Components
 * register in slots, and nothing enters Bullet until Step, which syncs colliders, then bodies,
 * advances Bullet, writes poses back, syncs the triggers again and sends enter, stay and exit
 * calls. A solid collider becomes part of the nearest registered body at or above it, or else a
 * static object; a trigger is an object of its own. Simulate cuts frame time into fixed steps. The
 * passes share the slots, the serials and the list of changed slots, so their order matters.
 */
#include "platform/physics/DynamicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/BulletShared.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#include <btBulletDynamicsCommon.h>
#include "platform/scene/EngineApi.h"
#pragma GCC diagnostic pop

namespace tb {

using namespace bullet;

namespace {

// A body's collider counts as moved on the body when its local pose changes by more than this.
constexpr float LOCAL_POSE_TOLERANCE = 1e-5f;

// Broadphase groups: bodies meet bodies and static colliders; triggers form no pairs of their own
// (they are tested with contact tests after each step).
constexpr int GROUP_BODY = 1;
constexpr int GROUP_STATIC = 2;
constexpr int GROUP_TRIGGER = 4;
// Bullet pairs two objects when each one's group is in the other's mask: a body and a static pass
// (1 & 1, 2 & 3), two statics fail (2 & 1), and a trigger's mask of 0 fails with everything.
constexpr int MASK_BODY = GROUP_BODY | GROUP_STATIC;
constexpr int MASK_STATIC = GROUP_BODY;
constexpr int MASK_TRIGGER = 0;

bool Near(Vec3 a, Vec3 b, float tolerance) {
    const Vec3 d = glm::abs(a - b);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}
bool Near(Quat a, Quat b, float tolerance) {
    // q and -q are the same rotation, hence the absolute value of the dot product. It equals the
    // cosine of half the angle between the two, so a tolerance of 1e-5 lets turns of up to about
    // half a degree pass as equal.
    return std::abs(std::abs(glm::dot(a, b)) - 1.0f) <= tolerance;
}

bool MayReceive(const Component* c) {
    return c && c->IsActiveAndEnabled() && !c->IsPendingDestroy() &&
           !c->GetGameObject().IsPendingDestroyInHierarchy();
}

enum class TriggerCall { Enter, Stay, Exit };

}  // namespace

struct DynamicsWorld::Impl {
    // The nearest body at or above the collider that is in the dynamics world.
    static Rigidbody* OwnerBody(const Collider& c) {
        for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
            // A disabled body has slot -1, so the walk goes on to the next body above it.
            if (auto* body = t->GetGameObject().GetComponent<Rigidbody>(); body && body->_worldSlot >= 0)
                return body;
        }
        return nullptr;
    }

    // One registered collider. AddCollider fills in the identity and an empty Bullet object;
    // SyncCollider later settles the role and builds the shape. A body part keeps its object out
    // of the world and lends btShape to the body instead.
    struct ColliderEntry {
        Ref<Collider> collider;  // missing: free slot
        uint64_t serial = 0;     // order of entering the world
        bool trigger = false;
        int body = -1;          // slot of the body whose shape this is part of; -1 static or trigger
        bool assigned = false;  // body/static/trigger role settled
        ColliderShape shape;    // world shape (static, trigger) or pose on the body (body parts)
        std::unique_ptr<btCollisionShape> btShape;
        std::unique_ptr<btCollisionObject> object;  // static and trigger colliders
        bool inWorld = false;
        bool warned = false;
        // What the last sync saw (static and trigger colliders while no body is in the world): the
        // transform's change stamp and the collider's own shape values.
        bool synced = false;
        uint32_t stamp = 0;
        std::array<float, 8> key{};
        // Triggers: the colliders the last contact test found (slots), while `foundValid`.
        std::vector<int> found;
        bool foundValid = false;
    };
    // One registered rigidbody. The Bullet body points at either the compound or the btShape of
    // its single part, so it has to leave the world before any of these shapes is freed.
    struct BodyEntry {
        Ref<Rigidbody> body;  // missing: free slot
        uint64_t serial = 0;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btRigidBody> rb;
        std::vector<int> parts;  // collider slots, in order of entering the world
        bool inWorld = false;
        bool shapeDirty = true;
        bool kinematic = false;
        bool written = false;  // the pose below was written by the last step
        // SyncBody compares the component with these values to tell what game code changed from
        // what the last step wrote itself.
        Vec3 writtenPosition{0, 0, 0};
        Quat writtenRotation{1, 0, 0, 0};
        Vec3 writtenVelocity{0, 0, 0};
        Vec3 writtenAngular{0, 0, 0};
        float mass = 1;
        bool warnedMass = false, warnedVelocity = false, warnedDrag = false, warnedPose = false;
    };
    // Ordering and equality use the serials alone, so a pair can still be found and ended after
    // one of its colliders is gone.
    struct Pair {
        uint64_t low = 0, high = 0;  // serials of the two colliders
        Ref<Collider> a, b;          // a has the lower serial
        bool operator<(const Pair& o) const { return low != o.low ? low < o.low : high < o.high; }
        bool operator==(const Pair& o) const { return low == o.low && high == o.high; }
    };

    // The Bullet world keeps pointers to the four members before it. Members are destroyed in
    // reverse order, so the world has to stay declared after them.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<ColliderEntry> colliders;
    std::vector<int> freeColliders;
    std::vector<BodyEntry> bodies;
    std::vector<int> freeBodies;
    std::vector<Pair> pairs;  // sorted
    // Colliders that moved, were resized, entered or left since the last trigger test (slots, each
    // once): with no body in the world, only these are tested again against the triggers.
    std::vector<int> changedSlots;
    std::vector<char> changed;  // by slot
    // Work lists kept between steps, so that a step in steady play allocates nothing.
    std::vector<Pair> nowScratch, exitsScratch, entersScratch, staysScratch;
    std::vector<int> candidates;
    std::vector<int> spareFound;  // the trigger test's scratch list, kept between frames
    bool notifying = false;
    // Shared by colliders and bodies and counted upwards without reuse. Slots are reused, so a
    // pair is known by serials: a new collider in an old slot cannot be taken for the one before
    // it.
    uint64_t nextSerial = 1;
    // At 0, colliders can skip unchanged syncs, trigger tests become incremental and the Bullet
    // step is left out.
    int bodyCount = 0;
    int triggerCount = 0;
    // Simulated time still owed, in seconds. After Simulate it is less than one fixed step.
    double accumulator = 0;

    ~Impl() {
        // The entries are declared after the world and so are destroyed before it. Their objects
        // must leave the world first, or it would be left with pointers to freed objects.
        for (ColliderEntry& e : colliders)
            if (e.inWorld) world.removeCollisionObject(e.object.get());
        for (BodyEntry& b : bodies)
            if (b.inWorld) world.removeRigidBody(b.rb.get());
    }

    // --- colliders ------------------------------------------------------------------------

    void MarkChanged(int slot) {
        // The flag keeps a slot from being listed twice, however often it moves between two
        // trigger tests. UpdateFound or FindPairs clears the flags and the list together.
        const auto i = static_cast<size_t>(slot);
        if (changed.size() <= i) changed.resize(i + 1, 0);
        if (changed[i]) return;
        changed[i] = 1;
        changedSlots.push_back(slot);
    }

    // Undoes the entry's role: out of the world if it is an object, off the body if it is a part.
    // The caller frees the shape afterwards, which is why the body has to leave the world here as
    // well. The entry must be an element of the colliders vector, since its slot is worked out
    // from its address.
    void TakeOut(ColliderEntry& e) {
        if (e.inWorld) MarkChanged(static_cast<int>(&e - colliders.data()));
        e.synced = false;
        if (e.inWorld) world.removeCollisionObject(e.object.get());
        e.inWorld = false;
        if (e.body >= 0) {
            BodyEntry& b = bodies[static_cast<size_t>(e.body)];
            LeaveWorld(b);  // it may be using the part's shape, which is about to go
            const int slot = static_cast<int>(&e - colliders.data());
            std::erase(b.parts, slot);
            b.shapeDirty = true;
        }
        e.body = -1;
        e.assigned = false;
    }

    void ReleaseCollider(int slot) {
        ColliderEntry& e = colliders[static_cast<size_t>(slot)];
        // This has to run before the entry is reset, because the reset destroys the Bullet object
        // and the shape that the world or a body may still be using.
        TakeOut(e);
        if (e.trigger) --triggerCount;
        e = ColliderEntry{};
        // Marked even if the collider was not in the world, so that triggers drop this slot from
        // their lists before a new collider in it can be mistaken for the old one.
        MarkChanged(slot);
        freeColliders.push_back(slot);
    }

    // Puts a static or trigger collider where its collider is now.
    void PlaceObject(ColliderEntry& e, const ColliderShape& shape) {
        const bool resized = !e.btShape || !shape.SameSize(e.shape);
        if (!resized && e.inWorld && shape.SamePose(e.shape)) return;
        MarkChanged(static_cast<int>(&e - colliders.data()));
        if (resized) {
            if (e.inWorld) world.removeCollisionObject(e.object.get());
            e.inWorld = false;
            // The new shape is set on the object before the old one is released by the move, so
            // the object does not point at a freed shape in between.
            std::unique_ptr<btCollisionShape> next = MakeShape(shape);
            e.object->setCollisionShape(next.get());
            e.btShape = std::move(next);
        }
        e.object->setWorldTransform(ToBt(shape.position, shape.rotation));
        if (e.inWorld) {
            // With no body in the world, stepSimulation does not run, so this call is what
            // refreshes the box that the trigger tests look up.
            world.updateSingleAabb(e.object.get());
        } else {
            world.addCollisionObject(e.object.get(), e.trigger ? GROUP_TRIGGER : GROUP_STATIC,
                                     e.trigger ? MASK_TRIGGER : MASK_STATIC);
            e.inWorld = true;
        }
        e.shape = shape;
    }

    // The collider's shape relative to its body's transform.
    static ColliderShape OnBody(const ColliderShape& world, const Transform& bodyTransform) {
        // Undoes the body's position and rotation: with the body at the origin turned 90 degrees
        // about Y, a collider at (2, 0, 0) gets the local position (0, 0, 2). The size stays in
        // world units with the scale applied, so a change of scale shows up in SameSize.
        ColliderShape local = world;
        const Quat inv = glm::inverse(bodyTransform.Rotation());
        local.position = inv * (world.position - bodyTransform.Position());
        local.rotation = glm::normalize(inv * world.rotation);
        return local;
    }

    void SyncCollider(int slot, bool triggersOnly) {
        // Brings one entry in line with its component in a fixed order: trigger flag, owning body,
        // then shape and pose. With triggersOnly, the pass after the bodies have moved, solid
        // colliders return early, so body parts are not rebuilt between the step and the trigger
        // test.
        ColliderEntry& e = colliders[static_cast<size_t>(slot)];
        Collider* c = e.collider.Get();
        if (!c) {
            ReleaseCollider(slot);
            return;
        }
        if (c->isTrigger != e.trigger) {
            // TakeOut uses the old role and clears `assigned`, so the block below settles the new
            // one from scratch. The count has to follow the flag, because FindPairs skips all
            // trigger tests when it is 0.
            TakeOut(e);
            triggerCount += c->isTrigger ? 1 : -1;
            e.trigger = c->isTrigger;
            e.btShape.reset();
        }
        if (triggersOnly && !e.trigger) return;
        // Unchanged since the last sync (same stamp, same shape values) and no body it could belong
        // to: nothing to do.
        std::array<float, 8> key{};
        const bool keyed = c->LocalShapeKey(key);
        const uint32_t stamp = c->GetTransform().ChangeStamp();
        if (keyed && bodyCount == 0 && e.synced && e.assigned && e.body < 0 && e.inWorld &&
            stamp == e.stamp && key == e.key)
            return;
        // Cleared until the entry is placed again, so that an early return below cannot leave an
        // old stamp looking current.
        e.synced = false;
        Rigidbody* owner = e.trigger ? nullptr : OwnerBody(*c);
        const int ownerSlot = owner ? owner->_worldSlot : -1;
        // A new entry and a static one both have body -1; `assigned` tells them apart. This is
        // also how a collider moves to another body when the hierarchy changes or its body is
        // disabled.
        if (!e.assigned || ownerSlot != e.body) {
            TakeOut(e);
            e.btShape.reset();
            e.body = ownerSlot;
            e.assigned = true;
            if (ownerSlot >= 0) {
                BodyEntry& b = bodies[static_cast<size_t>(ownerSlot)];
                b.parts.push_back(slot);
                // Serial order keeps the children in the order the colliders entered, whatever
                // slots they got: slot 2 with serial 9 comes after slot 5 with serial 3.
                std::sort(b.parts.begin(), b.parts.end(), [this](int x, int y) {
                    return colliders[static_cast<size_t>(x)].serial <
                           colliders[static_cast<size_t>(y)].serial;
                });
                b.shapeDirty = true;
            }
        }
        const ColliderShape shape = c->WorldShape();
        // A NaN or infinite pose must not reach Bullet's broadphase. The entry stays registered
        // and is tried again at each sync, with one warning until it becomes finite. For a body
        // part, `warned` also makes Rebuild and SlotOf leave it out.
        if (!shape.IsFinite()) {
            if (e.inWorld) {
                MarkChanged(slot);
                world.removeCollisionObject(e.object.get());
            }
            e.inWorld = false;
            if (!e.warned)
                LogWarning("collider on '" + c->GetName() +
                           "' has a non-finite pose; left out of the dynamics world");
            e.warned = true;
            if (e.body >= 0) bodies[static_cast<size_t>(e.body)].shapeDirty = true;
            return;
        }
        // A part that has become finite again needs a rebuild even if its local pose matches the
        // stored one, because the last rebuild left it out.
        if (e.warned && e.body >= 0) bodies[static_cast<size_t>(e.body)].shapeDirty = true;
        e.warned = false;
        if (e.body >= 0) {
            BodyEntry& b = bodies[static_cast<size_t>(e.body)];
            const ColliderShape local = OnBody(shape, b.body->GetTransform());
            // The local pose is worked out afresh from world values at each step and picks up
            // rounding as the body moves. Without the tolerance, that noise would rebuild the body
            // again and again and keep it awake.
            if (!e.btShape || !local.SameSize(e.shape) ||
                !Near(local.position, e.shape.position, LOCAL_POSE_TOLERANCE) ||
                !Near(local.rotation, e.shape.rotation, LOCAL_POSE_TOLERANCE)) {
                LeaveWorld(b);  // it may be using the old shape
                e.shape = local;
                e.btShape = MakeShape(local);
                b.shapeDirty = true;
            }
            return;
        }
        PlaceObject(e, shape);
        // A collider without a key is not marked as synced, so its world shape is recomputed each
        // time.
        e.synced = keyed && e.inWorld;
        e.stamp = stamp;
        e.key = key;
    }

    // --- bodies ---------------------------------------------------------------------------

    // Takes a body out of the Bullet world until its next rebuild.
    void LeaveWorld(BodyEntry& b) {
        if (b.inWorld) world.removeRigidBody(b.rb.get());
        b.inWorld = false;
        b.shapeDirty = true;
    }

    // The body leaves the world before its parts free their shapes. The parts stay registered but
    // unassigned, and their next sync gives them to a body further up or makes them static.
    void ReleaseBody(int slot) {
        BodyEntry& b = bodies[static_cast<size_t>(slot)];
        if (b.inWorld) world.removeRigidBody(b.rb.get());
        for (int part : b.parts) {
            ColliderEntry& e = colliders[static_cast<size_t>(part)];
            e.body = -1;
            e.assigned = false;
            e.btShape.reset();
        }
        b = BodyEntry{};
        freeBodies.push_back(slot);
        --bodyCount;
    }

    float ValidMass(BodyEntry& b, const Rigidbody& rb) {
        // The comparison is also false for NaN. A valid mass rearms the warning, so a later bad
        // value is logged again.
        if (std::isfinite(rb.mass) && rb.mass > 0) {
            b.warnedMass = false;
            return rb.mass;
        }
        if (!b.warnedMass)
            LogWarning("Rigidbody on '" + rb.GetName() + "': mass " + std::to_string(rb.mass) +
                       " is not a positive number; using 1");
        b.warnedMass = true;
        return 1;
    }

    // Puts the body back into the world with its current parts, mass and kinematic state. The
    // shape is set before ApplyMass, which takes the inertia from it, and the flags are set before
    // addRigidBody, which reads them.
    void Rebuild(BodyEntry& b, Rigidbody& rb) {
        if (b.inWorld) world.removeRigidBody(b.rb.get());
        b.inWorld = false;
        // Removed from the end, so no remaining child changes its index. The compound does not own
        // the children; their shapes belong to the collider entries.
        while (b.compound->getNumChildShapes() > 0)
            b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
        ColliderEntry* only = nullptr;
        int shaped = 0;
        for (int part : b.parts) {
            ColliderEntry& e = colliders[static_cast<size_t>(part)];
            // SlotOf counts children with this same test, so the two must change together.
            if (!e.btShape || e.warned) continue;
            b.compound->addChildShape(ToBt(e.shape.position, e.shape.rotation), e.btShape.get());
            only = &e;
            ++shaped;
        }
        // Recomputed from the present children, so the box does not keep the extent of ones
        // removed above.
        if (shaped > 0) b.compound->recalculateLocalAabb();
        // One shape centred on the body needs no compound (much cheaper contacts); the compound stays
        // for several shapes, an offset one, and none.
        const bool single = shaped == 1 && Near(only->shape.position, Vec3(0), LOCAL_POSE_TOLERANCE) &&
                            Near(only->shape.rotation, QuatIdentity(), LOCAL_POSE_TOLERANCE);
        b.rb->setCollisionShape(single ? only->btShape.get()
                                       : static_cast<btCollisionShape*>(b.compound.get()));
        b.kinematic = rb.isKinematic;
        b.mass = ValidMass(b, rb);
        ApplyMass(b);
        b.rb->setCollisionFlags(b.kinematic
                                    ? (b.rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT)
                                    : (b.rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT));
        if (b.kinematic)
            b.rb->setActivationState(DISABLE_DEACTIVATION);
        else
            b.rb->forceActivationState(ACTIVE_TAG);
        // Bullet gives the added body the world's gravity here; SyncBody sets the body's own value
        // afterwards, which is how useGravity = false holds.
        world.addRigidBody(b.rb.get(), GROUP_BODY, MASK_BODY);
        if (!b.kinematic) b.rb->activate(true);  // a changed body starts awake, its rest timer at 0
        b.inWorld = true;
        b.shapeDirty = false;
    }

    void ApplyMass(BodyEntry& b) {
        if (b.kinematic) {
            // To Bullet a mass of 0 means immovable: contacts and forces do not push the body, and
            // it moves when its transform is set.
            b.rb->setMassProps(0, btVector3(0, 0, 0));
        } else {
            btVector3 inertia(0, 0, 0);
            if (b.compound->getNumChildShapes() > 0) {
                b.rb->getCollisionShape()->calculateLocalInertia(b.mass, inertia);
            } else {
                // Bullet reads a zero inertia as no rotation at all, so a body without shapes
                // needs some value for torque to turn it. Mass 2 gives 0.2 on each axis.
                inertia = btVector3(1, 1, 1) * (0.1f * b.mass);  // a point-like body: a small sphere's
            }
            b.rb->setMassProps(b.mass, inertia);
        }
        b.rb->updateInertiaTensor();
    }

    Vec3 CleanVector(BodyEntry& b, const Rigidbody& rb, Vec3 v, const char* what) {
        if (IsFinite(v)) return v;
        // One flag covers velocity, angular velocity, force and torque, so a body logs the first
        // bad one of the four and stays quiet about the rest.
        if (!b.warnedVelocity)
            LogWarning("Rigidbody on '" + rb.GetName() + "': " + what + " is not finite; using 0");
        b.warnedVelocity = true;
        return Vec3(0);
    }

    float CleanDrag(BodyEntry& b, const Rigidbody& rb, float drag) {
        if (std::isfinite(drag) && drag >= 0) return drag;
        if (!b.warnedDrag)
            LogWarning("Rigidbody on '" + rb.GetName() + "': drag is not a finite number >= 0; using 0");
        b.warnedDrag = true;
        return 0;
    }

    static Vec3 Freeze(Vec3 v, uint32_t constraints, uint32_t x, uint32_t y, uint32_t z) {
        // With just the y bit set, (1, 2, 3) becomes (1, 0, 3).
        if (constraints & x) v.x = 0;
        if (constraints & y) v.y = 0;
        if (constraints & z) v.z = 0;
        return v;
    }

    // Takes up what game code changed since the last step.
    void SyncBody(int slot, float dt, const Vec3& gravity) {
        BodyEntry& b = bodies[static_cast<size_t>(slot)];
        Rigidbody* rb = b.body.Get();
        if (!rb) {
            ReleaseBody(slot);
            return;
        }
        // The rebuild comes first because the steps below work on the Bullet body and expect it to
        // have its shape, mass and place in the world.
        if (b.shapeDirty || rb->isKinematic != b.kinematic) Rebuild(b, *rb);
        const float mass = ValidMass(b, *rb);
        // A change of mass alone needs no rebuild. A kinematic body keeps mass 0 in Bullet, and
        // Rebuild reads the field again when it turns dynamic.
        if (mass != b.mass && !b.kinematic) {
            b.mass = mass;
            ApplyMass(b);
        }
        Transform& t = rb->GetTransform();
        Vec3 position = t.Position();
        Quat rotation = t.Rotation();
        if (!IsFinite(position) || !IsFinite(rotation)) {
            if (!b.warnedPose)
                LogWarning("Rigidbody on '" + rb->GetName() + "' has a non-finite pose; not simulated");
            b.warnedPose = true;
            // Taken out with shapeDirty set, so the body comes back through Rebuild at the first
            // step where its pose is finite.
            if (b.inWorld) world.removeRigidBody(b.rb.get());
            b.inWorld = false;
            b.shapeDirty = true;
            return;
        }
        b.warnedPose = false;
        // The comparison is exact because WriteBack stored what the transform itself returned. Any
        // difference therefore comes from outside the step, such as game code or a parent that
        // moved. A body's first sync counts as moved.
        const bool moved = !b.written || position != b.writtenPosition || rotation != b.writtenRotation;
        bool wake = rb->_wake;
        rb->_wake = false;
        if (moved) {
            // A teleport, for kinematic and dynamic bodies alike.
            const btTransform pose = ToBt(position, rotation);
            b.rb->setWorldTransform(pose);
            // Bullet derives a kinematic body's velocity from the interpolation pose to the world
            // pose. Setting both makes a teleport carry no velocity that would fling what it
            // touches.
            b.rb->setInterpolationWorldTransform(pose);
            world.updateSingleAabb(b.rb.get());
            wake = true;
        }
        if (rb->_hasMovePosition || rb->_hasMoveRotation) {
            const Vec3 to =
                rb->_hasMovePosition && IsFinite(rb->_movePosition) ? rb->_movePosition : position;
            const Quat toRotation =
                rb->_hasMoveRotation && IsFinite(rb->_moveRotation) && glm::length(rb->_moveRotation) > 0
                    ? glm::normalize(rb->_moveRotation)
                    : rotation;
            // Kinematic bodies sweep (Bullet takes their velocity from the move); dynamic ones are put there.
            b.rb->setWorldTransform(ToBt(to, toRotation));
            if (!b.kinematic) b.rb->setInterpolationWorldTransform(ToBt(to, toRotation));
            rb->_hasMovePosition = rb->_hasMoveRotation = false;
            wake = true;
        }
        if (b.kinematic) {
            if (wake) b.rb->activate(true);
            return;
        }
        Vec3 velocity = CleanVector(b, *rb, rb->velocity, "velocity");
        Vec3 angular = CleanVector(b, *rb, rb->angularVelocity, "angular velocity");
        // Compared before the drag below is applied, so drag alone does not count as a change by
        // game code and does not keep a body from falling asleep.
        if (velocity != b.writtenVelocity || angular != b.writtenAngular) wake = true;
        const float drag = CleanDrag(b, *rb, rb->drag);
        const float angularDrag = CleanDrag(b, *rb, rb->angularDrag);
        // Dividing keeps the sign for any drag: drag 1 at 0.02 seconds scales by 1 / 1.02, about
        // 0.98, and drag 100 by 1 / 3, where 1 - drag * dt would reverse the motion.
        velocity *= 1.0f / (1.0f + drag * dt);
        angular *= 1.0f / (1.0f + angularDrag * dt);
        const auto k = static_cast<uint32_t>(rb->constraints);
        velocity = Freeze(velocity, k, FREEZE_POSITION_X, FREEZE_POSITION_Y, FREEZE_POSITION_Z);
        angular = Freeze(angular, k, FREEZE_ROTATION_X, FREEZE_ROTATION_Y, FREEZE_ROTATION_Z);
        // Freezing the velocity removes motion the body already has; the factors stop gravity,
        // contacts and forces from adding new motion on those axes during the step.
        b.rb->setLinearFactor(btVector3(k & FREEZE_POSITION_X ? 0 : 1, k & FREEZE_POSITION_Y ? 0 : 1,
                                        k & FREEZE_POSITION_Z ? 0 : 1));
        b.rb->setAngularFactor(btVector3(k & FREEZE_ROTATION_X ? 0 : 1, k & FREEZE_ROTATION_Y ? 0 : 1,
                                         k & FREEZE_ROTATION_Z ? 0 : 1));
        b.rb->setLinearVelocity(ToBt(velocity));
        b.rb->setAngularVelocity(ToBt(angular));
        // Bullet stores gravity as a force from the body's current mass, so this comes after
        // ApplyMass. It also replaces the world gravity that Step has just set.
        b.rb->setGravity(rb->useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
        const Vec3 force = Freeze(CleanVector(b, *rb, rb->_force, "force"), k, FREEZE_POSITION_X,
                                  FREEZE_POSITION_Y, FREEZE_POSITION_Z);
        const Vec3 torque = CleanVector(b, *rb, rb->_torque, "torque");
        // Force and torque last for one step; game code adds them again to keep pushing.
        rb->_force = rb->_torque = Vec3(0);
        if (force != Vec3(0) || torque != Vec3(0)) {
            b.rb->applyCentralForce(ToBt(force));
            b.rb->applyTorque(ToBt(torque));
            wake = true;
        }
        // Bullet does not move a sleeping body, so without this a changed velocity or force would
        // have no effect on it.
        if (wake) b.rb->activate(true);
    }

    // Writes the step's result to the body's transform and fields.
    void WriteBack(BodyEntry& b) {
        Rigidbody* rb = b.body.Get();
        // A body left out for its non-finite pose has no result to write, so its transform stays
        // as game code set it.
        if (!rb || !b.inWorld) return;
        Transform& t = rb->GetTransform();
        const btTransform& pose = b.rb->getWorldTransform();
        Vec3 position = FromBt(pose.getOrigin());
        const Quat rotation = glm::normalize(FromBt(pose.getRotation()));
        if (!b.kinematic) {
            const auto k = static_cast<uint32_t>(rb->constraints);
            // The solver can still shift a frozen axis by rounding, so those coordinates are taken
            // from the transform and do not drift.
            const Vec3 before = t.Position();
            if (k & FREEZE_POSITION_X) position.x = before.x;
            if (k & FREEZE_POSITION_Y) position.y = before.y;
            if (k & FREEZE_POSITION_Z) position.z = before.z;
        }
        // An unchanged pose is not written, which leaves the transform of a resting body
        // untouched.
        if (position != t.Position()) t.SetPosition(position);
        if (!((static_cast<uint32_t>(rb->constraints) & FREEZE_ROTATION) == FREEZE_ROTATION &&
              !b.kinematic) &&
            rotation != t.Rotation())
            t.SetRotation(rotation);
        // Read back from the transform and not taken from `position`: SyncBody compares with these
        // getters exactly, so any rounding inside the transform would otherwise look like a
        // teleport at the next step.
        b.writtenPosition = t.Position();
        b.writtenRotation = t.Rotation();
        b.written = true;
        if (!b.kinematic) {
            rb->velocity = b.writtenVelocity = FromBt(b.rb->getLinearVelocity());
            rb->angularVelocity = b.writtenAngular = FromBt(b.rb->getAngularVelocity());
        }
    }

    // --- triggers -------------------------------------------------------------------------

    struct TriggerCollector : btCollisionWorld::ContactResultCallback {
        Impl* impl = nullptr;
        const btCollisionObject* self = nullptr;
        std::vector<int> found;  // collider slots

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            // Replaces Bullet's group and mask test. A trigger's mask is 0, so the default test
            // would hide triggers from one another.
            return static_cast<const btCollisionObject*>(proxy->m_clientObject) != self;
        }
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                                 const btCollisionObjectWrapper* b, int, int indexB) override {
            // The distance is negative for overlapping shapes and positive across a gap; shapes
            // within the tolerance still count as touching.
            if (point.getDistance() > TOUCH_TOLERANCE) return 0;
            // Bullet may report the two objects in either order, so the other one is found by
            // comparing with self. Its index is the child number within a compound, or negative
            // for a plain shape.
            const bool aIsSelf = a->getCollisionObject() == self;
            const btCollisionObject* other = aIsSelf ? b->getCollisionObject() : a->getCollisionObject();
            const int index = aIsSelf ? indexB : indexA;
            const int slot = impl->SlotOf(other, index);
            if (slot >= 0 && std::find(found.begin(), found.end(), slot) == found.end())
                found.push_back(slot);
            return 0;
        }
    };

    // The collider slot of a Bullet object (and, for a body, the part index); -1 if none.
    int SlotOf(const btCollisionObject* object, int part) const {
        // Static and trigger objects carry their collider slot in the first user index. Bodies
        // carry -1 there and their body slot in the second.
        const int slot = object->getUserIndex();
        if (slot >= 0) return slot;
        const int body = object->getUserIndex2();
        if (body < 0 || static_cast<size_t>(body) >= bodies.size()) return -1;
        const BodyEntry& b = bodies[static_cast<size_t>(body)];
        // The body's shape (or its compound's children) are the parts that have a shape, in part order.
        int child = 0;
        for (int p : b.parts) {
            const ColliderEntry& e = colliders[static_cast<size_t>(p)];
            if (!e.btShape || e.warned) continue;
            // With parts 4, 7 and 9 where 7 has no usable shape, child 1 is slot 9. A negative
            // index comes from a body that uses its single shape directly, so the first usable
            // part is the answer.
            if (child == part || (part < 0 && child == 0)) return p;
            ++child;
        }
        return -1;
    }

    // The colliders a trigger touches now, into e.found.
    void TestTrigger(ColliderEntry& e, TriggerCollector& collector) {
        collector.self = e.object.get();
        collector.found.clear();
        world.contactTest(e.object.get(), collector);
        // Copied, not swapped: each list keeps its own room, so it grows only when its trigger
        // touches more than it ever has.
        e.found.assign(collector.found.begin(), collector.found.end());
        e.foundValid = true;
    }

    // Broadphase candidates: the unchanged triggers whose boxes touch a changed collider's box.
    struct TriggerCandidates : btBroadphaseAabbCallback {
        Impl* impl = nullptr;
        const btCollisionObject* self = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const int slot = object->getUserIndex();
            // Returning true keeps the broadphase search going; false would end it at the first
            // unsuitable object.
            if (object == self || slot < 0 || static_cast<size_t>(slot) >= impl->colliders.size())
                return true;
            const ColliderEntry& t = impl->colliders[static_cast<size_t>(slot)];
            // A trigger whose list is not valid gets a full test of its own and needs no
            // candidates.
            if (t.trigger && t.inWorld && t.foundValid) impl->candidates.push_back(slot);
            return true;
        }
    };

    // Brings every trigger's list of touching colliders up to date. With no body in the world only
    // what changed is tested again: a changed trigger against everything, an unchanged trigger
    // against the changed colliders its box touches (the same test, trigger first).
    void UpdateFound() {
        TriggerCollector collector;
        collector.impl = this;
        collector.found.swap(spareFound);
        const bool incremental = bodyCount == 0;
        for (size_t i = 0; i < colliders.size(); ++i) {
            ColliderEntry& e = colliders[i];
            if (!e.trigger || !e.inWorld) {
                e.found.clear();
                e.foundValid = false;
                continue;
            }
            if (!incremental || !e.foundValid || (i < changed.size() && changed[i])) {
                TestTrigger(e, collector);
                // While bodies are in the world the list is not kept as valid, because body parts
                // move without being marked as changed.
                e.foundValid = incremental;  // tested now, so only the changed others are new
                continue;
            }
            // Changed colliders are dropped first and added back below if they still touch. If a
            // trigger holds slots 5 and 6 and 5 moves away, 5 is erased here, the pair test finds
            // nothing, and 6 remains without a new test.
            std::erase_if(e.found, [this](int slot) {
                return static_cast<size_t>(slot) < changed.size() && changed[static_cast<size_t>(slot)];
            });
        }
        if (incremental) {
            // Changed triggers were tested in full above; the unchanged ones meet the changed colliders.
            for (int slot : changedSlots) {
                if (static_cast<size_t>(slot) >= colliders.size()) continue;
                ColliderEntry& c = colliders[static_cast<size_t>(slot)];
                // A collider that has left the world has no broadphase handle to read. The erase
                // above has already dropped it from the lists.
                if (!c.inWorld || !c.collider) continue;
                candidates.clear();
                TriggerCandidates finder;
                finder.impl = this;
                finder.self = c.object.get();
                const btBroadphaseProxy* proxy = c.object->getBroadphaseHandle();
                broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, finder);
                for (int t : candidates) {
                    if (static_cast<size_t>(t) < changed.size() && changed[static_cast<size_t>(t)]) continue;
                    ColliderEntry& trigger = colliders[static_cast<size_t>(t)];
                    collector.self = trigger.object.get();
                    collector.found.clear();
                    world.contactPairTest(trigger.object.get(), c.object.get(), collector);
                    for (int f : collector.found)
                        if (std::find(trigger.found.begin(), trigger.found.end(), f) == trigger.found.end())
                            trigger.found.push_back(f);
                }
            }
        } else {
            // Makes the first test after the last body has gone a full one for every trigger.
            for (ColliderEntry& e : colliders) e.foundValid = false;
        }
        for (int slot : changedSlots)
            if (static_cast<size_t>(slot) < changed.size()) changed[static_cast<size_t>(slot)] = 0;
        changedSlots.clear();
        spareFound.swap(collector.found);
    }

    void FindPairs(std::vector<Pair>& found) {
        found.clear();
        if (triggerCount == 0) {
            // No trigger has a list to update, and marks left here would pile up until one
            // appears.
            for (int slot : changedSlots) changed[static_cast<size_t>(slot)] = 0;
            changedSlots.clear();
            return;
        }
        UpdateFound();
        for (size_t i = 0; i < colliders.size(); ++i) {
            ColliderEntry& e = colliders[i];
            if (!e.trigger || !e.inWorld) continue;
            for (int slot : e.found) {
                const ColliderEntry& o = colliders[static_cast<size_t>(slot)];
                if (!o.collider || &o == &e) continue;
                Pair p;
                // Two triggers find each other, so their pair turns up twice. Serials 9 and 4 give
                // low 4 and high 9 from either side, and the unique pass below removes the copy.
                const bool lower = e.serial < o.serial;
                p.low = lower ? e.serial : o.serial;
                p.high = lower ? o.serial : e.serial;
                p.a = lower ? e.collider : o.collider;
                p.b = lower ? o.collider : e.collider;
                found.push_back(p);
            }
        }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
    }

    // Whether any collider is a trigger now (isTrigger may have been switched since the last step).
    bool AnyTrigger() const {
        for (const ColliderEntry& e : colliders)
            if (const Collider* c = e.collider.Get(); c && c->isTrigger) return true;
        return false;
    }

    // Relies on `pairs` being sorted: FindPairs sorts what Notify swaps in, and EndPairsOf erases
    // without reordering.
    bool HasPair(const Pair& p) const { return std::binary_search(pairs.begin(), pairs.end(), p); }

    // The components that hear about a collider's pairs: on its object, then on its body's object.
    void Receivers(const Collider& c, std::vector<Ref<Component>>& out) const {
        auto add = [&out](const GameObject& o) {
            for (size_t i = 0; i < o.ComponentCount(); ++i) {
                Component* comp = o.ComponentAt(i);
                if (ComponentAs<ITriggerHandler>(comp)) out.emplace_back(comp);
            }
        };
        add(c.GetGameObject());
        // No body in the world: no collider belongs to one (and no walk up the tree is needed).
        if (bodyCount == 0) return;
        if (Rigidbody* body = OwnerBody(c); body && &body->GetGameObject() != &c.GetGameObject())
            add(body->GetGameObject());
    }

    // Tells the receivers of one collider about the other. They are gathered as Refs before the
    // first call, since a handler may add or destroy components. Both the receiver and the other
    // collider are looked up again for each call, so nothing is called on or with an object that
    // an earlier handler destroyed.
    void Call(TriggerCall call, const Ref<Collider>& self, const Ref<Collider>& other) const {
        Collider* s = self.Get();
        if (!s || !other) return;
        std::vector<Ref<Component>> receivers;
        Receivers(*s, receivers);
        for (const Ref<Component>& r : receivers) {
            Component* comp = r.Get();
            Collider* o = other.Get();
            if (!o || !MayReceive(comp)) continue;
            auto* handler = ComponentAs<ITriggerHandler>(comp);
            switch (call) {
                case TriggerCall::Enter:
                    handler->OnTriggerEnter(*o);
                    break;
                case TriggerCall::Stay:
                    handler->OnTriggerStay(*o);
                    break;
                case TriggerCall::Exit:
                    handler->OnTriggerExit(*o);
                    break;
            }
        }
    }

    void CallBoth(TriggerCall call, const Pair& p) const {
        Call(call, p.a, p.b);
        Call(call, p.b, p.a);
    }

    void Notify() {
        // A handler may step the world again: the nested step works on lists of its own.
        std::vector<Pair> ownNow, ownExits, ownEnters, ownStays;
        // Only the outermost call uses the scratch lists. A nested one would otherwise overwrite
        // the lists that the outer loops are still walking.
        const bool outer = !notifying;
        std::vector<Pair>& now = outer ? nowScratch : ownNow;
        std::vector<Pair>& exits = outer ? exitsScratch : ownExits;
        std::vector<Pair>& enters = outer ? entersScratch : ownEnters;
        std::vector<Pair>& stays = outer ? staysScratch : ownStays;
        FindPairs(now);
        exits.clear();
        enters.clear();
        stays.clear();
        // The set functions need sorted input. With old pairs {A, B} and new pairs {B, C}, A
        // exits, C enters and B stays.
        std::set_difference(pairs.begin(), pairs.end(), now.begin(), now.end(), std::back_inserter(exits));
        std::set_difference(now.begin(), now.end(), pairs.begin(), pairs.end(), std::back_inserter(enters));
        std::set_intersection(now.begin(), now.end(), pairs.begin(), pairs.end(), std::back_inserter(stays));
        // Done before any handler runs, so InTriggerPair, HasPair and nested steps see the new
        // state. Handlers may also enable components and grow the entry vectors, so the loops
        // below hold Pair values and no references to entries.
        pairs.swap(now);
        notifying = true;
        for (const Pair& p : exits) CallBoth(TriggerCall::Exit, p);
        // A handler may have ended a pair (a collider left the world and sent its exit): skip it then.
        for (const Pair& p : enters)
            if (HasPair(p)) CallBoth(TriggerCall::Enter, p);
        for (const Pair& p : stays)
            if (HasPair(p)) CallBoth(TriggerCall::Stay, p);
        // The outermost call clears the flag; a nested one leaves it set for the call it runs
        // inside.
        notifying = !outer;
    }

    // Ends the pairs of a collider that leaves, sending their exits.
    void EndPairsOf(uint64_t serial) {
        std::vector<Pair> ended;
        std::erase_if(pairs, [&](const Pair& p) {
            if (p.low != serial && p.high != serial) return false;
            ended.push_back(p);
            return true;
        });
        // The pairs are already gone from the list when the handlers run, so a handler that asks
        // about them or removes more colliders finds them ended. The next Notify does not send the
        // exits again.
        for (const Pair& p : ended) CallBoth(TriggerCall::Exit, p);
    }
};

DynamicsWorld::DynamicsWorld(Engine& engine) : _impl(std::make_unique<Impl>()), _engine(engine) {
    _impl->world.setGravity(ToBt(gravity));
}

// Defined here because destroying the Impl needs its complete type.
DynamicsWorld::~DynamicsWorld() = default;

// Books a slot and an empty Bullet object. The shape and the place in the world come with the next
// Step, so a collider enabled and disabled between steps sends no calls. A second call for a
// registered collider does nothing.
void DynamicsWorld::AddCollider(Collider& collider) {
    Impl& m = *_impl;
    if (collider._dynamicsSlot >= 0) return;
    int slot;
    if (!m.freeColliders.empty()) {
        slot = m.freeColliders.back();
        m.freeColliders.pop_back();
    } else {
        slot = static_cast<int>(m.colliders.size());
        m.colliders.emplace_back();
    }
    Impl::ColliderEntry& e = m.colliders[static_cast<size_t>(slot)];
    e.collider = &collider;
    e.serial = m.nextSerial++;
    e.trigger = collider.isTrigger;
    if (e.trigger) ++m.triggerCount;
    e.object = std::make_unique<btCollisionObject>();
    e.object->setUserIndex(slot);
    e.object->setUserIndex2(-1);
    collider._dynamicsSlot = slot;
}

void DynamicsWorld::RemoveCollider(Collider& collider) {
    Impl& m = *_impl;
    const int slot = collider._dynamicsSlot;
    if (slot < 0 || static_cast<size_t>(slot) >= m.colliders.size()) return;
    // The serial is read before the release resets the entry. The slot is set to -1 before the
    // exits are sent, so a handler that disables this collider again finds nothing to remove.
    const uint64_t serial = m.colliders[static_cast<size_t>(slot)].serial;
    m.ReleaseCollider(slot);
    collider._dynamicsSlot = -1;
    m.EndPairsOf(serial);
}

void DynamicsWorld::AddBody(Rigidbody& body) {
    Impl& m = *_impl;
    if (body._worldSlot >= 0) return;
    int slot;
    if (!m.freeBodies.empty()) {
        slot = m.freeBodies.back();
        m.freeBodies.pop_back();
    } else {
        slot = static_cast<int>(m.bodies.size());
        m.bodies.emplace_back();
    }
    Impl::BodyEntry& b = m.bodies[static_cast<size_t>(slot)];
    b.body = &body;
    b.serial = m.nextSerial++;
    // The body starts with an empty compound and mass 1; shapeDirty makes the first SyncBody fill
    // in the real parts and mass. There is no motion state, because SyncBody and WriteBack carry
    // the pose themselves.
    b.compound = std::make_unique<btCompoundShape>(false);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound.get());
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserIndex(-1);
    b.rb->setUserIndex2(slot);
    b.rb->setFriction(0.6f);
    b.shapeDirty = true;
    body._worldSlot = slot;
    ++m.bodyCount;
}

void DynamicsWorld::RemoveBody(Rigidbody& body) {
    Impl& m = *_impl;
    const int slot = body._worldSlot;
    if (slot < 0 || static_cast<size_t>(slot) >= m.bodies.size()) return;
    m.ReleaseBody(slot);
    body._worldSlot = -1;
}

int DynamicsWorld::BodyCount() const {
    return _impl->bodyCount;
}

int DynamicsWorld::TriggerPairCount() const {
    return static_cast<int>(_impl->pairs.size());
}

bool DynamicsWorld::InTriggerPair(const Collider& a, const Collider& b) const {
    const Impl& m = *_impl;
    // A collider outside the world is in no pair, since RemoveCollider ends its pairs. Between
    // steps the answer is that of the last trigger test.
    if (a._dynamicsSlot < 0 || b._dynamicsSlot < 0) return false;
    const uint64_t sa = m.colliders[static_cast<size_t>(a._dynamicsSlot)].serial;
    const uint64_t sb = m.colliders[static_cast<size_t>(b._dynamicsSlot)].serial;
    Impl::Pair p;
    p.low = std::min(sa, sb);
    p.high = std::max(sa, sb);
    return m.HasPair(p);
}

bool DynamicsWorld::IsSleeping(const Rigidbody& body) const {
    const int slot = body._worldSlot;
    if (slot < 0) return false;
    const Impl::BodyEntry& b = _impl->bodies[static_cast<size_t>(slot)];
    // A kinematic body does not count as sleeping, nor does one that waits for a rebuild outside
    // the world.
    return b.inWorld && !b.kinematic && b.rb->getActivationState() == ISLAND_SLEEPING;
}

void DynamicsWorld::OnFramePhase(FramePhase phase) {
    if (phase != FramePhase::Physics) return;
    Simulate(_engine.GetTime().deltaTime);
}

// Adds the frame's time to what is owed and runs whole steps from it. With steps of 0.02, a frame
// of 0.05 runs 2 and leaves 0.01; the next such frame has 0.06 and runs 3. Returns the number of
// steps.
int DynamicsWorld::Simulate(float seconds) {
    Impl& m = *_impl;
    // Written as a negated comparison so that NaN is caught too. A zero or negative step would
    // keep the loop below from ending.
    if (!(fixedDeltaTime > 0) || !std::isfinite(fixedDeltaTime)) {
        LogWarning("DynamicsWorld: fixedDeltaTime must be a positive number; using 0.02");
        fixedDeltaTime = 0.02f;
    }
    if (!(seconds > 0) || !std::isfinite(seconds)) return 0;
    // The cap bounds the steps after a long frame, so that slow frames do not ask for ever more
    // work. It is at least one fixed step, or a small maximum could hold the simulation back.
    m.accumulator += std::min(seconds, std::max(maximumDeltaTime, fixedDeltaTime));
    int steps = 0;
    // A small margin so that a frame of exactly one step is not lost to rounding.
    while (m.accumulator + 1e-7 >= fixedDeltaTime) {
        // Taken off before the step, so a handler that calls Simulate does not find this step
        // still owed.
        m.accumulator -= fixedDeltaTime;
        Step(fixedDeltaTime);
        ++steps;
    }
    // The rounding margin can leave a tiny negative rest.
    if (m.accumulator < 0) m.accumulator = 0;
    return steps;
}

void DynamicsWorld::Step(float dt) {
    Impl& m = *_impl;
    // Pairs left from before still need a pass to send their exits, even when no trigger remains.
    if (m.bodyCount == 0 && m.pairs.empty() && !m.AnyTrigger()) return;
    m.world.setGravity(ToBt(gravity));
    // Colliders go first: they attach parts and mark bodies dirty, and SyncBody then rebuilds
    // those bodies in the same step. A free slot has no object and is skipped.
    for (size_t i = 0; i < m.colliders.size(); ++i)
        if (m.colliders[i].object) m.SyncCollider(static_cast<int>(i), false);
    for (size_t i = 0; i < m.bodies.size(); ++i)
        if (m.bodies[i].rb) m.SyncBody(static_cast<int>(i), dt, gravity);
    if (m.bodyCount > 0) {
        // With 0 substeps Bullet advances once by exactly dt; Simulate has already done the
        // splitting into fixed steps.
        m.world.stepSimulation(dt, 0);
        for (Impl::BodyEntry& b : m.bodies)
            if (b.rb) m.WriteBack(b);
    }
    // Triggers on bodies moved with them.
    for (size_t i = 0; i < m.colliders.size(); ++i)
        if (m.colliders[i].object && m.colliders[i].trigger) m.SyncCollider(static_cast<int>(i), true);
    // Last, so handlers see the poses of this step and may change the world freely.
    m.Notify();
}

// --- Rigidbody ------------------------------------------------------------------------------

Vec3 Rigidbody::Position() const {
    // A move that is still waiting is reported as if done, so code that reads, adds and moves
    // again before the next step does not lose the first move.
    return _hasMovePosition ? _movePosition : GetTransform().Position();
}

Quat Rigidbody::Rotation() const {
    return _hasMoveRotation ? _moveRotation : GetTransform().Rotation();
}

void Rigidbody::MovePosition(Vec3 position) {
    // Kept until the next step, where SyncBody uses it up; of several calls the last one counts.
    _movePosition = position;
    _hasMovePosition = true;
}

void Rigidbody::MoveRotation(Quat rotation) {
    _moveRotation = rotation;
    _hasMoveRotation = true;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    // The same fallback as ValidMass, so a bad mass does not divide by zero and matches what the
    // step uses.
    const float m = std::isfinite(mass) && mass > 0 ? mass : 1.0f;
    switch (mode) {
        case ForceMode::Force:
            _force += force;
            break;
        case ForceMode::Acceleration:
            _force += force * m;
            break;
        case ForceMode::Impulse:
            velocity += force / m;
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
    _wake = true;
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    const float m = std::isfinite(mass) && mass > 0 ? mass : 1.0f;
    switch (mode) {
        case ForceMode::Force:
            _torque += torque;
            break;
        case ForceMode::Acceleration:
            _torque += torque * m;
            break;
        case ForceMode::Impulse:
            angularVelocity += torque / m;
            break;
        case ForceMode::VelocityChange:
            angularVelocity += torque;
            break;
    }
    _wake = true;
}

bool Rigidbody::IsSleeping() const {
    const auto* world = GetGameObject().GetEngine().FindService<DynamicsWorld>();
    // Without a dynamics world there is nothing to sleep in, so the answer is false.
    return world && world->IsSleeping(*this);
}

void Rigidbody::WakeUp() {
    // Taken up by the next SyncBody, which also clears it.
    _wake = true;
}

void Rigidbody::OnEnable() {
    GetGameObject().GetEngine().Service<DynamicsWorld>().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (_worldSlot >= 0) GetGameObject().GetEngine().Service<DynamicsWorld>().RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
    // OnDisable may have removed the body already and left the slot at -1; the test also keeps an
    // unregistered body from reaching for the world.
    if (_worldSlot >= 0) GetGameObject().GetEngine().Service<DynamicsWorld>().RemoveBody(*this);
}

}  // namespace tb
