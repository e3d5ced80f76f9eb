/*
 * Describes the ray checkers, movement settings, movers and demo character types to the type
 * registry. RegisterCharacterTypes makes one pass over the registry it is given, and among the
 * movers and characters each base registered here comes before the types that name it. An entry
 * lists only the fields named for that class, so a derived type's full set is found by following
 * its Base links.
 */
#include "template/Registration/CharacterTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "template/CharacterModule/DemoCharacter.h"
#include "template/Movement/Components/SnapAgentToGround.h"
#include "template/Movement/NavMeshAgent/AgentMovers.h"
#include "template/Movement/SettingsMovement.h"
#include "template/RaycastComponents/RaycastChecker.h"
#include "template/TriggerInteraction/CharacterInteractionComponent.h"

namespace Template {

void RegisterCharacterTypes(tb::TypeRegistry& reg) {
    reg.Component<RaycastChecker>("RaycastChecker")
        .Base<BaseMono>()
        .Field("originPoints", &RaycastChecker::originPoints)
        .Field("rayDirection", &RaycastChecker::rayDirection)
        .Field("rayDistance", &RaycastChecker::rayDistance);
    // Not derived from RaycastChecker despite the similar name: it has its own checkDistance, and
    // its origin and angle come as call arguments, so there are no such fields to list.
    reg.Component<RaycastCheckerAngular>("RaycastCheckerAngular")
        .Base<BaseMono>()
        .Field("checkDistance", &RaycastCheckerAngular::checkDistance);

    // Registered as an asset and not a component, so it is shared data and not a part of a scene
    // object.
    reg.Asset<SettingsMovement>("SettingsMovement")
        .Field("speedDefault", &SettingsMovement::speedDefault)
        .Field("speedHigh", &SettingsMovement::speedHigh)
        .Field("crouchSpeed", &SettingsMovement::crouchSpeed)
        .Field("crouchTime", &SettingsMovement::crouchTime)
        .Field("crouchSwitchEase", &SettingsMovement::crouchSwitchEase);
    // Root of the mover types. Three branches hang from it: BaseCharacterMover, FollowMover and
    // BaseAgentMover. A new mover should name its direct C++ parent as Base, as these do.
    reg.Component<BaseMovement>("BaseMovement").Base<BaseMono>();
    reg.Component<BaseCharacterMover>("BaseCharacterMover").Base<BaseMovement>();
    reg.Component<RBMover>("RBMover").Base<BaseCharacterMover>();
    reg.Component<TransformMover>("TransformMover").Base<BaseCharacterMover>();
    // The longest chain here: TransformRaycastMover, TransformMover, BaseCharacterMover,
    // BaseMovement, BaseMono.
    reg.Component<TransformRaycastMover>("TransformRaycastMover")
        .Base<TransformMover>()
        .Field("raycastPivot", &TransformRaycastMover::raycastPivot)
        .Field("checkDistance", &TransformRaycastMover::checkDistance);
    reg.Component<FollowMover>("FollowMover")
        .Base<BaseMovement>()
        .Field("followPoint", &FollowMover::followPoint);

    reg.Component<BaseAgentMover>("BaseAgentMover")
        .Base<BaseMovement>()
        .Field("stoppingDistance", &BaseAgentMover::stoppingDistance);
    reg.Component<AgentMoverPoint>("AgentMoverPoint").Base<BaseAgentMover>();
    reg.Component<AgentMoverPath>("AgentMoverPath").Base<BaseAgentMover>();
    // Lists only unitAngle; stoppingDistance is registered two steps up, on BaseAgentMover.
    reg.Component<AgentMoverVehicle>("AgentMoverVehicle")
        .Base<AgentMoverPath>()
        .Field("unitAngle", &AgentMoverVehicle::unitAngle);
    // Registered without a Base link, as are CharacterInteractionComponent and DemoTriggerZone
    // below.
    reg.Component<SnapAgentToGround>("SnapAgentToGround")
        .Field("maxRayDistance", &SnapAgentToGround::maxRayDistance);

    reg.Component<CharacterInteractionComponent>("CharacterInteractionComponent");

    // Names are tied to enumerators one by one, so reordering the pairs changes no value.
    reg.Enum<DemoRoute>("DemoRoute", {{"Waypoints", DemoRoute::Waypoints},
                                      {"Point", DemoRoute::Point},
                                      {"Vehicle", DemoRoute::Vehicle},
                                      {"Follow", DemoRoute::Follow},
                                      {"Push", DemoRoute::Push}});
    reg.Component<BaseCharacter>("BaseCharacter")
        .Base<BaseMono>()
        .Field("isUpdateActive", &BaseCharacter::isUpdateActive);
    // isUpdateActive is listed on BaseCharacter above and is not repeated among these fields.
    reg.Component<DemoCharacter>("DemoCharacter")
        .Base<BaseCharacter>()
        .Field("route", &DemoCharacter::route)
        .Field("mover", &DemoCharacter::mover)
        .Field("waypoints", &DemoCharacter::waypoints)
        .Field("target", &DemoCharacter::target)
        .Field("moveDirection", &DemoCharacter::moveDirection)
        .Field("arriveDistance", &DemoCharacter::arriveDistance)
        .Field("speed", &DemoCharacter::speed);
    reg.Component<DemoTriggerZone>("DemoTriggerZone").Field("triggerOnce", &DemoTriggerZone::triggerOnce);
}

}  // namespace Template
