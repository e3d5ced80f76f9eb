/*
 * Drives SceneManager through the engine's own frames and checks what a scene load or unload
 * leaves behind. A request returns an operation at once, and the work happens inside later
 * engine.Step calls, so the tests step and then read isDone, failed and progress from that
 * operation. The fixture writes load and unload announcements into one list, which shows their
 * order. The shared g_events and g_unsetAtAwake show when the test components woke and whether
 * their fields were set by then.
 */
#include "platform/assets/SceneManager.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "tests/platform/assets/AssetTestTypes.h"

namespace tb::assets_test {
namespace {

struct SceneManagerTest : AssetTest {
    SceneManager& manager = engine.Service<SceneManager>();
    std::vector<std::string> notices;

    // The base SetUp runs first. Both handlers append to the same list, so a test can compare the
    // order of loads and unloads against each other.
    void SetUp() override {
        AssetTest::SetUp();
        manager.folder = "";  // the test data keeps scenes under Scenes/ and elsewhere
        manager.sceneLoaded.Subscribe(1, [this](std::string name) { notices.push_back("loaded " + name); });
        manager.sceneUnloaded.Subscribe(1,
                                        [this](std::string name) { notices.push_back("unloaded " + name); });
    }
    // Returns the number of frames stepped. An operation that never finishes ends the loop at the
    // limit instead of hanging the run, so a caller still has to check the operation's own flags.
    int FramesUntilDone(const std::shared_ptr<const SceneOperation>& op, int limit = 200) {
        int frames = 0;
        while (!op->isDone && frames < limit) {
            engine.Step(0.02f);
            ++frames;
        }
        return frames;
    }
};

TEST_F(SceneManagerTest, LoadsOverFramesWithinTheBudgetThenWakesWhole) {
    manager.workPerFrame = 2;
    auto op = manager.LoadSceneAsync("Scenes/Main");
    EXPECT_EQ(op->progress, 0);
    float last = 0;
    int frames = 0;
    size_t objectsBefore = engine.ObjectCount();
    while (!op->isDone && frames < 100) {
        // The count is taken anew before each step, so the check below measures one frame's
        // growth. The subtraction is unsigned: a frame that lost objects would wrap to a huge
        // number and fail too.
        const size_t before = engine.ObjectCount();
        engine.Step(0.02f);
        ++frames;
        EXPECT_LE(engine.ObjectCount() - before, 2u) << "no more objects per frame than the budget";
        EXPECT_GE(op->progress, last);
        last = op->progress;
        if (!op->isDone) {
            EXPECT_TRUE(g_events.empty()) << "nothing wakes before the whole scene is made";
            std::vector<Part*> parts;
            engine.FindAll(parts);
            EXPECT_TRUE(parts.empty()) << "finds pass over a scene still loading";
        }
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_EQ(op->progress, 1);
    EXPECT_GT(frames, 3) << "spread over frames";
    EXPECT_EQ(notices, std::vector<std::string>{"loaded MainTest"});
    EXPECT_EQ(g_unsetAtAwake, 0) << "every field was set before the first Awake";
    // Asserted, not merely expected, because the lines below index up to g_events[2].
    ASSERT_GE(g_events.size(), 3u);
    EXPECT_EQ(g_events[0], "Awake:Manager");
    EXPECT_EQ(g_events[2], "Awake:Robot");

    const SceneInfo* scene = engine.FindScene(op->sceneHandle);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->loading);
    GameObject* partOwner = &scene->roots[0]->GetGameObject();
    Part* part = partOwner->GetComponent<Part>();
    // The reference crosses from the first root to a child of the second, so it can only be right
    // if it was resolved to the live object in another branch of the scene.
    EXPECT_EQ(part->target.Get(),
              PartAt(&scene->roots[1]->GetTransform().Find("Robot")->GetGameObject(), ""));
    EXPECT_GT(engine.ObjectCount(), objectsBefore);
}

TEST_F(SceneManagerTest, RequestsRunInOrderAndABadOneDoesNotStopTheOthers) {
    Resources::SetRoot(BadDir());
    auto missing = manager.LoadSceneAsync("NoSuchScene");
    auto bad = manager.LoadSceneAsync("BadScene");
    auto good = manager.LoadSceneAsync("Good/Head");  // a template, not a scene: refused too
    // Capturing starts after the three requests but before any step, so the three errors counted
    // below come from the frames that process them. Waiting for the last request is enough, since
    // requests run in order.
    LogCapture log;
    FramesUntilDone(good);
    EXPECT_TRUE(missing->failed && bad->failed && good->failed);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchScene.json: no such scene file"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "BadScene.json: objects[1].chidren"));
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(engine.ObjectCount(), 0u);
    EXPECT_TRUE(engine.Scenes().empty());

    // The same manager goes on after three failures, so none of them may block the queue.
    Resources::SetRoot(DataDir());
    auto first = manager.LoadSceneAsync("Scenes/Extra");
    auto second = manager.LoadSceneAsync("Scenes/Main");
    FramesUntilDone(second);
    EXPECT_EQ(notices, (std::vector<std::string>{"loaded Extra", "loaded MainTest"}));
}

TEST_F(SceneManagerTest, UnloadsOverFramesAndAnnouncesWhenGone) {
    FramesUntilDone(manager.LoadSceneAsync("Scenes/Main"));
    // Lowered only after the load is done, so that the unload alone is spread over several frames.
    manager.workPerFrame = 1;
    auto op = manager.UnloadSceneAsync("MainTest");
    engine.Step(0.02f);
    EXPECT_FALSE(op->isDone) << "one root per frame at this budget";
    FramesUntilDone(op);
    EXPECT_FALSE(op->failed);
    EXPECT_EQ(op->progress, 1);
    EXPECT_EQ(engine.FindSceneByName("MainTest"), nullptr);
    EXPECT_EQ(engine.ObjectCount(), 0u);
    EXPECT_EQ(notices, (std::vector<std::string>{"loaded MainTest", "unloaded MainTest"}));

    // The name is gone by now, so the request itself fails with a warning and adds no third
    // notice.
    LogCapture log;
    auto again = manager.UnloadSceneAsync("MainTest");
    FramesUntilDone(again);
    EXPECT_TRUE(again->failed);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no loaded scene of that name"));
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(SceneManagerTest, ALoadWhoseObjectsAreDestroyedMidwayLeavesNothing) {
    manager.workPerFrame = 2;
    auto op = manager.LoadSceneAsync("Scenes/Main");
    engine.Step(0.02f);  // read
    engine.Step(0.02f);  // the first objects
    ASSERT_FALSE(op->isDone);
    const SceneInfo* scene = engine.FindScene(op->sceneHandle);
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(scene->roots.empty());
    // Takes a root away while the load is still adding objects. The operation has to end as failed
    // with a single error, wake nothing, announce nothing and remove the objects it had already
    // made.
    engine.Destroy(&scene->roots[0]->GetGameObject());
    LogCapture log;
    FramesUntilDone(op);
    engine.Step(0.02f);
    EXPECT_TRUE(op->failed);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(engine.ObjectCount(), 0u);
    EXPECT_EQ(engine.FindSceneByName("MainTest"), nullptr);
}

}  // namespace
}  // namespace tb::assets_test
