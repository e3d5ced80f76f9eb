/*
 * Turns Move requests into NavMeshAgent destinations and polls the agent's remaining distance to
 * decide when to run the arrival callbacks. Init leaves the agent disabled, so the OnUpdate
 * methods do nothing until EnableAgent is called. The point mover sends a single destination,
 * while the path mover works through a stored queue. The vehicle mover only prepares a waypoint
 * list and relies on the path mover's Move and OnUpdate to drive it.
 */
#include "template/Movement/NavMeshAgent/AgentMovers.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "template/Utility/VectorUtility.h"

namespace Template {

// --- BaseAgentMover ------------------------------------------------------------------------

void BaseAgentMover::Init() {
    BaseMovement::Init();
    _agent = GetGameObject().GetComponent<tb::NavMeshAgent>();
    if (tb::NavMeshAgent* agent = _agent.Get()) {
        // The agent gets its own copy here, while IsInStoppingDistance reads the mover's field, so
        // a later change to stoppingDistance moves only the arrival test.
        agent->stoppingDistance = stoppingDistance;
        agent->SetEnabled(false);
    }
}

void BaseAgentMover::EnableAgent() {
    if (tb::NavMeshAgent* agent = _agent.Get()) agent->SetEnabled(true);
}

void BaseAgentMover::DisableAgent() {
    if (tb::NavMeshAgent* agent = _agent.Get()) agent->SetEnabled(false);
}

void BaseAgentMover::SetSpeed(float newValue) {
    currentSpeed = newValue;
    if (tb::NavMeshAgent* agent = _agent.Get()) agent->speed = newValue;
}

bool BaseAgentMover::AgentOn() const {
    const tb::NavMeshAgent* agent = _agent.Get();
    return agent && agent->Enabled();
}

// Uses the agent without a null test, so callers check AgentOn first.
bool BaseAgentMover::IsInStoppingDistance() const {
    return _agent->RemainingDistance() <= stoppingDistance;
}

bool BaseAgentMover::CanMoveToDestination(tb::Vec3 destination) const {
    const tb::NavMeshAgent* agent = _agent.Get();
    if (!agent) return false;
    // Computed only for its status and then dropped; a path that stops short of the destination
    // counts as a refusal.
    tb::NavMeshPath path;
    return agent->CalculatePath(destination, path) && path.status == tb::NavMeshPathStatus::PathComplete;
}

void BaseAgentMover::InvokeStartEvents() {
    if (onMovementStartedOnce) {
        // Moved out and cleared before the call, so a one-shot that the callback itself sets is
        // kept for the next move.
        Action once = std::move(onMovementStartedOnce);
        onMovementStartedOnce = nullptr;
        once();
    }
    if (onMovementStartedAlways) onMovementStartedAlways();
}

void BaseAgentMover::InvokeEndEvents() {
    if (onDestinationReachedOnce) {
        Action once = std::move(onDestinationReachedOnce);
        onDestinationReachedOnce = nullptr;
        once();
    }
    if (onDestinationReachedAlways) onDestinationReachedAlways();
}

// --- AgentMoverPoint -----------------------------------------------------------------------

void AgentMoverPoint::Move(tb::Transform* point) {
    if (point) Move(point->Position());
}

void AgentMoverPoint::Move(tb::Vec3 destination) {
    // A true result also means the agent exists, which is why Agent() is used untested below.
    if (CanMoveToDestination(destination)) {
        Agent()->SetDestination(destination);
        _reachedDestination = false;
        InvokeStartEvents();
        return;
    }
    // Left in place, the refused request's one-shots would run on the next accepted move.
    onMovementStartedOnce = nullptr;
    onDestinationReachedOnce = nullptr;
}

void AgentMoverPoint::OnUpdate() {
    if (!AgentOn() || !Agent()->HasPath()) return;
    if (IsInStoppingDistance() && !_reachedDestination) {
        // Set before the events because an arrival callback may call Move, which clears the flag
        // for its new destination.
        _reachedDestination = true;
        InvokeEndEvents();
    }
}

// --- AgentMoverPath ------------------------------------------------------------------------

void AgentMoverPath::Move(const std::vector<tb::Transform*>& points) {
    std::vector<tb::Vec3> positions;
    positions.reserve(points.size());
    for (tb::Transform* t : points)
        if (t) positions.push_back(t->Position());
    Move(std::span<const tb::Vec3>(positions));
}

void AgentMoverPath::Move(const std::vector<tb::Vec3>& points) {
    Move(std::span<const tb::Vec3>(points));
}

void AgentMoverPath::Move(std::span<const tb::Vec3> points) {
    // An empty request, or a list of null transforms only, leaves the current waypoints and
    // callbacks as they were.
    if (points.empty()) {
        tb::LogWarning("AgentMoverPath on '" + GetName() + "': no points to walk");
        return;
    }
    // Copied before it replaces the path: `points` may be the path itself.
    std::vector<tb::Vec3> path(points.begin(), points.end());
    _pathPoints = std::move(path);
    if (tb::NavMeshAgent* agent = Agent()) agent->SetDestination(_pathPoints.front());
    InvokeStartEvents();
}

void AgentMoverPath::OnUpdate() {
    // At most one waypoint is taken off per call. With A, B and C, reaching A sends B; reaching C
    // empties the list, which runs the end events once and stops further work until the next Move.
    if (!AgentOn() || _pathPoints.empty() || !IsInStoppingDistance()) return;
    _pathPoints.erase(_pathPoints.begin());
    if (_pathPoints.empty()) {
        InvokeEndEvents();
        return;
    }
    Agent()->SetDestination(_pathPoints.front());
}

// --- AgentMoverVehicle ---------------------------------------------------------------------

void AgentMoverVehicle::Move(tb::Transform* point) {
    if (point) Move(point->Position());
}

void AgentMoverVehicle::Move(tb::Vec3 destination) {
    points.clear();
    const tb::Transform& t = GetTransform();
    localDestination = t.InverseTransformPoint(destination);
    const tb::Vec3 to = destination - t.Position();
    const float length = glm::length(to);
    // On top of the destination the direction is zero, which avoids a division by 0 and makes
    // dotProduct 0, so no arc is added.
    dirToDestination = length > 1e-5f ? to / length : tb::Vec3(0);
    dotProduct = glm::dot(t.Forward(), dirToDestination);
    if (dotProduct < 0) {
        const std::vector<tb::Vec3> arc = CalculateTurningPoints();
        points.insert(points.end(), arc.begin(), arc.end());
    }
    points.push_back(destination);
    // The path mover erases from its own copy, so points still holds the whole request afterwards.
    AgentMoverPath::Move(points);
}

// Reads dirToDestination and localDestination, so both must be set for the current destination
// first, as Move does.
std::vector<tb::Vec3> AgentMoverVehicle::CalculateTurningPoints() {
    turningPoints.clear();
    // With a step of 0 or less, turned would never reach excess and the loop would not end.
    if (unitAngle <= 0) {
        tb::LogWarning("AgentMoverVehicle on '" + GetName() + "': unitAngle must be positive, got " +
                       std::to_string(unitAngle) + "; no turning arc");
        return turningPoints;
    }
    const tb::Transform& t = GetTransform();
    const tb::Vec3 forward = t.Forward();
    const double lengths = std::sqrt(static_cast<double>(glm::dot(forward, forward)) *
                                     static_cast<double>(glm::dot(dirToDestination, dirToDestination)));
    float angle = 0;
    if (lengths >= 1e-15) {
        // Clamped because rounding can push the cosine just past 1 or -1, where acos gives NaN.
        const double c =
            std::clamp(static_cast<double>(glm::dot(forward, dirToDestination)) / lengths, -1.0, 1.0);
        angle = static_cast<float>(glm::degrees(std::acos(c)));
    }
    // At 150 degrees with unitAngle 30 the excess is 60 and the arc has 2 points; at 160 it is 70
    // and the arc has 3.
    const float excess = angle - 90;
    if (excess <= 0) return turningPoints;
    const float side = localDestination.x >= 0 ? 1.0f : -1.0f;
    const float unit = static_cast<float>(unitAngle);
    tb::Vec3 p = t.Position();
    tb::Vec3 h = forward;
    float turned = 0;
    while (turned < excess) {
        const tb::Vec3 step =
            VectorUtility::GetLocalXZ(h, side * std::sin(glm::radians(unit)), std::cos(glm::radians(unit)));
        p += step;
        turningPoints.push_back(p);
        h = VectorUtility::RotateAroundY(h, side * unit);
        turned += unit;
    }
    return turningPoints;
}

}  // namespace Template
