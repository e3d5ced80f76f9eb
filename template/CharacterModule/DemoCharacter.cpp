/*
 * Drives one mover along the chosen route and records when the character gets there. For the
 * waypoint, point and vehicle routes, Init hangs a callback on the mover that leads to Arrive; the
 * follow and push routes have no callback and are tested for arrival in Update. Arrive is the one
 * place that ends a route, and the flag it sets is also what a follower checks on its leader.
 * Update does nothing until Init has found a mover.
 */
#include "template/CharacterModule/DemoCharacter.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "template/Movement/Components/SnapAgentToGround.h"
#include "template/Movement/NavMeshAgent/AgentMovers.h"

namespace Template {

namespace {

// Height is left out: a point 3 to the side and 4 ahead is 5 away, however far above or below it
// lies.
float GroundDistance(tb::Vec3 a, tb::Vec3 b) {
    return glm::length(tb::Vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

void DemoCharacter::Init() {
    BaseMovement* m = mover.Get();
    if (!m) {
        tb::LogError("DemoCharacter on '" + GetName() + "': no mover");
        return;
    }
    m->Init();
    if (speed > 0) m->SetSpeed(speed);
    if (auto* snap = GetGameObject().GetComponent<SnapAgentToGround>()) snap->Init();
    if (auto* agentMover = dynamic_cast<BaseAgentMover*>(m)) agentMover->EnableAgent();
    _arrived = false;
    _started = true;
    _startTime = tb::Time::TimeSinceStart();
    _leg = 0;
    switch (route) {
        case DemoRoute::Waypoints: {
            std::vector<tb::Transform*> points;
            // Unset waypoints are dropped, so the path runs straight on to the next one that is
            // set.
            for (const tb::ObjectRef& w : waypoints)
                if (w) points.push_back(&w->GetTransform());
            // The callback is in place before Move, so an arrival reported during that call would
            // still be heard.
            m->onDestinationReachedOnce = [this] { Arrive(); };
            m->Move(points);
            break;
        }
        case DemoRoute::Point:
        case DemoRoute::Vehicle:
            m->onDestinationReachedAlways = [this] { NextLeg(); };
            if (!waypoints.empty() && waypoints.front()) m->Move(&waypoints.front()->GetTransform());
            break;
        case DemoRoute::Follow:
        case DemoRoute::Push:
            break;
    }
}

void DemoCharacter::NextLeg() {
    ++_leg;
    // _leg counts finished legs. With three waypoints a vehicle reaches 1 and 2, each starting the
    // next move, and 3 ends the route; a point route ends at the first report.
    if (route == DemoRoute::Point || _leg >= waypoints.size()) {
        Arrive();
        return;
    }
    if (tb::GameObject* w = waypoints[_leg].Get()) mover->Move(&w->GetTransform());
}

void DemoCharacter::Arrive() {
    // The follow test keeps running after arrival and the mover's callback may repeat, so this
    // guard keeps the first arrival time and a single message.
    if (_arrived) return;
    _arrived = true;
    _arrivalTime = tb::Time::TimeSinceStart() - _startTime;
    tb::LogWith(tb::LogLevel::Message, [&] { return GetName() + " arrived"; });
}

void DemoCharacter::Update() {
    BaseMovement* m = mover.Get();
    if (!_started || !isUpdateActive || !m) return;
    if (auto* snap = GetGameObject().GetComponent<SnapAgentToGround>()) snap->OnUpdate();
    switch (route) {
        case DemoRoute::Follow: {
            m->OnUpdate();
            auto* leader = target ? target->GetComponent<DemoCharacter>() : nullptr;
            auto* follow = dynamic_cast<FollowMover*>(m);
            tb::Transform* point = follow ? follow->followPoint.Get() : nullptr;
            // The leader must have arrived first; otherwise a follower that begins close to its
            // follow point would count as arrived at once.
            if (leader && leader->HasArrived() && point &&
                GroundDistance(GetTransform().Position(), point->Position()) <= arriveDistance)
                Arrive();
            break;
        }
        case DemoRoute::Push: {
            if (_arrived) break;
            tb::GameObject* pushed = target.Get();
            tb::GameObject* goal = waypoints.empty() ? nullptr : waypoints.front().Get();
            if (pushed && goal) {
                const tb::Vec3 p = pushed->GetTransform().Position(), g = goal->GetTransform().Position();
                // moveDirection is in the character's own space, so it is turned into world space
                // before being compared with world positions.
                const tb::Vec3 way =
                    GetTransform().TransformDirection(tb::Vec3(moveDirection.x, 0, moveDirection.z));
                // The sign tells which side of the goal the pushed object is on. Pushing along +z
                // to a goal at z 5, an object at z 4 gives -1 and one at z 6 gives 1, which counts
                // as past. This ends the route even if the object misses the arrival circle.
                const bool past = glm::dot(tb::Vec3(p.x - g.x, 0, p.z - g.z), way) >= 0;
                if (GroundDistance(p, g) <= arriveDistance || past) {
                    Arrive();
                    break;
                }
            }
            m->Move(moveDirection);
            break;
        }
        default:
            m->OnUpdate();
            break;
    }
}

void DemoTriggerZone::OnTrigger(tb::Transform* obj) {
    const std::string& who = obj->GetName();
    _visitors.push_back(who);
    tb::LogWith(tb::LogLevel::Message, [&] { return who + " entered " + GetName(); });
}

}  // namespace Template
