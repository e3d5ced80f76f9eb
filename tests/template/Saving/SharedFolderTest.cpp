// Two processes saving into one data folder at the same time (two copies of the game, or the game and
// a tool): every write must succeed, and a reader looking at any moment must find one writer's record
// whole, never an empty or mixed file.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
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

TEST(SharedFolderTest, TwoWritersNeverLoseASaveOrLeaveAPartialFile) {
    std::string pattern = (fs::temp_directory_path() / "toybelt-shared-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const fs::path file = dir / "SaveData.quorl";
    const std::vector<std::vector<uint8_t>> records = {Record('a', 300), Record('b', 20000)};
    ASSERT_TRUE(WriteFileAtomically(file, records[0]));

    constexpr int WRITES = 250;
    std::vector<pid_t> writers;
    for (int w = 0; w < 2; ++w) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failures = 0;
            for (int i = 0; i < WRITES; ++i) failures += !WriteFileAtomically(file, records[(i + w) % 2]);
            ::_exit(std::min(failures, 100));
        }
        writers.push_back(child);
    }

    int reads = 0, bad = 0;
    std::string firstBad;
    std::vector<int> codes(writers.size(), -1);
    // The parent reads while they write, until both have ended.
    for (;;) {
        bool any = false;
        for (std::size_t i = 0; i < writers.size(); ++i) {
            if (codes[i] >= 0) continue;
            int status = 0;
            const pid_t done = ::waitpid(writers[i], &status, WNOHANG);
            if (done == writers[i])
                codes[i] = WIFEXITED(status) ? WEXITSTATUS(status) : 200;
            else
                any = true;
        }
        if (!any) break;
        FileBytes now = ReadWholeFile(file, 1 << 20);
        ++reads;
        if (now.status != ReadStatus::Read || (now.bytes != records[0] && now.bytes != records[1])) {
            if (bad++ == 0)
                firstBad =
                    now.status == ReadStatus::Read ? std::to_string(now.bytes.size()) + " bytes" : now.reason;
        }
    }
    EXPECT_EQ(codes, (std::vector<int>{0, 0})) << "failed writes per writer";
    EXPECT_EQ(bad, 0) << "of " << reads << " reads; the first: " << firstBad;
    EXPECT_GT(reads, 10);
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path(), file);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace Template
