/*
 * Checks where the application keeps its data, how it reports pausing, and that the publisher SDK
 * is set up once. The data path comes from an override or, without one, from the environment, and
 * its folder is made when the path is read. Pausing belongs to an engine, and the static query
 * answers for the current one. The override and the environment belong to the whole process, so
 * the helpers here put them back after use.
 */
#include "platform/app/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/app/PublisherSdk.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of a test and puts the old value back.
class ScopedEnv {
public:
    // A null value unsets the variable, which differs from setting it to an empty text.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // Copied into a string, because the pointer from getenv may no longer hold the old value
        // once the variable is changed.
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means the variable did not exist before, so it is removed rather than
        // left empty.
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    // Not copied: the name must outlive this object, as the string literals used here do.
    const char* _name;
    std::optional<std::string> _old;
};

class ApplicationTest : public testing::Test {
protected:
    void SetUp() override {
        _root = fs::path(testing::TempDir()) /
                ("toybelt_app_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The folder is removed and not made again, since the tests check who creates it and when.
        fs::remove_all(_root);
    }
    void TearDown() override {
        // An empty path drops the override, so the next test starts from the default.
        Application::SetPersistentDataPath({});
        fs::remove_all(_root);
    }
    fs::path _root;
};

TEST_F(ApplicationTest, OverriddenDataPathIsMadeOnDemandAndEmptyRestoresTheDefault) {
    const fs::path dir = _root / "nested" / "data";
    Application::SetPersistentDataPath(dir);
    // Setting the path touches nothing on disk; reading it on the next line makes the folder and
    // its parents.
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_EQ(Application::PersistentDataPath(), dir);
    EXPECT_TRUE(fs::is_directory(dir));

    // Made again if it disappears between runs of the same process.
    fs::remove_all(dir);
    // Moves to another path and then back, so the removed folder is met after a fresh setting of
    // the path.
    Application::SetPersistentDataPath(_root / "other");
    EXPECT_TRUE(fs::is_directory(Application::PersistentDataPath()));
    Application::SetPersistentDataPath(dir);
    EXPECT_TRUE(fs::is_directory(Application::PersistentDataPath()));

    ScopedEnv xdg("XDG_DATA_HOME", (_root / "xdg").c_str());
    Application::SetPersistentDataPath({});
    EXPECT_EQ(Application::PersistentDataPath(), _root / "xdg" / "toybelt");
}

TEST_F(ApplicationTest, DefaultDataPathFollowsXdgThenHome) {
    // A known HOME makes the fallback the same on each machine.
    ScopedEnv home("HOME", "/home/player");
    struct Case {
        const char* xdg;
        const char* expected;
    } cases[] = {
        {"/data/xdg", "/data/xdg/toybelt"},
        {nullptr, "/home/player/.local/share/toybelt"},
        {"", "/home/player/.local/share/toybelt"},
        {"relative/dir", "/home/player/.local/share/toybelt"},  // not absolute: ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        // Lives for one turn of the loop, so the old value is back before the next case.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(Application::DefaultPersistentDataPath(), fs::path(c.expected));
    }
}

TEST_F(ApplicationTest, DataPathBlockedByAFileIsLoggedOnce) {
    fs::create_directories(_root);
    std::ofstream(_root / "blocked") << "not a folder";
    Application::SetPersistentDataPath(_root / "blocked");
    LogCapture log;
    // The path is returned even though no folder can be made there; the second read must not log
    // again.
    EXPECT_EQ(Application::PersistentDataPath(), _root / "blocked");
    EXPECT_EQ(Application::PersistentDataPath(), _root / "blocked");
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, (_root / "blocked").string()));
}

class PauseListener : public Component {
public:
    std::vector<bool> heard;

protected:
    // Keeps each notification in order, so the test sees repeated calls as well as the last state.
    void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

TEST_F(ApplicationTest, PauseStateIsPerEngineAndNotifiesOnChange) {
    EXPECT_FALSE(Application::IsPaused());
    Engine engine;
    auto* listener = engine.CreateObject("Listener")->AddComponent<PauseListener>();
    EXPECT_FALSE(Application::IsPaused());
    Application::SetPaused(engine, true);
    // Pausing an engine that is already paused sends no second notification, which is why the
    // listener hears only true and then false.
    Application::SetPaused(engine, true);
    EXPECT_TRUE(Application::IsPaused());
    Application::SetPaused(engine, false);
    EXPECT_FALSE(Application::IsPaused());
    EXPECT_EQ(listener->heard, (std::vector<bool>{true, false}));
    Application::SetPaused(engine, true);
    {
        Engine fresh;  // the newest engine is the current one
        EXPECT_FALSE(Application::IsPaused());
    }
    // With the inner engine gone the outer one is current again, and it is still paused.
    EXPECT_TRUE(Application::IsPaused());
}

// Setup keeps its state for the whole process, so the single message is only seen if no earlier
// test in the same process has called it.
TEST(PublisherSdkTest, SetupLogsOnceAndLaterCallsDoNothing) {
    LogCapture log;
    PublisherSdk::Setup();
    PublisherSdk::Setup();
    EXPECT_TRUE(PublisherSdk::IsSetUp());
    EXPECT_EQ(log.Count(LogLevel::Message, "publisher SDK set up (offline build)"), 1);
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST(ApplicationPlatformTest, NamesThePlatform) {
    EXPECT_STREQ(Application::PlatformName(), "Linux");
}

}  // namespace
}  // namespace tb
