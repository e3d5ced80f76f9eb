#pragma once
// Sample owners for the character kit, as the sample scene uses them: a DemoCharacter drives one
// mover along a route and says when it has arrived; a DemoTriggerZone counts the characters that walk
// into it.
//   Waypoints  AgentMoverPath over waypoints; arrived after the last.
//   Point      AgentMoverPoint to the first waypoint; arrived there.
//   Vehicle    AgentMoverVehicle to each waypoint in turn (arcs where one lies behind); arrived after
//              the last.
//   Follow     the mover (a FollowMover) follows its followPoint; arrived once the character named
//              by target has arrived and this one is within arriveDistance of its followPoint.
//   Push       the mover moves by moveDirection every frame (an RBMover on a kinematic body pushes);
//              arrived when target (the pushed thing) is within arriveDistance of the first waypoint
//              on the ground plane, or has been pushed past it.
// Init starts the mover (and a SnapAgentToGround on the same object, which it then updates each
// frame), sets the mover's speed when speed is positive, and sets off.
#include <string>
#include <vector>

#include "platform/scene/Ref.h"
#include "template/CharacterModule/BaseCharacter.h"
#include "template/Core/OnTriggerObject.h"
#include "template/Movement/BaseMovement.h"

namespace Template {

enum class DemoRoute { Waypoints, Point, Vehicle, Follow, Push };

class DemoCharacter : public BaseCharacter {
public:
    DemoRoute route = DemoRoute::Waypoints;
    tb::Ref<BaseMovement> mover;
    std::vector<tb::ObjectRef> waypoints;
    tb::ObjectRef target;
    tb::Vec3 moveDirection{0, 0, 1};
    float arriveDistance = 0.5f;
    float speed = 0;  // the mover's speed; 0 keeps the mover's own

    void Init() override;
    bool HasArrived() const { return _arrived; }
    // Seconds of game time from Init to arrival (0 before).
    double ArrivalTime() const { return _arrivalTime; }

protected:
    void Update() override;

private:
    void Arrive();
    void NextLeg();

    bool _arrived = false;
    bool _started = false;
    double _startTime = 0;
    double _arrivalTime = 0;
    size_t _leg = 0;
};

class DemoTriggerZone : public OnTriggerObject<DemoCharacter> {
public:
    DemoTriggerZone() { triggerOnce = false; }
    const std::vector<std::string>& Visitors() const { return _visitors; }

protected:
    void OnTrigger(tb::Transform* obj) override;

private:
    std::vector<std::string> _visitors;  // in entry order, one name per entry
};

}  // namespace Template
