/*
 * Tests hot reloading of a level from files on disk: a watcher that notices a changed file, and
 * one that rebuilds the running level when its file or a template inside it changes. Each test
 * writes its own content tree in a temporary directory, makes it the resource root and then starts
 * the engine on it. Time is passed to the watchers as plain seconds, so no test sleeps. Results
 * are read from the names of live objects and from the two text streams given to the level
 * watcher.
 */
#include "LevelWatch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/Registration/GameTypes.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "template/LevelModule/LevelManager.h"

namespace Toybelt {
namespace {

namespace fs = std::filesystem;

// The text goes to a sibling ".part" file and is then renamed over the target, so a reader sees
// the old content or the new, not half of it. The temporary stream closes at the end of its
// statement, which flushes the text before the rename.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    const fs::path part = file.string() + ".part";
    std::ofstream(part) << text;
    fs::rename(part, file);
}

std::string LevelText(const std::string& rootName) {
    return "// a level\n{ \"type\": \"Prefab\", \"root\": { \"name\": \"" + rootName +
           "\", \"components\": [ {\"type\": \"LevelPrefab\", \"fields\": {\"index\": 0}} ] } }\n";
}

// Inactive objects and those awaiting destruction are skipped, so a level that has been replaced
// doesn't count as present. Returns null when no live object has the name.
const tb::GameObject* Named(tb::Engine& engine, const std::string& name) {
    const tb::GameObject* found = nullptr;
    engine.ForEachObject([&](tb::GameObject& o) {
        if (o.ActiveInHierarchy() && !o.IsPendingDestroy() && o.name == name) found = &o;
        return found == nullptr;
    });
    return found;
}

struct LevelWatchTest : testing::Test {
    // The process id and test name keep tests that run side by side out of each other's files.
    fs::path dir =
        fs::temp_directory_path() / ("toybelt-watch-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    // A Main scene whose level manager plays Levels/Level1.
    void WriteMainScene() {
        RegisterAllTypes();
        Write(dir / "Scenes/Main.json",
              R"({ "type": "Scene", "objects": [ { "name": "Levels", "components": [
                     { "type": "PrefabLevelManager", "fields": { "levelPrefabs": ["Levels/Level1"] } } ] } ] })");
    }
    // Needs the resource root set first, as the scene is named relative to it. A failed ASSERT
    // only leaves this function, hence the ASSERT_NO_FATAL_FAILURE around its calls.
    static void PlayFirstLevel(tb::Engine& engine) {
        ASSERT_GT(tb::LoadScene(engine, "Scenes/Main"), 0);
        auto* levels = engine.FindFirstActive<Template::PrefabLevelManager>();
        ASSERT_NE(levels, nullptr);
        levels->Init();
        engine.Step(1.0f / 60);
    }
    void TearDown() override {
        tb::Resources::SetRoot({});
        fs::remove_all(dir);
    }
};

TEST_F(LevelWatchTest, FileWatcherSeesEachChangeOnceLookingOnceASecond) {
    const fs::path file = dir / "a.json";
    Write(file, "one");
    FileWatcher watcher;
    watcher.Watch(file, 0);
    EXPECT_FALSE(watcher.Changed(1.5)) << "nothing changed";
    Write(file, "three");  // another size: seen whatever the clock's resolution
    // The look at 1.5 found nothing but still restarted the one-second wait; 2.6 is 1.1 seconds
    // after it, so the change shows up there.
    EXPECT_FALSE(watcher.Changed(2.0)) << "the last look was half a second ago";
    EXPECT_TRUE(watcher.Changed(2.6));
    EXPECT_FALSE(watcher.Changed(3.7)) << "the same change is reported once";
    fs::remove(file);
    EXPECT_TRUE(watcher.Changed(4.8)) << "a file that goes away has changed";
    Write(file, "back");
    EXPECT_TRUE(watcher.Changed(5.9));
}

TEST_F(LevelWatchTest, AChangedLevelIsBuiltAgainABrokenOneKeepsTheOldLevel) {
    WriteMainScene();
    Write(dir / "Levels/Level1.json", LevelText("First"));
    tb::Resources::SetRoot(dir);
    tb::Engine engine;
    ASSERT_NO_FATAL_FAILURE(PlayFirstLevel(engine));
    ASSERT_NE(Named(engine, "First"), nullptr);

    std::ostringstream out, err;
    LevelWatcher watcher(engine, out, err);
    EXPECT_FALSE(watcher.Poll(0)) << "the first poll starts watching";
    Write(dir / "Levels/Level1.json", LevelText("Second level"));
    EXPECT_TRUE(watcher.Poll(1.1));
    engine.Step(1.0f / 60);
    EXPECT_EQ(Named(engine, "First"), nullptr);
    EXPECT_NE(Named(engine, "Second level"), nullptr);
    EXPECT_NE(out.str().find("Level1.json: changed"), std::string::npos) << out.str();

    // The misspelt key is deliberate: the text is still well-formed JSON, so the rejection comes
    // from checking keys, and the message must give the path to the bad one.
    Write(dir / "Levels/Level1.json",
          "{ \"type\": \"Prefab\", \"root\": { \"name\": \"Third\", \"componets\": [] } }");
    EXPECT_FALSE(watcher.Poll(2.2));
    engine.Step(1.0f / 60);
    EXPECT_NE(Named(engine, "Second level"), nullptr) << "the old level stays";
    EXPECT_NE(err.str().find("Level1.json: root.componets"), std::string::npos) << err.str();
    // The first newline is also the last character, so exactly one line was written.
    EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << "one message: " << err.str();
    EXPECT_FALSE(watcher.Poll(3.3)) << "no new change, no new message";
    const std::string messages = err.str();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1);
}

TEST_F(LevelWatchTest, AChangedTemplateInsideTheLevelBuildsItAgain) {
    WriteMainScene();
    // The level holds a Crate, which holds a Lid.
    Write(
        dir / "Levels/Level1.json",
        R"({ "type": "Prefab", "root": { "name": "Level", "components": [ {"type": "LevelPrefab", "fields": {"index": 0}} ],
                 "children": [ { "template": "Templates/Crate" } ] } })");
    Write(
        dir / "Templates/Crate.json",
        R"({ "type": "Prefab", "root": { "name": "Crate", "children": [ { "template": "Templates/Lid" } ] } })");
    Write(dir / "Templates/Lid.json", R"({ "type": "Prefab", "root": { "name": "Lid" } })");
    tb::Resources::SetRoot(dir);
    // Innermost first: the lid comes before the crate that holds it, and the level itself is last.
    EXPECT_EQ(LevelWatcher::TemplatesOf("Levels/Level1"),
              (std::vector<std::string>{"Templates/Lid", "Templates/Crate", "Levels/Level1"}));
    tb::Engine engine;
    ASSERT_NO_FATAL_FAILURE(PlayFirstLevel(engine));
    ASSERT_NE(Named(engine, "Lid"), nullptr);

    std::ostringstream out, err;
    LevelWatcher watcher(engine, out, err);
    EXPECT_FALSE(watcher.Poll(0));
    // Only the innermost file changes here; the crate and level files stay as they were.
    Write(dir / "Templates/Lid.json", R"({ "type": "Prefab", "root": { "name": "Red lid" } })");
    EXPECT_TRUE(watcher.Poll(1.1)) << err.str();
    engine.Step(1.0f / 60);
    EXPECT_EQ(Named(engine, "Lid"), nullptr);
    EXPECT_NE(Named(engine, "Red lid"), nullptr) << "the crate and the level were read again too";
    EXPECT_NE(out.str().find("Lid.json: changed"), std::string::npos) << out.str();

    Write(dir / "Templates/Lid.json", R"({ "type": "Prefab", "root": { "nme": "Blue lid" } })");
    EXPECT_FALSE(watcher.Poll(2.2));
    engine.Step(1.0f / 60);
    EXPECT_NE(Named(engine, "Red lid"), nullptr) << "the old level stays";
    // The error names the template at fault, not the level that includes it.
    EXPECT_NE(err.str().find("Lid.json: root.nme"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace Toybelt
