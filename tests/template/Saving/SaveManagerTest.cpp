/*
 * Runs the save manager in a live engine against a file in a temporary folder, and checks what
 * reaches the disk and which calls the participants get. A test plants the stored file and adds
 * its participants first and starts the manager last, because the manager gathers participants
 * when it starts. After that, pausing, resuming or quitting the application triggers the writes.
 * Results are read from the haptic flag, from the shared g_calls list, which is cleared to look at
 * one phase alone, and from the file's content or inode.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "template/Haptics/HapticManager.h"
#include "template/Tutorial/TutorialManager.h"
#include "tests/template/Saving/SaveTestSupport.h"

namespace Template::save_test {
namespace {

using Calls = std::vector<std::string>;

TEST_F(SaveTest, SavingOnUsesTheStoredFileWithoutResettingOrRewritingIt) {
    SaveData stored = FreshRecord();
    stored.isHapticEnabled = true;
    stored.isAudioEnabled = true;  // nobody writes it, but it stays as stored
    Store(stored);
    // Taken before the manager starts. Loading the record and writing it back would give the same
    // content, so comparing content could not reveal a rewrite; the inode can.
    const ino_t before = FileInode();
    auto* haptics = AddTo<HapticManager>("Haptics");
    AddTo<Recorder>("rec");

    SaveManager* manager = StartSaveManager(true);

    EXPECT_TRUE(haptics->isHapticEnabled);
    EXPECT_EQ(g_calls, (Calls{"rec:Load"}));
    EXPECT_EQ(manager->saveData, stored);
    EXPECT_EQ(FileInode(), before) << "the file is not rewritten at start";
    EXPECT_EQ(Stored(), stored);
}

TEST_F(SaveTest, SavingOffIgnoresTheStoredFileAndOverwritesItWithResetValues) {
    SaveData stored = FreshRecord();
    stored.isHapticEnabled = true;
    // Differs from the reset value 0, so a stored record that survived the start would fail the
    // comparison at the end.
    stored.fakeLevel = 7;
    Store(stored);
    auto* haptics = AddTo<HapticManager>("Haptics");
    AddTo<Recorder>("rec");

    StartSaveManager(false);

    EXPECT_FALSE(haptics->isHapticEnabled);
    // Load follows Reset although the file is ignored: participants receive their values through
    // the same call whether the record was read or reset.
    EXPECT_EQ(g_calls, (Calls{"rec:Reset", "rec:Load"}));
    SaveData expected;  // no tutorial manager here: the record keeps no tutorial flags
    EXPECT_EQ(Stored(), expected);
}

TEST_F(SaveTest, AFreshRecordIsWrittenWithExactlyTheResetValues) {
    // With no file present both settings must give the same bytes: saving on finds nothing to load
    // and falls back to the reset values, saving off resets anyway.
    for (bool savingOn : {true, false}) {
        SCOPED_TRACE(savingOn ? "saving on" : "saving off");
        // Without this the second pass would start from the file that the first pass wrote.
        fs::remove(File());
        // An engine per pass, so that the first pass's manager is gone before the next one starts
        // and the second is not treated as a duplicate.
        tb::Engine local;
        local.CreateObject("Haptics")->AddComponent<HapticManager>();
        local.CreateObject("Tutorial")->AddComponent<TutorialManager>();
        // Created inactive because SetActive is what starts the manager, and isSavingOn has to be
        // set by then.
        tb::GameObject* object = local.CreateObject("SaveManager", nullptr, false);
        object->AddComponent<SaveManager>()->isSavingOn = savingOn;
        object->SetActive(true);

        std::optional<SaveData> written = Stored();
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(written->originalLevel, 0);
        EXPECT_EQ(written->fakeLevel, 0);
        EXPECT_FALSE(written->sources.has_value());
        EXPECT_FALSE(written->isAudioEnabled);
        EXPECT_FALSE(written->isHapticEnabled);
        // The literal 12 pins the stored length independently of TUTORIAL_COUNT, which FreshRecord
        // uses.
        EXPECT_EQ(written->tutorials, std::vector<bool>(12, false));
        // Comparing whole files also covers whatever the field checks above do not name.
        EXPECT_EQ(ReadBytes(File()), tb::nrbf::Write(FreshRecord().ToRecord()));
    }
}

// The flag is flipped before each event (true, false, true), so the value in the file shows that
// this event wrote it and not an earlier one.
TEST_F(SaveTest, PauseAndResumeEachWriteTheFileAndSoDoesQuit) {
    auto* haptics = AddTo<HapticManager>("Haptics");
    StartSaveManager(true);
    g_calls.clear();
    AddTo<Recorder>("late");  // made after start: not a participant

    haptics->EnableHaptic(true);
    tb::Application::SetPaused(engine, true);
    EXPECT_TRUE(Stored()->isHapticEnabled);
    const ino_t afterPause = FileInode();

    haptics->EnableHaptic(false);
    tb::Application::SetPaused(engine, false);
    EXPECT_FALSE(Stored()->isHapticEnabled);
    EXPECT_NE(FileInode(), afterPause) << "resuming writes again";

    haptics->EnableHaptic(true);
    engine.Quit();
    EXPECT_TRUE(Stored()->isHapticEnabled);
    EXPECT_TRUE(g_calls.empty()) << "a component made after start is neither loaded nor saved";
}

TEST_F(SaveTest, ParticipantsOfAllScenesTakePartInOrderInactiveOnesIncluded) {
    SaveData stored = FreshRecord();
    stored.isHapticEnabled = true;
    Store(stored);
    AddTo<Recorder>("a");
    tb::GameObject* hidden = engine.CreateObject("hidden", nullptr, false);
    // This object is active itself but sits under an inactive parent, while the haptic manager
    // below is inactive itself; both forms must be found.
    AddTo<Recorder>("b", true, &hidden->GetTransform());
    auto* haptics = AddTo<HapticManager>("Haptics", false);
    const int second = engine.CreateScene("Second");
    engine.SetActiveScene(second);
    AddTo<Recorder>("c");
    // Switches back so that the manager is created in the first scene and has to look beyond its
    // own scene to find "c".
    engine.SetActiveScene(engine.Scenes().front()->handle);

    SaveManager* manager = StartSaveManager(true);

    EXPECT_EQ(g_calls, (Calls{"a:Load", "b:Load", "c:Load"}));
    EXPECT_TRUE(haptics->isHapticEnabled) << "a manager on an inactive object is loaded";
    // Three recorders and the haptic manager.
    EXPECT_EQ(manager->saveObjects.size(), 4u);

    // Saving reaches them too, even though the engine never woke them.
    g_calls.clear();
    haptics->EnableHaptic(false);
    tb::Application::SetPaused(engine, true);
    EXPECT_EQ(g_calls, (Calls{"a:Save", "b:Save", "c:Save"}));
    EXPECT_FALSE(Stored()->isHapticEnabled);
}

TEST_F(SaveTest, ADestroyedParticipantIsSkipped) {
    AddTo<Recorder>("a");
    Recorder* gone = AddTo<Recorder>("gone");
    StartSaveManager(true);
    // Takes effect at once, after the manager has already gathered "gone" at start, so the save
    // below meets an entry whose object no longer exists.
    engine.DestroyImmediate(&gone->GetGameObject());
    g_calls.clear();

    tb::Application::SetPaused(engine, true);

    EXPECT_EQ(g_calls, (Calls{"a:Save"}));
}

// A stored file that cannot be used: kept aside, one warning, a fresh start that is saved.
TEST_F(SaveTest, AnUnusableStoredFileIsMovedAsideAndTheGameStartsFromResetValues) {
    std::vector<uint8_t> valid = tb::nrbf::Write(FreshRecord().ToRecord());
    enum class Kind { File, Directory, Fifo };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;  // written as the file, for Kind::File
        Kind kind;
        // Status name the warning must contain, so that the log tells damage, a foreign record and
        // a non-file apart.
        const char* status;
    };
    const std::vector<Case> cases = {
        {"garbage", {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'}, Kind::File, "Corrupt"},
        {"empty", {}, Kind::File, "Corrupt"},
        {"truncated", std::vector<uint8_t>(valid.begin(), valid.begin() + valid.size() / 2), Kind::File,
         "Corrupt"},
        {"another class", tb::nrbf::Write(Vector3Saver({1, 2, 3}).ToRecord()), Kind::File, "WrongType"},
        {"a directory", {}, Kind::Directory, "NotAFile"},
        // Opening a FIFO for reading waits for a writer: the start must not hang on it.
        {"a FIFO", {}, Kind::Fifo, "NotAFile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also clears the copy set aside by the previous case; otherwise the next one would be
        // named corrupt-2 and the checks on corrupt-1 would fail.
        fs::remove_all(Directory());
        fs::create_directories(Directory());
        if (c.kind == Kind::Directory)
            fs::create_directory(File());
        else if (c.kind == Kind::Fifo)
            ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);
        else
            WriteBytes(File(), c.bytes);
        g_calls.clear();
        tb::LogCapture capture;
        tb::Engine local;
        auto* haptics = local.CreateObject("Haptics")->AddComponent<HapticManager>();
        // Set to true so that the false expected below can come only from the reset record, not
        // from an untouched default.
        haptics->isHapticEnabled = true;
        local.CreateObject("rec")->AddComponent<Recorder>();
        tb::GameObject* object = local.CreateObject("SaveManager", nullptr, false);
        object->AddComponent<SaveManager>()->isSavingOn = true;
        object->SetActive(true);

        // Counts entries of every level, and stops here on a mismatch because the first entry is
        // read next.
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_EQ(capture.CountAt(tb::LogLevel::Warning), 1);
        const std::string& warning = capture.Entries()[0].text;
        EXPECT_NE(warning.find(File().string()), std::string::npos) << warning;
        EXPECT_NE(warning.find(c.status), std::string::npos) << warning;
        EXPECT_NE(warning.find("SaveData.quorl.corrupt-1"), std::string::npos) << warning;

        const fs::path aside = Directory() / "SaveData.quorl.corrupt-1";
        if (c.kind == Kind::Directory)
            EXPECT_TRUE(fs::is_directory(aside));
        else if (c.kind == Kind::Fifo)
            EXPECT_TRUE(fs::is_fifo(aside));
        else
            EXPECT_EQ(ReadBytes(aside), c.bytes) << "the damaged file is kept as it was";
        EXPECT_FALSE(haptics->isHapticEnabled);
        EXPECT_EQ(g_calls, (Calls{"rec:Reset", "rec:Load"}));
        EXPECT_EQ(Stored(), SaveData{}) << "the reset values are saved";
    }
}

TEST_F(SaveTest, ADamagedFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    const std::vector<uint8_t> garbage = {1, 2, 3, 4};
    WriteBytes(File(), garbage);
    // Occupies every name from corrupt-1 up to the limit, so no free name is left to move the
    // damaged file to. Empty files are enough, since existence alone blocks a name.
    for (int n = 1; n <= SaveSystem::MAX_SET_ASIDE_COPIES; ++n)
        WriteBytes(Directory() / ("SaveData.quorl.corrupt-" + std::to_string(n)), {});
    auto* haptics = AddTo<HapticManager>("Haptics");
    tb::LogCapture capture;

    StartSaveManager(true);
    // Start, pause and quit are each a moment that would normally write. The single log entry
    // expected below shows that the later ones add no further warning.
    tb::Application::SetPaused(engine, true);
    engine.Quit();

    EXPECT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Count(tb::LogLevel::Warning, "left untouched"), 1);
    EXPECT_EQ(ReadBytes(File()), garbage);
    EXPECT_FALSE(haptics->isHapticEnabled);
}

TEST_F(SaveTest, AFailedWriteIsReportedWithTheFile) {
    fs::create_directory(File());  // nothing can replace a directory
    // With saving off the stored file is not loaded, so this directory is not moved aside as in
    // the unusable-file test, and the write itself runs into it.
    fs::create_directory(File() / "inside");
    tb::LogCapture capture;

    StartSaveManager(false);

    EXPECT_EQ(capture.Count(tb::LogLevel::Error, File().string() + " was not written"), 1);
}

TEST_F(SaveTest, ADuplicateSaveManagerLeavesTheFileAlone) {
    SaveData stored = FreshRecord();
    stored.isHapticEnabled = true;
    Store(stored);
    AddTo<Recorder>("rec");
    SaveManager* first = StartSaveManager(true);
    const ino_t before = FileInode();
    g_calls.clear();

    // Saving is off for the duplicate, so if it started normally it would reset the participants
    // and overwrite the stored record. An ObjectRef is kept because the object is about to be
    // destroyed and a plain pointer could not be asked about that.
    tb::ObjectRef duplicate = &StartSaveManager(false, "Duplicate")->GetGameObject();

    EXPECT_TRUE(g_calls.empty()) << "the duplicate neither resets nor loads";
    EXPECT_EQ(FileInode(), before);
    EXPECT_EQ(Stored(), stored);
    // The duplicate's removal is complete once the engine has stepped, so IsMissing is checked
    // after this.
    engine.Step(0.1f);
    EXPECT_TRUE(duplicate.IsMissing());
    EXPECT_EQ(SaveManager::instance(), first);
    tb::Application::SetPaused(engine, true);
    EXPECT_EQ(g_calls, (Calls{"rec:Save"})) << "one manager saves";
}

}  // namespace
}  // namespace Template::save_test
