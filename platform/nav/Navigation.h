#pragma once
// The navigation of one engine (a service): the navigation mesh built with Recast from the scene's
// walkable geometry (NavMesh.h says what counts), Detour's queries over it and Detour's crowd that
// moves the NavMeshAgents.
//
// Building: when a surface, source or carving obstacle is enabled or disabled, the mesh is built
// again at the next navigation update (Update phase of services, see platform/scene/Engine.h) or
// query. A mesh that cannot be built (bad settings, no walkable geometry) is reported once with the
// scene's name and the setting; agents then stay where they are and every path is invalid.
// Every polygon is given the walkable flag, so that Detour's default query filter finds it.
//
// Moving: each update the agents whose transforms were moved by game code are warped, the agents'
// settings are handed to the crowd, the crowd steps by the frame's scaled time, and each agent
// writes its position (and heading) back. An agent within its stopping distance of the path's end
// (or 0.05 units when that is smaller) stops there and keeps its path.
#include <memory>

#include "platform/math/Math.h"
#include "platform/nav/NavMesh.h"
#include "platform/scene/EngineService.h"

namespace tb {

class Engine;

class Navigation : public IEngineService {
public:
    explicit Navigation(Engine& engine);
    ~Navigation() override;

    // Half extents of the box in which a point snaps to the nearest polygon (destinations, agents).
    Vec3 searchExtents{2, 4, 2};

    void OnFramePhase(FramePhase phase) override;
    // Builds the mesh now; false (with one message) when it cannot be built.
    bool Build();
    // Builds if something changed since the last build; whether a mesh is there.
    bool EnsureBuilt();
    bool IsBuilt() const;
    int PolygonCount() const;

    // The mesh point nearest position within searchExtents.
    bool SamplePosition(Vec3 position, Vec3& onMesh);
    // A path between two points (each snapped onto the mesh within searchExtents).
    bool CalculatePath(Vec3 from, Vec3 to, NavMeshPath& path);

    // Moves the agents by dt seconds (the frame's Update phase does this).
    void UpdateAgents(float dt);
    int AgentCount() const;

private:
    friend class NavMeshAgent;
    friend class NavMeshSurface;
    friend class NavMeshSource;
    friend class NavMeshObstacle;
    void MarkDirty();
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    bool AgentSetDestination(NavMeshAgent& agent, Vec3 destination);
    void AgentResetPath(NavMeshAgent& agent);
    bool AgentWarp(NavMeshAgent& agent, Vec3 position);
    float AgentRemainingDistance(const NavMeshAgent& agent) const;
    Vec3 AgentPosition(const NavMeshAgent& agent) const;
    Vec3 AgentVelocity(const NavMeshAgent& agent) const;
    bool AgentOnMesh(const NavMeshAgent& agent) const;

    struct Impl;
    std::unique_ptr<Impl> _impl;
    Engine& _engine;  // the owner; services end before it does
};

}  // namespace tb
