#pragma once
// Movers that steer the object's NavMeshAgent instead of moving it themselves: to one destination
// (AgentMoverPoint), along a list of waypoints (AgentMoverPath), and for vehicles that cannot turn on
// the spot and first drive an arc of extra waypoints when the destination lies behind them
// (AgentMoverVehicle). An owner enables the agent, calls Move, and calls OnUpdate once per frame.
#include <span>
#include <vector>

#include "platform/nav/NavMesh.h"
#include "platform/scene/Ref.h"
#include "template/Movement/BaseMovement.h"

namespace Template {

class BaseAgentMover : public BaseMovement {
public:
    using BaseMovement::Move;
    float stoppingDistance = 0.5f;

    // Clears the callbacks, takes the agent on this object, gives it stoppingDistance and disables it.
    void Init() override;
    void EnableAgent();
    void DisableAgent();
    // Sets currentSpeed and the agent's speed.
    void SetSpeed(float newValue) override;
    tb::NavMeshAgent* Agent() const { return _agent.Get(); }

protected:
    bool IsInStoppingDistance() const;
    // A path to destination is computed and complete.
    bool CanMoveToDestination(tb::Vec3 destination) const;
    void InvokeStartEvents();
    void InvokeEndEvents();
    void ReachedDestination() { InvokeEndEvents(); }
    // The agent exists and its switch is on.
    bool AgentOn() const;

private:
    tb::Ref<tb::NavMeshAgent> _agent;
};

// Walks to one destination; a destination without a complete path is refused (its one-shot
// callbacks are dropped). Arrival is reported once per request.
class AgentMoverPoint : public BaseAgentMover {
public:
    using BaseAgentMover::Move;
    void Move(tb::Transform* point) override;
    void Move(tb::Vec3 destination) override;
    void OnUpdate() override;

protected:
    bool _reachedDestination = false;
};

// Walks waypoints in order; each is given to the agent when the one before is within stopping
// distance, and the arrival callbacks run after the last.
class AgentMoverPath : public BaseAgentMover {
public:
    using BaseAgentMover::Move;
    void Move(const std::vector<tb::Transform*>& points) override;
    void Move(const std::vector<tb::Vec3>& points) override;
    void Move(std::span<const tb::Vec3> points) override;
    void OnUpdate() override;
    const std::vector<tb::Vec3>& PathPoints() const { return _pathPoints; }

private:
    std::vector<tb::Vec3> _pathPoints;  // still to visit; the first is the current target
};

class AgentMoverVehicle : public AgentMoverPath {
public:
    using AgentMoverPath::Move;
    int unitAngle = 30;                   // degrees turned per arc step
    std::vector<tb::Vec3> points;         // waypoints of the last request
    std::vector<tb::Vec3> turningPoints;  // arc of the last request
    tb::Vec3 localDestination{0, 0, 0};   // the destination in the vehicle's local space
    tb::Vec3 dirToDestination{0, 0, 0};   // unit direction to the destination (0 when on it)
    float dotProduct = 0;                 // forward . dirToDestination

    void Move(tb::Transform* point) override;
    // With the destination behind (dotProduct < 0) an arc first, then the destination.
    void Move(tb::Vec3 destination) override;
    // The arc for a destination: ceil((angle - 90) / unitAngle) points one unit apart, each turning a
    // further unitAngle towards the destination's side; empty when the angle is 90 or less.
    std::vector<tb::Vec3> CalculateTurningPoints();
};

}  // namespace Template
