/*
 * Copies shown flags between the units and the save record by list position, so reordering
 * tutorialUnits changes which hint a stored flag belongs to. KeptUnitCount limits both directions
 * to the slots the record offers. Loading, saving and Start all check for null entries, and the
 * first check that finds some gives the warning.
 */
#include "template/Tutorial/TutorialManager.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"

namespace Template {

void TutorialManager::Reset(SaveData& saveData) {
    saveData.tutorials = std::vector<bool>(SaveData::TUTORIAL_COUNT, false);
}

void TutorialManager::Load(SaveData& saveData) {
    const std::size_t kept = KeptUnitCount();
    // A record without flags counts as 0 stored, so the loop does not run. With 5 units and 3
    // flags, units 0 to 2 are set.
    const std::size_t stored = saveData.tutorials ? saveData.tutorials->size() : 0;
    for (std::size_t i = 0; i < std::min(kept, stored); ++i) {
        if (TutorialUnit* unit = tutorialUnits[i]) unit->isShown = (*saveData.tutorials)[i];
    }
}

void TutorialManager::Save(SaveData& saveData) {
    const std::size_t kept = KeptUnitCount();
    if (kept == 0) return;
    // A record read from an older or foreign file may hold fewer flags than a reset gives.
    if (!saveData.tutorials) saveData.tutorials.emplace();
    // TUTORIAL_COUNT is never below kept, so each index below is valid; growing the list keeps the
    // flags already there.
    if (saveData.tutorials->size() < kept) saveData.tutorials->resize(SaveData::TUTORIAL_COUNT, false);
    for (std::size_t i = 0; i < kept; ++i) {
        if (const TutorialUnit* unit = tutorialUnits[i]) (*saveData.tutorials)[i] = unit->isShown;
    }
}

void TutorialManager::Start() {
    ReportMissingUnits();
    for (std::size_t i = 0; i < tutorialUnits.size(); ++i) {
        // The index counts null entries too: with a null at 1, the units around it get 0 and 2,
        // matching their flags.
        if (tutorialUnits[i]) tutorialUnits[i]->tutorialIndex = static_cast<int>(i);
    }
}

std::size_t TutorialManager::KeptUnitCount() {
    ReportMissingUnits();
    if (tutorialUnits.size() <= SaveData::TUTORIAL_COUNT) return tutorialUnits.size();
    if (!_reportedExtraUnits) {
        _reportedExtraUnits = true;
        tb::LogError("TutorialManager '" + GetName() + "' has " + std::to_string(tutorialUnits.size()) +
                     " tutorial units but the save file keeps " + std::to_string(SaveData::TUTORIAL_COUNT) +
                     "; units " + std::to_string(SaveData::TUTORIAL_COUNT) +
                     " and later are not loaded or saved");
    }
    return SaveData::TUTORIAL_COUNT;
}

void TutorialManager::ReportMissingUnits() {
    if (_reportedMissingUnits) return;
    std::string missing;
    for (std::size_t i = 0; i < tutorialUnits.size(); ++i) {
        if (tutorialUnits[i]) continue;
        // Nulls at 1 and 4 give "1, 4".
        missing += (missing.empty() ? "" : ", ") + std::to_string(i);
    }
    // The reported flag stays unset here, so an entry that becomes null later is still reported.
    if (missing.empty()) return;
    _reportedMissingUnits = true;
    tb::LogWarning("TutorialManager '" + GetName() + "': no tutorial unit at index " + missing + "; skipped");
}

}  // namespace Template
