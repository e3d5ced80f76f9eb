// Save writes killed at many points: a child process writes the save file over and over, alternating
// two records of different sizes, and is killed (SIGKILL) after a varying delay. After each kill the
// file on disk must be one of the two records, whole, and at most one temporary file may be left (the
// next write removes it, so they never pile up).
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "template/Saving/SaveFile.h"

namespace Template {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Record(uint8_t fill, size_t size) {
    std::vector<uint8_t> bytes(size, fill);
    bytes.front() = 'S';
    bytes.back() = 'E';
    return bytes;
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(KilledWriteTest, AKilledWriteLeavesTheOldOrTheNewFileWholeAndNoTemporaryFilesPileUp) {
    std::string pattern = (fs::temp_directory_path() / "toybelt-killed-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const fs::path file = dir / "SaveData.quorl";
    const std::vector<uint8_t> small = Record('a', 700);
    const std::vector<uint8_t> large = Record('b', size_t{64} * 1024);
    ASSERT_TRUE(WriteFileAtomically(file, small));

    constexpr int KILLS = 120;
    int insideWrite = 0;  // kills that left the temporary file behind: the write was under way
    unsigned seed = 12345;
    for (int kill = 0; kill < KILLS; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) WriteFileAtomically(file, i % 2 ? small : large);
        }
        // 0 to ~3 ms: early kills land before the first write, later ones anywhere inside one.
        seed = seed * 1103515245u + 12345u;
        const long delayNs = static_cast<long>((seed >> 8) % 3000) * 1000;
        const timespec delay{0, delayNs};
        ::nanosleep(&delay, nullptr);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::vector<uint8_t> now = ReadAll(file);
        ASSERT_TRUE(now == small || now == large) << "kill " << kill << ": " << now.size() << " bytes";
        int others = 0;
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
            if (e.path() == file) continue;
            ++others;
            EXPECT_TRUE(IsTempPathFor(file, e.path())) << "only a temporary file may be left: " << e.path();
            insideWrite += IsTempPathFor(file, e.path());
        }
        ASSERT_LE(others, 1) << "kill " << kill;
    }
    EXPECT_GT(insideWrite, 0) << "some kills must land inside a write for the test to mean anything";

    // The next ordinary write replaces the left temporary file.
    ASSERT_TRUE(WriteFileAtomically(file, small));
    EXPECT_EQ(ReadAll(file), small);
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path(), file);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace Template
