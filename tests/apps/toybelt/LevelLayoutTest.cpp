#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "LevelPlay.h"
#include "LevelTools.h"
#include "platform/assets/Resources.h"

namespace Toybelt {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// Level 2 (Toy1 and Toy2 in front, Toy3 and Toy4 behind them, three slots at z -3) with one
// thing changed at a time, checked as `level check` checks it.
struct LevelLayoutTest : testing::Test {
    static inline fs::path content;
    static void SetUpTestSuite() {
        content = fs::temp_directory_path() / ("toybelt-layout-content-" + std::to_string(::getpid()));
        fs::remove_all(content);
        fs::copy(TOYBELT_CONTENT_DIR, content, fs::copy_options::recursive);
    }
    static void TearDownTestSuite() { fs::remove_all(content); }

    std::vector<std::string> CheckWith(const std::string& from, const std::string& to) {
        std::string text = Read(fs::path(TOYBELT_CONTENT_DIR) / "Levels" / "Level2.json");
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        const fs::path file = content / "Levels" / "Level2.json";
        std::ofstream(file, std::ios::binary) << text;
        tb::Resources::ClearCache();  // the level as the file says now
        LevelRef level;
        std::string error;
        EXPECT_TRUE(ResolveLevelFile(file.string(), "", content.string(), level, error)) << error;
        return CheckLevelFile(level);
    }
};

TEST_F(LevelLayoutTest, EachLayoutFaultIsCaughtNamingTheToyAndTheReason) {
    const std::string toy2 = R"("name": "Toy2", "position": [0.75, 0, 0])";
    const std::string exits = R"({"template": "Templates/Level/ExitPoints")";
    struct Case {
        const char* what;
        std::string from, to;
        std::string expected;  // the line's text after the file's name
    } cases[] = {
        // The table grows with the layout up to its largest size; the camera frames what lies on it.
        {"off the largest table, and so off the screen", toy2, R"("name": "Toy2", "position": [12, 0, 0])",
         "Toy2: stands outside the table (x 11.45 to 12.55, z -0.45 to 0.45; the table spans x "},
        {"past the largest table's back edge", toy2, R"("name": "Toy2", "position": [0.75, 0, 14])",
         "Toy2: stands outside the table (x 0.2 to 1.3, z 13.55 to 14.45;"},
        {"three units in the air", toy2, R"("name": "Toy2", "position": [0.75, 3, 0])",
         "Toy2: floats 3 above the table (its feet at y 3, the table's top at y 0)"},
        {"sunk into the table", toy2, R"("name": "Toy2", "position": [0.75, -0.5, 0])",
         "Toy2: sinks 0.5 into the table"},
        {"standing inside another toy", toy2, R"("name": "Toy2", "position": [-0.25, 0, 0.5])",
         "Toy2: stands inside Toy1 (their tap areas overlap by 0.4)"},
        {"standing on a slot", toy2, R"("name": "Toy2", "position": [0, 0, -3])",
         "Toy2: stands on the slot Slot2"},
        {"beyond the largest table, outside the phone's view", toy2,
         R"("name": "Toy2", "position": [-12, 0, 0])",
         "Toy2: lies outside the play view at 390x844 (past the left edge)"},
        {"covered from the camera by a board between them", exits,
         R"({"name": "Screen", "position": [-0.56, 5.5, -2.95], "euler": [63, 0, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [1.2, 1.6, 0.1]}}]}, )" +
             exits,
         "Toy1: no tap can reach it: Screen covers its whole tap area from the camera"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> problems = CheckWith(c.from, c.to);
        bool found = false;
        for (const std::string& p : problems)
            found = found || p.find("Level2.json: " + c.expected) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": expected \"" << c.expected << "\" in\n" << Joined(problems);
        // Only the moved toy is blamed (the covered one and the one it covers may both be).
        for (const std::string& p : problems)
            EXPECT_NE(p.find(c.expected.substr(0, 6)), std::string::npos) << c.what << ": also " << p;
    }
}

TEST_F(LevelLayoutTest, ToysThatTouchOrStandBehindOthersArePlayable) {
    // Side by side at the tap areas' own width apart, and a column 1.5 deep where the front toy
    // hides the back one's lower half: both fine.
    EXPECT_EQ(Joined(CheckWith(R"("name": "Toy2", "position": [0.75, 0, 0])",
                               R"("name": "Toy2", "position": [0.35, 0, 0])")),
              "");
    EXPECT_EQ(Joined(CheckWith(R"("name": "Toy4", "position": [0.75, 0, 1.5])",
                               R"("name": "Toy4", "position": [0.75, 0, 3])")),
              "");
}

}  // namespace
}  // namespace Toybelt
