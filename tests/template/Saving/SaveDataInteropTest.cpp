// Save files against a real .NET BinaryFormatter (Mono): the C# peer in tests/platform/nrbf reads the
// files SaveSystem writes and writes files SaveSystem must read, for the same values. Skipped when the
// build found no mono and mcs.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <charconv>
#include <cstdio>
#include <fstream>

#include "template/Saving/SaveData.h"
#include "template/Saving/SaveSystem.h"

namespace {

namespace fs = std::filesystem;
using Template::SaveData;
using Template::SaveSystem;

struct InteropCase {
    const char* name;
    SaveData data;
};

// Between them the cases hold each array as null, empty and filled.
// WeReadTheOtherFormsDotNetWrites picks its data by index 1, so the order matters.
std::vector<InteropCase> Cases() {
    SaveData fresh;
    fresh.tutorials = std::vector<bool>(SaveData::TUTORIAL_COUNT, false);
    SaveData haptics = fresh;
    haptics.isHapticEnabled = true;
    (*haptics.tutorials)[0] = true;
    SaveData levels;
    levels.originalLevel = 12;
    levels.fakeLevel = 345;
    // The last value is the largest finite float; a text form that dropped digits or rounded up on
    // the way to the peer would show here.
    levels.sources = std::vector<float>{0.5f, -2.25f, 1e20f, 3.4028235e38f};
    levels.isAudioEnabled = true;
    SaveData empty;
    // An optional holding an empty vector is not the same as no value: the file must keep a
    // zero-length array apart from null.
    empty.sources = std::vector<float>{};
    empty.tutorials = std::vector<bool>{};
    return {{"fresh", fresh},
            {"haptics and first tutorial", haptics},
            {"levels and sources", levels},
            {"empty arrays", empty}};
}

// Makes the shell pass spaces, brackets and commas on as one argument. The text itself must not
// contain a single quote, which would end the quoting.
std::string Quote(const std::string& text) {
    return "'" + text + "'";
}

// Gives "null" for no value and "[]" for an empty array; 0.5 and -2.25 become "[0.5,-2.25]".
template <class T, class F>
std::string ArrayArgument(const std::optional<std::vector<T>>& values, F show) {
    if (!values) return "null";
    std::string text = "[";
    for (std::size_t i = 0; i < values->size(); ++i) {
        if (i > 0) text += ",";
        text += show((*values)[i]);
    }
    return text + "]";
}

// to_chars gives the shortest text that reads back as the same float, whatever the locale. It
// writes no terminating zero, so the string is built from the range up to its end pointer.
std::string FloatText(float value) {
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
    return std::string(buffer, end);
}

// The order is an agreement with the peer's command line. The case with haptics on and the first
// tutorial shown gives 0 0 'null' 0 1 followed by a quoted list of one 1 and eleven 0s.
std::string Arguments(const SaveData& data) {
    auto flag = [](bool value) { return std::string(value ? "1" : "0"); };
    return std::to_string(data.originalLevel) + " " + std::to_string(data.fakeLevel) + " " +
           Quote(ArrayArgument(data.sources, FloatText)) + " " + flag(data.isAudioEnabled) + " " +
           flag(data.isHapticEnabled) + " " + Quote(ArrayArgument(data.tutorials, flag));
}

// An exit code of -1 means that the command could not be started or did not end normally.
struct PeerRun {
    int exitCode = -1;
    std::string output;
};

#if defined(TOYBELT_MONO) && defined(TOYBELT_NRBF_PEER)
constexpr const char* MONO = TOYBELT_MONO;
constexpr const char* PEER = TOYBELT_NRBF_PEER;
#else
// Null makes SetUp skip each test. Peer builds strings from both pointers, so it must not be
// called without that check.
constexpr const char* MONO = nullptr;
constexpr const char* PEER = nullptr;
#endif

// Each verb gets the full set of values, to store when the peer writes and to compare with when it
// reads. Error output is merged into the same pipe, so a failed check can print it.
PeerRun Peer(const std::string& verb, const fs::path& file, const SaveData& data) {
    std::string command = Quote(MONO) + " " + Quote(PEER) + " " + verb + " " + Quote(file.string()) + " " +
                          Arguments(data) + " 2>&1";
    PeerRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (std::size_t got = std::fread(buffer, 1, sizeof(buffer), pipe)) run.output.append(buffer, got);
    // Waits for the command to end. The status has an exit code only after a normal exit, hence
    // the test before taking it.
    int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class SaveDataInterop : public testing::Test {
protected:
    void SetUp() override {
        if (!MONO || !PEER) GTEST_SKIP() << "mono and mcs were not found when the build was configured";
        std::string pattern = (fs::temp_directory_path() / "toybelt-interop-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _directory = pattern;
        // The save directory is shared by all users of SaveSystem, so the old one is remembered
        // for TearDown to put back.
        _previous = SaveSystem::Directory();
        SaveSystem::SetDirectory(_directory);
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp; the directory is then still empty and there is
        // nothing to undo.
        if (_directory.empty()) return;
        SaveSystem::SetDirectory(_previous);
        std::error_code ignored;
        fs::remove_all(_directory, ignored);
    }

    // Must match the path SaveSystem forms for the name "SaveData", because the peer opens this
    // path directly.
    fs::path File() const { return _directory / "SaveData.quorl"; }

    fs::path _directory;
    fs::path _previous;
};

TEST_F(SaveDataInterop, DotNetReadsOurFiles) {
    for (const InteropCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SaveSystem::Save("SaveData", c.data));
        PeerRun run = Peer("read", File(), c.data);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::cout << "[peer] " << c.name << ": " << run.output;
    }
}

TEST_F(SaveDataInterop, WeReadDotNetFilesAndWriteTheSameBytes) {
    for (const InteropCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        fs::remove(File());
        PeerRun run = Peer("write", File(), c.data);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        Template::LoadResult<SaveData> loaded = SaveSystem::Load<SaveData>("SaveData");
        ASSERT_EQ(loaded.status, Template::LoadStatus::Loaded) << loaded.Describe();
        EXPECT_EQ(loaded.value, c.data);

        std::ifstream in(File(), std::ios::binary);
        std::vector<uint8_t> dotNet{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Stricter than equal values: record order, object ids and type codes must agree as well.
        EXPECT_EQ(dotNet, tb::nrbf::Write(c.data.ToRecord()));
    }
}

// The formatter's other settings and a file holding more than one object: .NET reads each as its first
// record, and so must the game, or a player's progress would be set aside as damaged. Our own write of
// what was read is still the default layout, byte for byte.
TEST_F(SaveDataInterop, WeReadTheOtherFormsDotNetWrites) {
    const SaveData data = Cases()[1].data;
    for (const char* verb : {"write-types-when-needed", "write-xsd-string", "write-twice"}) {
        SCOPED_TRACE(verb);
        // The verbs all store the same data, so a file left from the last round would hide a peer
        // that wrote nothing.
        fs::remove(File());
        PeerRun run = Peer(verb, File(), data);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        Template::LoadResult<SaveData> loaded = SaveSystem::Load<SaveData>("SaveData");
        ASSERT_EQ(loaded.status, Template::LoadStatus::Loaded) << loaded.Describe();
        EXPECT_EQ(loaded.value, data);
        ASSERT_TRUE(SaveSystem::Save("SaveData", *loaded.value));
        std::ifstream in(File(), std::ios::binary);
        std::vector<uint8_t> ours{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(ours, tb::nrbf::Write(data.ToRecord()));
    }

    fs::remove(File());
    // A lone string is a well-formed stream but not a save record, so it must be reported as the
    // wrong type and not as damage.
    PeerRun run = Peer("write-string", File(), data);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Template::LoadResult<SaveData> loaded = SaveSystem::Load<SaveData>("SaveData");
    EXPECT_EQ(loaded.status, Template::LoadStatus::WrongType) << loaded.Describe();
    EXPECT_NE(loaded.Describe().find("not a save"), std::string::npos) << loaded.Describe();
}

}  // namespace
