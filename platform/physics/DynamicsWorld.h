#pragma once
// The dynamics world of one engine (a service, on Bullet's discrete dynamics world): rigid bodies
// (Rigidbody.h), the solid colliders they stand on and bump into, and trigger volumes.
//
// Stepping: in the Physics phase of every frame (see the frame order in platform/scene/Engine.h) the
// frame's scaled time is added to an accumulator and the world takes as many steps of
// fixedDeltaTime as fit (at most maximumDeltaTime worth per frame; the rest is dropped). A time scale
// of 0 takes no steps. Each step, in this order:
//   1. colliders are brought up to date (moved, resized, joined to or split from a body);
//   2. bodies take up what game code changed: a moved transform (a teleport), MovePosition and
//      MoveRotation, velocities written, forces added, mass, drag, gravity and constraints;
//   3. Bullet simulates one step;
//   4. every non-kinematic body (and every kinematic one that was moved) writes its pose to its
//      transform, and its velocities to its fields;
//   5. trigger notifications go out (below).
// With nothing but static solid colliders in the world a step does nothing.
// Queries (Physics.h) do not go through this world but through PhysicsWorld, which sees game code's
// moves at once instead of at the next step (PhysicsWorld.h says why there are two).
//
// Triggers: a pair is a trigger collider and any other collider (solid or trigger, static or on a
// body) whose shapes overlap or touch. When a pair forms, OnTriggerEnter reaches both sides; while it
// lasts, OnTriggerStay once per step; when it ends, OnTriggerExit. A side is the collider's object and,
// when the collider belongs to a body on another object, that body's object: every component there
// that implements ITriggerHandler, is enabled, on an active object and not being destroyed gets the
// call, in component order, with the other pair's collider. Each step sends all exits, then all
// enters, then all stays, each group in the order the pairs' colliders entered the world (the lower
// entry first, then the higher). A collider that leaves the world (disabled, deactivated, destroyed)
// sends the exits of its pairs at once, while both objects still exist; a destroyed component is
// never called.
#include <cstdint>
#include <memory>

#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/EngineService.h"

namespace tb {

class Engine;

// Implemented by components that want to hear about trigger pairs of their object's colliders.
class ITriggerHandler {
public:
    virtual ~ITriggerHandler() = default;
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
};

class DynamicsWorld : public IEngineService {
public:
    explicit DynamicsWorld(Engine& engine);
    ~DynamicsWorld() override;

    float fixedDeltaTime = 0.02f;       // seconds of game time per step
    float maximumDeltaTime = 1.0f / 3;  // most game time simulated in one frame
    Vec3 gravity{0, -9.81f, 0};

    void OnFramePhase(FramePhase phase) override;
    // Adds seconds of game time and takes the steps that fit; returns how many were taken.
    int Simulate(float seconds);
    // One step of dt seconds now (tools, tests and benchmarks).
    void Step(float dt);

    // Bodies registered (enabled on an active object).
    int BodyCount() const;
    // Trigger pairs now overlapping.
    int TriggerPairCount() const;
    // Whether a and b form a trigger pair now.
    bool InTriggerPair(const Collider& a, const Collider& b) const;
    bool IsSleeping(const Rigidbody& body) const;

private:
    friend class Collider;
    friend class Rigidbody;
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);

    struct Impl;
    std::unique_ptr<Impl> _impl;
    Engine& _engine;  // the owner; services end before it does
};

}  // namespace tb
