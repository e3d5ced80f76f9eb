#pragma once
// TutorialManager: the ordered tutorial hints of the game. It keeps their shown flags in the save
// record (one flag per unit, at most SaveData::TUTORIAL_COUNT units; extra units are reported once
// and not kept) and, on its first frame, numbers the units. A hint is marked shown by whoever shows
// it (the game's TutorialHints), when it is on screen.
#include <cstddef>
#include <vector>

#include "platform/scene/Component.h"
#include "template/Saving/ISaveLoad.h"
#include "template/Tutorial/TutorialUnit.h"

namespace Template {

class TutorialManager : public tb::Component, public ISaveLoad {
public:
    // The hints in order. Assets live for the whole run; a null entry is skipped with a warning.
    std::vector<TutorialUnit*> tutorialUnits;

    // Replaces the record's flags with SaveData::TUTORIAL_COUNT false ones; the units are untouched.
    void Reset(SaveData& saveData) override;
    // Unit i takes flag i; units without a stored flag keep theirs.
    void Load(SaveData& saveData) override;
    // Flag i takes unit i's; flags beyond the units keep their values.
    void Save(SaveData& saveData) override;

protected:
    void Start() override;

private:
    // How many units have a place in the record; reports once if there are more.
    std::size_t KeptUnitCount();
    // Reports the null entries of tutorialUnits once.
    void ReportMissingUnits();

    bool _reportedExtraUnits = false;
    bool _reportedMissingUnits = false;
};

}  // namespace Template
