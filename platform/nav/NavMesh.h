#pragma once
// Navigation component kinds: agents walking on the engine's navigation mesh (Navigation.h), the
// surface that holds the mesh's build settings, the sources that mark geometry walkable, and
// obstacles cut out of the mesh when it is built.
//
// The mesh is built with Recast from the solid colliders of every enabled NavMeshSource (its object
// and children) and the boxes of carving NavMeshObstacles, with the settings of the first enabled
// NavMeshSurface, when the scene has loaded (at the first navigation update or query after a surface
// or source appears). A source with walkable false (and every carving obstacle) is solid but never
// walked on; a walkable source is walked on wherever its faces are no steeper than agentSlope.
// Spheres and capsules count as the boxes of their bounds.
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tb {

enum class NavMeshPathStatus {
    PathComplete,  // reaches the destination (snapped onto the mesh)
    PathPartial,   // ends at the reachable point nearest to the destination
    PathInvalid,   // no path: the start or the destination is off the mesh, or there is no mesh
};

struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    std::vector<Vec3> corners;  // from the start to the path's end; empty when invalid
    // Sum of the straight pieces between the corners.
    float Length() const;
};

class NavMeshSurface : public Component {
public:
    float agentRadius = 0.5f;  // clearance kept from walls and obstacles
    float agentHeight = 2;     // headroom needed
    float agentClimb = 0.4f;   // highest step walked up
    float agentSlope = 45;     // steepest walkable slope, degrees (0 to 90)
    float cellSize = 0.1f;     // horizontal resolution of the build, world units
    float cellHeight = 0.1f;   // vertical resolution
    int maxAgents = 256;       // agents the crowd holds at once

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class NavMeshSource : public Component {
public:
    bool walkable = true;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class NavMeshObstacle : public Component {
public:
    Vec3 size{1, 1, 1};  // local size of the box, centred on the object
    bool carve = false;  // cut out of the mesh at build time

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// An agent on Detour's crowd. While enabled on an active object it stands on the mesh at the point
// nearest its object (its transform is that point raised by baseOffset) and each frame (Update phase
// of services) it steers along its path, avoiding other agents, and writes its position and heading
// back. A transform moved by game code puts it there (a warp). Paths are computed at once:
// RemainingDistance and HasPath answer right after SetDestination.
class NavMeshAgent : public Component {
public:
    float speed = 3.5f;          // top speed, units per second
    float angularSpeed = 120;    // turning speed, degrees per second
    float acceleration = 8;      // units per second squared
    float stoppingDistance = 0;  // stops when this close to the path's end
    float baseOffset = 0;        // height of the transform above the agent's point on the mesh
    float radius = 0.5f;         // for avoiding other agents
    float height = 2;
    bool updateRotation = true;  // turn the transform towards where it walks
    bool isStopped = false;      // holds the agent where it is, keeping its path

    // Plans a path to the destination (snapped onto the mesh within the navigation's search box) and
    // walks it; a partial path is walked to its end. False (and no path) when no path starts.
    bool SetDestination(Vec3 destination);
    // The destination of the current path (its snapped end for partial paths); the agent's position
    // without a path.
    Vec3 Destination() const;
    // A path from the agent to target, without walking it. False when the path is invalid.
    bool CalculatePath(Vec3 target, NavMeshPath& path) const;
    // Distance left along the path; 0 without a path.
    float RemainingDistance() const;
    bool HasPath() const { return _hasPath; }
    NavMeshPathStatus PathStatus() const { return _pathStatus; }
    void ResetPath();
    // Puts the agent at the mesh point nearest position; false when there is none.
    bool Warp(Vec3 position);
    bool IsOnNavMesh() const;
    Vec3 Velocity() const;
    // The agent's point on the mesh (the transform's position less baseOffset when off the mesh).
    Vec3 NavPosition() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Navigation;
    int _crowdIndex = -1;  // in the crowd while it is there
    bool _registered = false;
    bool _hasPath = false;
    bool _arrived = false;
    NavMeshPathStatus _pathStatus = NavMeshPathStatus::PathInvalid;
    Vec3 _pathEnd{0, 0, 0};
    float _lastRemaining = 0;  // remaining distance after the last update
    Vec3 _written{0, 0, 0};    // transform position written by the last update
    bool _hasWritten = false;
};

}  // namespace tb
