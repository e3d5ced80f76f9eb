/*
 * Registers the conveyor, level-editing, toy-exit and outcome types by chaining calls on the
 * registry. A type gets a text name, then a base where one is given, then fields that each pair a
 * text name with a member pointer. The names are literals kept apart from the C++ identifiers, so
 * renaming a member alone leaves its registered name as it was. A new member gets no entry here
 * until a Field line lists it.
 */
#include "game/Registration/TrailTypes.h"

#include "game/LevelEdit/ToyEdit.h"
#include "game/Movement/Points.h"
#include "game/Movement/ToyLeaveSettingsSo.h"
#include "game/PartBoxModule/BoxTrail.h"
#include "game/PartBoxModule/PartBox.h"
#include "game/PartBoxModule/PartBoxIcons.h"
#include "game/ToyGameStates/ToyGameStateManager.h"
#include "game/ToyModule/ToyHandler.h"
#include "platform/reflect/TypeRegistry.h"

namespace Toybelt {

void RegisterTrailTypes(tb::TypeRegistry& reg) {
    reg.Component<PartBox>("PartBox")
        .Base<Template::BaseMono>()
        .Field("colorComponent", &PartBox::colorComponent)
        .Field("partSpawnPoint", &PartBox::partSpawnPoint)
        .Field("lidIcon", &PartBox::lidIcon);
    // An entry with no Field call gives just the type's name and base; BoxTrail lists no fields of
    // its own here.
    reg.Component<BoxTrail>("BoxTrail").Base<Template::ObjectTrail>();
    reg.Component<PartBoxIcons>("PartBoxIcons")
        .Base<Template::BaseMono>()
        .Field("boxTrail", &PartBoxIcons::boxTrail)
        .Field("genericIcon", &PartBoxIcons::genericIcon)
        .Field("headIcon", &PartBoxIcons::headIcon)
        .Field("leftArmIcon", &PartBoxIcons::leftArmIcon)
        .Field("rightArmIcon", &PartBoxIcons::rightArmIcon)
        .Field("leftLegIcon", &PartBoxIcons::leftLegIcon)
        .Field("rightLegIcon", &PartBoxIcons::rightLegIcon);

    // Level editing.
    reg.Component<ToyEdit>("ToyEdit")
        .Base<Template::BaseMono>()
        .Field("partStorage", &ToyEdit::partStorage)
        .Field("toy", &ToyEdit::toy)
        .Field("partHolder", &ToyEdit::partHolder);
    reg.Component<MissingPartCounter>("MissingPartCounter").Base<Template::EditorApplyReset>();
    reg.Component<TrailPartCounter>("TrailPartCounter")
        .Base<Template::EditorApplyReset>()
        .Field("boxTrail", &TrailPartCounter::boxTrail);

    // Unlike the components, this record names no base: it is a group of values. The asset after
    // it exposes its data through one field, settings.
    reg.Record<ToyLeaveSettings>("ToyLeaveSettings")
        .Field("moveFrontDisY", &ToyLeaveSettings::moveFrontDisY)
        .Field("moveFrontDisZ", &ToyLeaveSettings::moveFrontDisZ)
        .Field("moveStartDelay", &ToyLeaveSettings::moveStartDelay)
        .Field("tweenMoveFront", &ToyLeaveSettings::tweenMoveFront)
        .Field("packageSettings", &ToyLeaveSettings::packageSettings)
        .Field("packageRotation", &ToyLeaveSettings::packageRotation)
        .Field("packageRotationSettings", &ToyLeaveSettings::packageRotationSettings)
        .Field("tweenMoveSpeedSlide", &ToyLeaveSettings::tweenMoveSpeedSlide);
    reg.Asset<ToyLeaveSettingsSo>("ToyLeaveSettingsSo").Field("settings", &ToyLeaveSettingsSo::settings);
    reg.Component<Points>("Points")
        .Base<Template::BaseMono>()
        .Field("packageExitPoint", &Points::packageExitPoint)
        .Field("packageExitPointLeft", &Points::packageExitPointLeft);
    // The completion check compares the two counts as toyLeftCount >= totalToyCount: with a total
    // of 5, a fourth departure leaves the level in play and the fifth completes it.
    reg.Component<ToyHandler>("ToyHandler")
        .Base<Template::BaseMono>()
        .Field("toyLeaveSettingsSo", &ToyHandler::toyLeaveSettingsSo)
        .Field("totalToyCount", &ToyHandler::totalToyCount)
        .Field("toyLeftCount", &ToyHandler::toyLeftCount);

    // If timerCheckFail is left unset, the manager logs an error when it subscribes, and no timed
    // loss check runs.
    reg.Component<ToyGameStateManager>("ToyGameStateManager")
        .Base<Template::GameStateManager>()
        .Field("timerCheckFail", &ToyGameStateManager::timerCheckFail);
}

}  // namespace Toybelt
