/*
 * Follows the shown flags of tutorial units between the units, the save record and the stored
 * file. The manager numbers the units by list position; Load copies flags from the record to the
 * units and Save copies them back, with the position as the index into the array. Some tests go
 * through a SaveManager, with start and pause as triggers, and others call Load, Save and Reset
 * directly on a record. Units must be made before the manager, since AddManager takes the ones
 * present at that moment.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Log.h"
#include "template/Tutorial/TutorialManager.h"
#include "tests/template/Saving/SaveTestSupport.h"

namespace Template::save_test {
namespace {

using Flags = std::vector<bool>;

class TutorialTest : public SaveTest {
protected:
    // Units as the content would give them: one asset each, alive for the whole test.
    void MakeUnits(std::size_t count) {
        units.clear();
        for (std::size_t i = 0; i < count; ++i) units.push_back(std::make_unique<TutorialUnit>());
    }
    TutorialManager* AddManager(const char* name = "Tutorial") {
        auto* manager = AddTo<TutorialManager>(name);
        for (auto& unit : units) manager->tutorialUnits.push_back(unit.get());
        return manager;
    }
    // Follows the order of units, which differs from the manager's positions once a test puts a
    // null entry in front.
    Flags Shown() const {
        Flags flags;
        for (auto& unit : units) flags.push_back(unit->isShown);
        return flags;
    }
    // The flags expected when the first unit alone has been shown; a count of 0 gives an empty
    // list.
    static Flags FirstOf(std::size_t count) {
        Flags flags(count, false);
        if (count > 0) flags[0] = true;
        return flags;
    }

    // The managers are given plain pointers to these units, so the vector must keep them alive for
    // as long as a manager works with them.
    std::vector<std::unique_ptr<TutorialUnit>> units;
};

TEST_F(TutorialTest, FirstRunNumbersTheUnitsAndAHintShownReachesTheFileAtTheNextPause) {
    MakeUnits(12);
    AddManager();
    StartSaveManager(true);

    engine.Step(0.1f);

    EXPECT_EQ(Shown(), Flags(12, false)) << "a hint is marked when it is shown, not at start";
    for (std::size_t i = 0; i < units.size(); ++i) EXPECT_EQ(units[i]->tutorialIndex, static_cast<int>(i));
    units[0]->ShowTutorial();
    EXPECT_EQ(Stored()->tutorials, Flags(12, false)) << "the flag reaches the file only when saving";
    // The pause itself triggers the save; no frame has to run before the file is read.
    tb::Application::SetPaused(engine, true);
    EXPECT_EQ(Stored()->tutorials, FirstOf(12));
}

TEST_F(TutorialTest, StoredFlagsComeBackWithSavingOnAndAreIgnoredWithSavingOff) {
    struct Case {
        bool savingOn;
        Flags stored;
        Flags afterStart;
    };
    const std::vector<Case> cases = {
        // A later run: the flags come from the file.
        {true, {true, false, true, false}, {true, false, true, false}},
        {true, {false, true, false, false}, {false, true, false, false}},
        // Saving off: every run starts with all flags false, so every hint comes again.
        {false, {true, true, true, true}, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "saving " << (c.savingOn ? "on" : "off") << ", stored "
                                        << testing::PrintToString(c.stored));
        SaveData stored = FreshRecord();
        // Replaces the first four flags and leaves the rest, so the stored array keeps its fresh
        // length.
        std::copy(c.stored.begin(), c.stored.end(), stored.tutorials->begin());
        Store(stored);
        MakeUnits(4);
        // An engine of its own gives each case a new start of both managers, with nothing left
        // from the case before.
        tb::Engine local;
        auto* manager = local.CreateObject("Tutorial")->AddComponent<TutorialManager>();
        for (auto& unit : units) manager->tutorialUnits.push_back(unit.get());
        // Inactive until isSavingOn is set, because the SaveManager must start with the value of
        // this case.
        tb::GameObject* object = local.CreateObject("SaveManager", nullptr, false);
        object->AddComponent<SaveManager>()->isSavingOn = c.savingOn;
        object->SetActive(true);

        local.Step(0.1f);

        EXPECT_EQ(Shown(), c.afterStart);
    }
}

// MakeUnits is not called, so the manager's list is empty. Load and Save must then leave the
// record as they find it, with three flags or with no array at all.
TEST_F(TutorialTest, AManagerWithNoUnitsDoesNothing) {
    auto* manager = AddManager();
    tb::LogCapture capture;
    SaveData record;
    record.tutorials = Flags{true, false, true};

    engine.Step(0.1f);
    manager->Load(record);
    manager->Save(record);

    EXPECT_EQ(record.tutorials, (Flags{true, false, true}));
    SaveData absent;
    manager->Save(absent);
    EXPECT_FALSE(absent.tutorials.has_value()) << "no units: nothing copied, not even an empty array";
    EXPECT_TRUE(capture.Entries().empty());
}

// Reset works on the record alone: two flags become twelve although there are three units, and the
// unit already shown stays so.
TEST_F(TutorialTest, ResetGivesTwelveFalseFlagsAndLeavesTheUnitsAlone) {
    MakeUnits(3);
    units[1]->isShown = true;
    auto* manager = AddManager();
    SaveData record;
    record.tutorials = Flags{true, true};

    manager->Reset(record);

    EXPECT_EQ(record.tutorials, Flags(12, false));
    EXPECT_EQ(Shown(), (Flags{false, true, false}));
}

// Save overwrites one flag per unit and keeps the others: five stored flags with three units keep
// their values at 3 and 4 and stay five long. An absent or too short array ends up with twelve
// flags, the unused ones false. Load copies as far as the array reaches, so {false} with three
// units clears the first and leaves the other two true.
TEST_F(TutorialTest, SaveAndLoadCopyOneFlagPerUnitWhateverTheStoredArrayHolds) {
    struct Case {
        const char* name;
        std::optional<Flags> before;  // the record's flags
        Flags shown;                  // the units' flags
        std::optional<Flags> saved;   // the record's flags after Save
        Flags loaded;                 // the units' flags after Load from `before` (units start all true)
    };
    const std::vector<Case> cases = {
        {"flags past the units keep their values", Flags{false, false, false, false, true},
         Flags{true, false, true}, Flags{true, false, true, false, true}, Flags{false, false, false}},
        {"no stored array", std::nullopt, Flags{true, true},
         [] {
             Flags f(12, false);
             f[0] = f[1] = true;
             return f;
         }(),
         Flags{true, true}},
        {"a shorter stored array", Flags{false}, Flags{false, true, true},
         [] {
             Flags f(12, false);
             f[1] = f[2] = true;
             return f;
         }(),
         Flags{false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeUnits(c.shown.size());
        for (std::size_t i = 0; i < units.size(); ++i) units[i]->isShown = c.shown[i];
        auto* manager = AddManager();
        SaveData record;
        record.tutorials = c.before;
        manager->Save(record);
        EXPECT_EQ(record.tutorials, c.saved);

        // True everywhere, so a false afterwards must have come from Load.
        for (auto& unit : units) unit->isShown = true;
        // Save has changed the record, so the starting flags are put back before Load reads them.
        record.tutorials = c.before;
        manager->Load(record);
        EXPECT_EQ(Shown(), c.loaded) << "units without a stored flag keep theirs";
    }
}

// Index and flag have different limits: all 14 units are numbered, but the record holds flags for
// positions 0 to 11, so the shown state of units 12 and 13 is lost.
TEST_F(TutorialTest, UnitsPastTwelveAreReportedOnceAndNotKept) {
    MakeUnits(14);
    AddManager("Hints");
    // Opened before the start, so the single entry expected below covers the start and the save
    // together.
    tb::LogCapture capture;
    StartSaveManager(true);
    engine.Step(0.1f);
    units[0]->isShown = units[12]->isShown = units[13]->isShown = true;
    tb::Application::SetPaused(engine, true);

    EXPECT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Count(tb::LogLevel::Error, "TutorialManager 'Hints' has 14 tutorial units"), 1);
    EXPECT_EQ(Stored()->tutorials, FirstOf(12)) << "the record's array is never written past its end";
    EXPECT_EQ(units[13]->tutorialIndex, 13) << "every unit still gets its position";
}

// A null entry still uses up its position: in [null, u0, u1, u2, null] unit u1 sits at 2, so its
// flag is the third one stored. Closing the gap would move the flags of the units behind it.
TEST_F(TutorialTest, MissingUnitsAreSkippedWithOneWarning) {
    MakeUnits(3);
    auto* manager = AddManager("Hints");
    manager->tutorialUnits.insert(manager->tutorialUnits.begin(), nullptr);
    manager->tutorialUnits.push_back(nullptr);  // [null, u0, u1, u2, null]
    tb::LogCapture capture;
    StartSaveManager(true);
    engine.Step(0.1f);
    units[1]->isShown = true;
    tb::Application::SetPaused(engine, true);

    EXPECT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Count(tb::LogLevel::Warning, "TutorialManager 'Hints': no tutorial unit at index 0, 4"),
              1);
    EXPECT_EQ(Shown(), (Flags{false, true, false}));
    EXPECT_EQ(units[0]->tutorialIndex, 1);
    EXPECT_EQ(Stored()->tutorials,
              (Flags{false, false, true, false, false, false, false, false, false, false, false, false}));
}

}  // namespace
}  // namespace Template::save_test
