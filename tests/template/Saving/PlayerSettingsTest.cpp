/*
 * Tests loading and saving the player settings file, in a new temporary folder for each test. A
 * test either saves a settings value and reads it back, or puts raw text at the settings path to
 * see what loading makes of it. In these cases a missing, partial or damaged file still yields
 * usable settings with defaults for what could not be read, and damage is told apart from a first
 * run by a logged warning.
 */
#include "template/Saving/PlayerSettings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"

namespace Template {
namespace {

namespace fs = std::filesystem;

class PlayerSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the string must be writable and
        // afterwards holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "toybelt-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
    }
    void TearDown() override {
        // With an error code, a failed cleanup does not throw out of TearDown.
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before a following load.
    void Write(const std::string& text) const { std::ofstream(PlayerSettingsPath(_folder)) << text; }

    fs::path _folder;
};

TEST_F(PlayerSettingsTest, WhatIsSavedIsReadBackAndNoFileIsTheFirstRun) {
    const PlayerSettingsFile none = LoadPlayerSettings(_folder);
    EXPECT_EQ(none.settings, PlayerSettings{});
    EXPECT_TRUE(none.warning.empty());
    EXPECT_FALSE(none.keep);
    // The field is optional, so a stored false must come back as false and not as unset.
    for (bool on : {true, false}) {
        PlayerSettings settings;
        settings.showSymbols = on;
        ASSERT_TRUE(SavePlayerSettings(_folder, settings));
        EXPECT_EQ(LoadPlayerSettings(_folder).settings, settings);
    }
    // Only the file itself is left: the temporary copy was renamed over it.
    EXPECT_EQ(std::distance(fs::directory_iterator(_folder), fs::directory_iterator{}), 1);
}

TEST_F(PlayerSettingsTest, AFileOfAnotherVersionKeepsWhatItKnows) {
    // The unknown field "music" must be skipped without a warning, and the known one beside it
    // still read.
    Write(R"({"showSymbols": true, "music": 0.5})");
    const PlayerSettingsFile read = LoadPlayerSettings(_folder);
    EXPECT_EQ(read.settings.showSymbols, true);
    EXPECT_TRUE(read.warning.empty());
    Write("{}");
    EXPECT_EQ(LoadPlayerSettings(_folder).settings.showSymbols, std::nullopt) << "absent: the default";
}

TEST_F(PlayerSettingsTest, ADamagedFileGivesOneWarningNamingItAndTheField) {
    struct Case {
        std::string text;
        std::string names;  // what the warning must name besides the file
    };
    // The last text is one byte over the limit and is not JSON either; expecting "larger than"
    // pins which of the two reasons is reported.
    const Case cases[] = {
        {"", "not JSON"},
        {R"({"showSymbols": tr)", "not JSON"},
        {"[true]", "not a JSON object"},
        {R"({"showSymbols": "yes"})", "'showSymbols'"},
        {R"({"showSymbols": null})", "'showSymbols'"},
        {std::string(PlayerSettings::MAX_FILE_SIZE + 1, ' '), "larger than"},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters so the oversized case does not flood the failure message.
        SCOPED_TRACE(c.text.substr(0, 40));
        Write(c.text);
        // A new capture for each case, so the counts below cover this one load.
        tb::LogCapture log;
        const PlayerSettingsFile read = LoadPlayerSettings(_folder);
        EXPECT_EQ(read.settings, PlayerSettings{}) << "every field keeps its default";
        EXPECT_FALSE(read.keep) << "the next write may replace it";
        ASSERT_EQ(log.CountAt(tb::LogLevel::Warning), 1);
        EXPECT_EQ(log.Count(tb::LogLevel::Warning, PlayerSettingsPath(_folder).string()), 1);
        EXPECT_EQ(log.Count(tb::LogLevel::Warning, c.names), 1) << log.Entries()[0].text;
    }
}

TEST_F(PlayerSettingsTest, ADirectoryInItsPlaceIsNotAFileAndAFailedWriteLeavesTheOldFile) {
    fs::create_directory(PlayerSettingsPath(_folder));
    tb::LogCapture log;
    const PlayerSettingsFile read = LoadPlayerSettings(_folder);
    EXPECT_EQ(read.settings, PlayerSettings{});
    EXPECT_EQ(log.CountAt(tb::LogLevel::Warning), 1);
    PlayerSettings settings;
    settings.showSymbols = true;
    EXPECT_FALSE(SavePlayerSettings(_folder, settings)) << "a directory is never replaced";
    EXPECT_TRUE(fs::is_directory(PlayerSettingsPath(_folder)));
}

}  // namespace
}  // namespace Template
