// The save under a failing machine: every system call of the file code (open, read, write, fsync,
// rename) made to fail with the errors a real disk gives, interrupted by signals, or moving fewer bytes
// than asked. A stored record is never lost: a read that fails keeps the file and the run saves
// nothing; a write that fails leaves the old file whole and no temporary file behind.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "template/Haptics/HapticManager.h"
#include "tests/template/Saving/FaultyFileCalls.h"
#include "tests/template/Saving/SaveTestSupport.h"

namespace Template::save_test {
namespace {

std::string Describe(const std::vector<Fault>& faults) {
    std::string text;
    for (const Fault& f : faults) {
        text += std::string(CallName(f.call)) + " " +
                (f.error ? std::generic_category().message(f.error) : "short by " + std::to_string(f.most)) +
                " skip " + std::to_string(f.skip) + " times " + std::to_string(f.times) + "; ";
    }
    return text;
}

class SaveFaultTest : public SaveTest {
protected:
    // The stored record the tests start from: haptics on, so a reset is visible.
    SaveData Kept() const {
        SaveData data = FreshRecord();
        data.isHapticEnabled = true;
        return data;
    }
    std::vector<std::string> Others() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Directory()))
            if (entry.path() != File()) names.push_back(entry.path().filename());
        return names;
    }
};

// Reading at start. A failed open or read may hide a perfectly good record: the file stays as it is,
// one warning says so, the run starts from the reset values and writes nothing, not even at quit.
// Interrupted and short reads are only slower.
TEST_F(SaveFaultTest, AFailedReadKeepsTheFileAndTheRunSavesNothing) {
    struct Case {
        std::vector<Fault> faults;
        bool loads;  // the stored record is read after all
    };
    const Case cases[] = {
        {{{Call::Open, EACCES}}, false},
        {{{Call::Open, EIO}}, false},
        {{{Call::Read, EIO}}, false},
        {{{Call::Read, EIO, 0, 1}}, false},  // the first read gives a little, then the disk fails
        {{{Call::Read, 0, 1, 0, 1}, {Call::Read, EIO, 0, 1}}, false},
        {{{Call::Open, EINTR, 0, 0, 3}}, true},
        {{{Call::Read, EINTR, 0, 0, 3}}, true},
        {{{Call::Read, 0, 1}}, true},  // one byte at a time
        {{{Call::Read, 0, 7, 0, 2}, {Call::Read, EINTR, 0, 2, 2}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.faults));
        fs::remove_all(Directory());
        fs::create_directories(Directory());
        Store(Kept());
        const std::vector<uint8_t> before = ReadBytes(File());
        tb::LogCapture capture;
        tb::Engine local;
        auto* haptics = local.CreateObject("Haptics")->AddComponent<HapticManager>();
        int injected = 0;
        {
            FaultyFileCalls faulty(c.faults);
            tb::GameObject* object = local.CreateObject("SaveManager", nullptr, false);
            object->AddComponent<SaveManager>()->isSavingOn = true;
            object->SetActive(true);
            injected = faulty.Injected();
        }
        EXPECT_GT(injected, 0) << "the fault must be reached for the case to mean anything";
        EXPECT_EQ(haptics->isHapticEnabled, c.loads);

        // Faults gone: the rest of the run still must not write over the file it could not read.
        haptics->EnableHaptic(!c.loads);
        tb::Application::SetPaused(local, true);
        tb::Application::SetPaused(local, false);
        local.Quit();
        if (c.loads) {
            EXPECT_TRUE(capture.Entries().empty());
            EXPECT_EQ(Stored()->isHapticEnabled, false) << "a run that read its record saves it";
            continue;
        }
        EXPECT_EQ(ReadBytes(File()), before) << "the file is kept as it was";
        EXPECT_TRUE(Others().empty()) << "nothing is set aside";
        ASSERT_EQ(capture.Entries().size(), 1u) << "said once";
        const std::string& warning = capture.Entries()[0].text;
        EXPECT_EQ(capture.CountAt(tb::LogLevel::Warning), 1);
        EXPECT_NE(warning.find(File().string()), std::string::npos) << warning;
        EXPECT_NE(warning.find("Unreadable"), std::string::npos) << warning;
        EXPECT_NE(warning.find("saves nothing"), std::string::npos) << warning;
    }
}

// Writing. A failed write, flush or rename leaves the old file whole and removes its temporary file;
// interrupted calls and short writes still give the new file.
TEST_F(SaveFaultTest, AFailedWriteLeavesTheOldFileWholeAndNothingBehind) {
    struct Case {
        std::vector<Fault> faults;
        bool writes;  // the new record is in place afterwards
    };
    const Case cases[] = {
        {{{Call::Open, EACCES}}, false},
        {{{Call::Open, ENOSPC}}, false},
        {{{Call::Open, EIO}}, false},
        {{{Call::Write, ENOSPC}}, false},
        {{{Call::Write, EIO}}, false},
        {{{Call::Write, 0, 5, 0, 1}, {Call::Write, ENOSPC, 0, 1}}, false},  // disk full part way
        {{{Call::Write, 0, 0}}, false},  // the device takes nothing and says nothing
        {{{Call::Fsync, EIO}}, false},
        {{{Call::Fsync, ENOSPC}}, false},
        {{{Call::Rename, EACCES}}, false},
        {{{Call::Rename, EIO}}, false},
        {{{Call::Open, EINTR, 0, 0, 2}}, true},
        {{{Call::Write, EINTR, 0, 0, 4}}, true},
        {{{Call::Write, 0, 3}}, true},  // three bytes a call
        {{{Call::Write, 0, 1, 0, 10}, {Call::Write, EINTR, 0, 10, 3}}, true},
        {{{Call::Fsync, EINTR, 0, 0, 2}}, true},
        {{{Call::Rename, EINTR, 0, 0, 2}}, true},
    };
    SaveData next = Kept();
    next.fakeLevel = 77;
    (*next.tutorials)[3] = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.faults));
        fs::remove_all(Directory());
        fs::create_directories(Directory());
        Store(Kept());
        const std::vector<uint8_t> before = ReadBytes(File());
        SaveSystem::SetDirectory(Directory());
        FileResult written;
        int injected = 0;
        {
            FaultyFileCalls faulty(c.faults);
            written = SaveSystem::Save("SaveData", next);
            injected = faulty.Injected();
        }
        EXPECT_GT(injected, 0);
        EXPECT_EQ(static_cast<bool>(written), c.writes) << written.reason;
        if (c.writes) {
            EXPECT_EQ(Stored(), next);
        } else {
            EXPECT_EQ(ReadBytes(File()), before);
            EXPECT_NE(written.reason.find(std::generic_category().message(
                          c.faults.back().error ? c.faults.back().error : ENOSPC)),
                      std::string::npos)
                << written.reason;
        }
        EXPECT_TRUE(Others().empty()) << "no temporary file is left";
    }
}

// In the game: a disk that fills up fails every save alike. That is one error, not one per pause, and
// the first save after the disk has room again writes the record.
TEST_F(SaveFaultTest, ARepeatedWriteFailureIsReportedOnceAndSavingResumesAfterIt) {
    auto* haptics = AddTo<HapticManager>("Haptics");
    StartSaveManager(true);
    tb::LogCapture capture;
    {
        FaultyFileCalls full({{Call::Write, ENOSPC}});
        haptics->EnableHaptic(true);
        for (int i = 0; i < 4; ++i) tb::Application::SetPaused(engine, i % 2 == 0);
    }
    EXPECT_EQ(capture.CountAt(tb::LogLevel::Error), 1);
    EXPECT_EQ(capture.Count(tb::LogLevel::Error, "No space left on device"), 1);
    EXPECT_FALSE(Stored()->isHapticEnabled) << "the last good record stays";

    engine.Quit();
    EXPECT_TRUE(Stored()->isHapticEnabled);
    EXPECT_EQ(capture.Entries().size(), 1u);
}

}  // namespace
}  // namespace Template::save_test
