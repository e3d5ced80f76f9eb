/*
 * Describes the object trail, its counter, the scene-editing helpers and the game state types to
 * the registry. The trail is built from nested pieces: generation groups sit inside
 * ObjectTrailData, which sits inside the ObjectTrail component. Two numeric fields carry upper
 * limits taken from class constants. The timing values live in separate assets,
 * ObjectTrailSettings and GameStateSettings, and not on the components.
 */
#include "template/Registration/TrailTemplateTypes.h"

#include <climits>

#include "platform/reflect/TypeRegistry.h"
#include "template/Core/BaseMono.h"
#include "template/EditorComponents/EditorApplyReset.h"
#include "template/EditorComponents/LockRotationAxis.h"
#include "template/GameStateModule/GameStateManager.h"
#include "template/GameStateModule/GameStateSettings.h"
#include "template/ObjectTrailModule/ObjectTrail.h"
#include "template/ObjectTrailModule/ObjectTrailSettings.h"

namespace Template {

void RegisterTrailTemplateTypes(tb::TypeRegistry& reg) {
    // INT_MIN leaves the low side open for an int, so the range limits CountWithColor only from
    // above: -5 lies inside it, MAX_COUNT + 1 does not. The capital first letters of
    // CountWithColor and ColorType are part of the content names, unlike the lower-case fields
    // around them.
    reg.Record<GenerationGroup>("GenerationGroup")
        .Field("CountWithColor", &GenerationGroup::CountWithColor)
        .Range(INT_MIN, GenerationGroup::MAX_COUNT)
        .Field("ColorType", &GenerationGroup::ColorType);
    // Here too the Range applies to the field just before it, maxVisualCount, and bounds it only
    // from above. objScale and tweenDuration carry no limit.
    reg.Record<ObjectTrailData>("ObjectTrailData")
        .Field("generationGroups", &ObjectTrailData::generationGroups)
        .Field("generateRandomly", &ObjectTrailData::generateRandomly)
        .Field("winnableSeeds", &ObjectTrailData::winnableSeeds)
        .Field("maxVisualCount", &ObjectTrailData::maxVisualCount)
        .Range(INT_MIN, ObjectTrailData::MAX_VISUAL_COUNT)
        .Field("objScale", &ObjectTrailData::objScale)
        .Field("tweenDuration", &ObjectTrailData::tweenDuration);
    reg.Component<ObjectTrail>("ObjectTrail")
        .Base<BaseMono>()
        .Field("objectTrailData", &ObjectTrail::objectTrailData)
        .Field("pathPoints", &ObjectTrail::pathPoints)
        .Field("objectHolder", &ObjectTrail::objectHolder)
        .Field("timer", &ObjectTrail::timer)
        .Field("objectCounter", &ObjectTrail::objectCounter);
    // suffix and suffixOne are separate fields, so content supplies both wordings; neither is
    // derived from the other.
    reg.Component<ObjectCounter>("ObjectCounter")
        .Base<BaseMono>()
        .Field("txtCount", &ObjectCounter::txtCount)
        .Field("suffix", &ObjectCounter::suffix)
        .Field("suffixOne", &ObjectCounter::suffixOne)
        .Field("hideWhenEmpty", &ObjectCounter::hideWhenEmpty);
    // The level designer's scene tools.
    reg.Component<EditorApplyReset>("EditorApplyReset")
        .Base<BaseMono>()
        .Field("apply", &EditorApplyReset::apply)
        .Field("reset", &EditorApplyReset::reset);
    // This component and SetAveragePosition name EditorApplyReset as their base, so apply and
    // reset come from that entry and only the transforms they work on are listed.
    reg.Component<CopyPasteTransform>("CopyPasteTransform")
        .Base<EditorApplyReset>()
        .Field("copiedTransform", &CopyPasteTransform::copiedTransform)
        .Field("pastedTransforms", &CopyPasteTransform::pastedTransforms);
    reg.Component<SetAveragePosition>("SetAveragePosition")
        .Base<EditorApplyReset>()
        .Field("transforms", &SetAveragePosition::transforms)
        .Field("targetTransform", &SetAveragePosition::targetTransform);
    // One lockValue serves all three axis flags; content cannot give X, Y and Z different values
    // through these fields.
    reg.Component<LockRotationAxis>("LockRotationAxis")
        .Base<BaseMono>()
        .Field("lockX", &LockRotationAxis::lockX)
        .Field("lockY", &LockRotationAxis::lockY)
        .Field("lockZ", &LockRotationAxis::lockZ)
        .Field("lockValue", &LockRotationAxis::lockValue);
    reg.Asset<ObjectTrailSettings>("ObjectTrailSettings")
        .Field("timerPeriod", &ObjectTrailSettings::timerPeriod);

    // Registered ahead of GameStateManager, whose currentState is a field content can set, so a
    // scene can name the state it begins with.
    reg.Enum<GameState>("GameState", {{"Menu", GameState::Menu},
                                      {"Playing", GameState::Playing},
                                      {"Completed", GameState::Completed},
                                      {"Failed", GameState::Failed}});
    reg.Component<GameStateManager>("GameStateManager")
        .Base<BaseMono>()
        .Field("currentState", &GameStateManager::currentState);
    reg.Asset<GameStateSettings>("GameStateSettings")
        .Field("delayLevelComplete", &GameStateSettings::delayLevelComplete)
        .Field("delayLevelFailed", &GameStateSettings::delayLevelFailed);
}

}  // namespace Template
