/*
 * Exercises SaveSystem without an engine, by saving, loading and moving records in a temporary
 * folder. Each outcome is judged from the returned result, the raw bytes and the list of names
 * left in the folder. The save directory is a setting shared by the whole process, so the fixture
 * points it at the temporary folder before a test and puts the previous value back afterwards.
 * Failures are provoked with real conditions such as directories, FIFOs, symlinks, a file size
 * limit and an ended process. The table-driven tests plant these at one path in turn, so they
 * clear that path before each case.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "template/Saving/SaveData.h"
#include "template/Saving/SaveSystem.h"
#include "template/Saving/Vector3Saver.h"

namespace {

namespace fs = std::filesystem;
using Template::LoadStatus;
using Template::SaveData;
using Template::SaveSystem;

// Both fields differ from a default SaveData, so a load that quietly returned defaults would not
// compare equal. The first tutorial flag alone is set, which makes a changed order visible.
SaveData Sample() {
    SaveData data;
    data.isHapticEnabled = true;
    data.tutorials = std::vector<bool>{true, false, false};
    return data;
}

// A file that cannot be opened yields an empty vector, so this cannot tell a missing file from an
// empty one.
std::vector<uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, std::span<const uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The directory iterator holds a descriptor of its own while it counts. That adds the same one to
// each call, so two counts can be compared, but a single count is one higher than what the rest of
// the process holds.
std::size_t OpenDescriptorCount() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

class SaveSystemTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the string must be writable and holds the
        // real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "toybelt-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _directory = pattern;
        _previous = SaveSystem::Directory();
        SaveSystem::SetDirectory(_directory);
    }
    void TearDown() override {
        SaveSystem::SetDirectory(_previous);
        // The overload with an error code does not throw, so a failed cleanup cannot turn a
        // passing test into a failing one.
        std::error_code ignored;
        fs::remove_all(_directory, ignored);
    }

    fs::path File() const { return _directory / "SaveData.quorl"; }
    // Every entry of the save directory, to see that nothing but the expected files is left.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(_directory)) names.push_back(entry.path().filename());
        // Directory iteration has no defined order; sorting lets callers compare with a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path _directory;
    fs::path _previous;
};

TEST_F(SaveSystemTest, SavesAndLoadsUnderTheRecordName) {
    ASSERT_TRUE(SaveSystem::Save("SaveData", Sample()));
    EXPECT_EQ(Entries(), std::vector<std::string>{"SaveData.quorl"});
    // The file is exactly the serialized record, with no header or trailer added by the save
    // system.
    EXPECT_EQ(FileBytes(File()), tb::nrbf::Write(Sample().ToRecord()));

    Template::LoadResult<SaveData> loaded = SaveSystem::Load<SaveData>("SaveData");
    EXPECT_EQ(loaded.status, LoadStatus::Loaded) << loaded.Describe();
    EXPECT_EQ(loaded.value, Sample());
    EXPECT_FALSE(loaded.IsFault());

    // A second save replaces the first.
    ASSERT_TRUE(SaveSystem::Save("SaveData", SaveData{}));
    EXPECT_EQ(SaveSystem::Load<SaveData>("SaveData").value, SaveData{});
}

TEST_F(SaveSystemTest, NoFileGivesNullValAndNoFault) {
    Template::LoadResult<SaveData> nothing = SaveSystem::Load<SaveData>("SaveData");
    EXPECT_EQ(nothing.status, LoadStatus::NoFile);
    EXPECT_FALSE(nothing.value.has_value());
    EXPECT_FALSE(nothing.IsFault());
    // The second argument is what the caller gets when nothing is stored; without it the value
    // stays empty, as above.
    EXPECT_EQ(SaveSystem::Load("SaveData", std::optional(Sample())).value, Sample());
}

TEST_F(SaveSystemTest, ReportsUnusableFilesAndClosesThem) {
    std::vector<uint8_t> valid = tb::nrbf::Write(Sample().ToRecord());
    // Has the class name of SaveData, but "tutorials" holds int32 values instead of booleans. It
    // therefore passes a check of the name and must be caught by the check of the record's shape.
    std::vector<uint8_t> retyped = tb::nrbf::Write(
        {"Template.SaveData", "Toybelt", {tb::nrbf::MakeArray<int32_t>("tutorials", std::vector{1})}});
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
        LoadStatus status;
    };
    // The damaged inputs sit close to valid ones where that matters: "cut short" lacks just the
    // last 20 bytes of a good record, and "too large" is one byte over MAX_FILE_SIZE.
    const Case cases[] = {
        {"empty file", [](const fs::path& p) { WriteBytes(p, {}); }, LoadStatus::Corrupt},
        {"text",
         [](const fs::path& p) {
             WriteBytes(p, std::vector<uint8_t>{'h', 'i'});
         },
         LoadStatus::Corrupt},
        {"cut short", [&](const fs::path& p) { WriteBytes(p, std::span(valid).first(valid.size() - 20)); },
         LoadStatus::Corrupt},
        {"too large",
         [](const fs::path& p) { WriteBytes(p, std::vector<uint8_t>(SaveSystem::MAX_FILE_SIZE + 1, 0)); },
         LoadStatus::Corrupt},
        {"another class",
         [](const fs::path& p) { WriteBytes(p, tb::nrbf::Write(Template::Vector3Saver().ToRecord())); },
         LoadStatus::WrongType},
        {"another shape", [&](const fs::path& p) { WriteBytes(p, retyped); }, LoadStatus::WrongType},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, LoadStatus::NotAFile},
        {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, LoadStatus::NotAFile},
    };
    // Compared once after the loop: a descriptor left open by any of the eight cases would raise
    // the final count.
    const std::size_t descriptors = OpenDescriptorCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all because a case may have left a directory here, and the next one needs the
        // path free.
        fs::remove_all(File());
        c.plant(File());
        // The fallback is passed in to show that a fault returns it just as a missing file does,
        // so callers must look at the status to tell the two apart.
        Template::LoadResult<SaveData> loaded = SaveSystem::Load("SaveData", std::optional(SaveData{}));
        EXPECT_EQ(loaded.status, c.status) << loaded.Describe();
        EXPECT_TRUE(loaded.IsFault());
        EXPECT_EQ(loaded.value, SaveData{});  // the caller's nullVal
        EXPECT_FALSE(loaded.reason.empty());
        EXPECT_NE(loaded.Describe().find(File().string()), std::string::npos);
    }
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

TEST_F(SaveSystemTest, MovesADamagedFileAsideWithoutDeletingAnything) {
    const std::vector<uint8_t> junk = {'j', 'u', 'n', 'k'};
    WriteBytes(File(), junk);
    Template::FileResult first = SaveSystem::MoveAside("SaveData");
    ASSERT_TRUE(first) << first.reason;
    EXPECT_EQ(first.path, _directory / "SaveData.quorl.corrupt-1");
    EXPECT_EQ(FileBytes(first.path), junk);
    // The move frees the original name, so the next load sees a first start instead of the same
    // fault again.
    EXPECT_EQ(SaveSystem::Load<SaveData>("SaveData").status, LoadStatus::NoFile);

    // Other content than before. Since corrupt-1 is taken, this one has to go to corrupt-2, and
    // both must still be there afterwards.
    WriteBytes(File(), std::vector<uint8_t>{'2'});
    Template::FileResult second = SaveSystem::MoveAside("SaveData");
    ASSERT_TRUE(second) << second.reason;
    EXPECT_EQ(second.path, _directory / "SaveData.quorl.corrupt-2");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"SaveData.quorl.corrupt-1", "SaveData.quorl.corrupt-2"}));

    EXPECT_FALSE(SaveSystem::MoveAside("SaveData"));  // nothing left to move
}

TEST_F(SaveSystemTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    struct Sabotage {
        const char* name;
        std::function<void()> before;
        std::function<void()> after;
    };
    // Lives outside the table because one lambda fills it and the other restores from it.
    struct rlimit saved {};
    // Exceeding the limit also raises SIGXFSZ, whose default action ends the process. It has to be
    // ignored first for write() to return an error instead.
    const Sabotage cases[] = {
        // The write stops part way: the file size limit makes write() fail with EFBIG.
        {"write fails part way",
         [&] {
             std::signal(SIGXFSZ, SIG_IGN);
             ::getrlimit(RLIMIT_FSIZE, &saved);
             struct rlimit tiny = saved;
             // Lowers just the soft limit, so at most 16 bytes of the file can be written. The
             // hard limit keeps its value, which allows the soft one to be raised again without
             // privileges.
             tiny.rlim_cur = 16;
             ::setrlimit(RLIMIT_FSIZE, &tiny);
         },
         [&] {
             ::setrlimit(RLIMIT_FSIZE, &saved);
             std::signal(SIGXFSZ, SIG_DFL);
         }},
    };
    for (const Sabotage& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SaveSystem::Save("SaveData", Sample()));
        const std::vector<uint8_t> before = FileBytes(File());
        c.before();
        // Saves a different record from the one on disk, so any replacement would show in the byte
        // comparison.
        Template::FileResult failed = SaveSystem::Save("SaveData", SaveData{});
        // The limit applies to the whole process, including test output sent to a file, so it is
        // lifted before any check can print.
        c.after();
        EXPECT_FALSE(failed);
        EXPECT_FALSE(failed.reason.empty());
        EXPECT_EQ(FileBytes(File()), before);
        EXPECT_EQ(Entries(), std::vector<std::string>{"SaveData.quorl"});
    }
}

TEST_F(SaveSystemTest, ReplacesATemporaryFileLeftByAnInterruptedSave) {
    // Two leftovers are planted, one under the plain temporary name and one whose name carries a
    // process id; a single save must clear both.
    WriteBytes(_directory / "SaveData.quorl.tmp", std::vector<uint8_t>(5000, 0xee));
    // The writer named in the stale name must be a process that has ended: a fixed number could
    // belong to a live process on a busy machine, and a live writer's temporary is left alone.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    // _exit skips exit handlers and stream flushing, which the child inherited from the test
    // process and must not run a second time.
    if (ended == 0) ::_exit(0);
    // An ended child keeps its process id until it is waited for, and would still look like an
    // existing process to a check by id.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    WriteBytes(_directory / ("SaveData.quorl.tmp-" + std::to_string(ended) + "-7"),
               std::vector<uint8_t>(10, 0xee));
    ASSERT_TRUE(SaveSystem::Save("SaveData", Sample()));
    EXPECT_EQ(Entries(), std::vector<std::string>{"SaveData.quorl"});
    EXPECT_EQ(SaveSystem::Load<SaveData>("SaveData").value, Sample());
}

// Whatever a crash or a stray tool left under a temporary name, saving goes on: it is removed, or
// (a directory with something in it) stepped around, and nothing outside the folder is touched.
TEST_F(SaveSystemTest, AStaleTemporaryOfAnyKindNeverBlocksSaving) {
    const fs::path outside = _directory / "elsewhere";
    fs::create_directory(outside);
    // Known content outside the temporary path: a save that wrote through one of the symlinks
    // below would change it.
    WriteBytes(outside / "precious", std::vector<uint8_t>{'k', 'e', 'e', 'p'});
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
        std::vector<std::string> left;  // besides the save file and the folder "elsewhere"
    };
    const Case cases[] = {
        {"an empty directory", [](const fs::path& p) { fs::create_directory(p); }, {}},
        {"a directory holding a file",
         [&](const fs::path& p) {
             fs::create_directory(p);
             WriteBytes(p / "inside", std::vector<uint8_t>{1});
         },
         {"SaveData.quorl.tmp"}},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, {}},
        {"a symlink to a file outside",
         [&](const fs::path& p) { fs::create_symlink(outside / "precious", p); },
         {}},
        {"a dangling symlink", [&](const fs::path& p) { fs::create_symlink(outside / "nothing", p); }, {}},
        {"a symlink to a folder", [&](const fs::path& p) { fs::create_directory_symlink(outside, p); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For a symlink this removes the link itself and not its target, so "elsewhere" survives
        // the cleanup between cases.
        fs::remove_all(_directory / "SaveData.quorl.tmp");
        fs::remove(File());
        c.plant(_directory / "SaveData.quorl.tmp");
        // The first round meets the planted leftover with no save file present. The second has a
        // save file to replace and meets whatever the first round left, such as the directory that
        // cannot be removed.
        for (int round = 0; round < 2; ++round) {
            Template::FileResult saved = SaveSystem::Save("SaveData", Sample());
            ASSERT_TRUE(saved) << saved.reason;
            EXPECT_EQ(SaveSystem::Load<SaveData>("SaveData").value, Sample());
        }
        std::vector<std::string> expected = c.left;
        expected.push_back("SaveData.quorl");
        expected.push_back("elsewhere");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Entries(), expected);
        EXPECT_EQ(FileBytes(outside / "precious"), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
        // Just "precious" may be in there. A second entry would mean that the dangling link was
        // followed and "nothing" created, or that a temporary was placed through the folder link.
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    }
}

TEST_F(SaveSystemTest, RefusesBadNamesAndAnUnsetDirectory) {
    // These names are empty, stand for a folder or contain a separator. Load reports Unreadable
    // for them and not NoFile, so a bad name is not mistaken for a first start.
    for (const char* name : {"", ".", "..", "a/b", "../SaveData"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SaveSystem::Save(name, Sample()));
        EXPECT_EQ(SaveSystem::Load<SaveData>(name).status, LoadStatus::Unreadable);
    }
    // An empty path counts as no directory at all, and does not fall back to the working
    // directory.
    SaveSystem::SetDirectory({});
    Template::FileResult unset = SaveSystem::Save("SaveData", Sample());
    EXPECT_FALSE(unset);
    EXPECT_NE(unset.reason.find("not set"), std::string::npos);
    EXPECT_EQ(SaveSystem::Load<SaveData>("SaveData").status, LoadStatus::Unreadable);
    SaveSystem::SetDirectory(_directory);
    // The refusals come before anything is created, so not even a temporary file is left.
    EXPECT_TRUE(Entries().empty());
}

TEST_F(SaveSystemTest, StoresOtherRecordTypesToo) {
    const Template::Vector3Saver saver(glm::vec3(1.0f, 2.0f, 3.0f));
    ASSERT_TRUE(SaveSystem::Save("Spawn", saver));
    EXPECT_TRUE(fs::exists(_directory / "Spawn.quorl"));
    EXPECT_EQ(SaveSystem::Load<Template::Vector3Saver>("Spawn").value, saver);
    // The type is checked against the file's content, not its name: the same file that loads as a
    // Vector3Saver is refused as a SaveData.
    EXPECT_EQ(SaveSystem::Load<SaveData>("Spawn").status, LoadStatus::WrongType);
}

}  // namespace
