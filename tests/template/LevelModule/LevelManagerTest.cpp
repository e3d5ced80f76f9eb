/*
 * Plays a short list of level templates through the level manager and checks which one is loaded,
 * which number is shown and what is announced. Two numbers run side by side: originalLevel is the
 * place in the list and may jump back, while fakeLevel is what the player sees and keeps counting.
 * Further tests cover reading and building the coming level ahead, levels already placed in the
 * scene, refused numbers, and saving and resuming. Most start with MakeManager(), set any start
 * numbers, then call Init(), which loads the first level.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/registry/PlatformTypes.h"
#include "platform/scene/EngineApi.h"
#include "template/Events/Events.h"
#include "template/GameStateModule/GameStateManager.h"
#include "template/LevelModule/LevelManager.h"
#include "template/Registration/TemplateTypes.h"

namespace Template {
namespace {

struct LevelManagerTest : testing::Test {
    tb::Engine engine;
    PrefabLevelManager* manager = nullptr;
    // The level numbers passed to OnLevelLoaded, in order of arrival.
    std::vector<int> shown;

    struct Recorder : tb::Component {
        // Points to the fixture's list and is set before the subscription is made.
        std::vector<int>* shown = nullptr;
        std::vector<std::string> levelsSeen;
        void OnLoaded(int level) {
            shown->push_back(level);
            // The new template must not exist yet.
            std::vector<LevelPrefab*> levels;
            GetGameObject().GetEngine().FindAll(levels);
            // A destroyed object can still be found until its frame ends, so levels on their way
            // out are skipped.
            for (LevelPrefab* l : levels)
                if (!l->IsPendingDestroy() && !l->GetGameObject().IsPendingDestroy())
                    levelsSeen.push_back(l->GetName());
        }
    };
    Recorder* recorder = nullptr;

    void SetUp() override {
        tb::RegisterPlatformTypes(tb::TypeRegistry::Instance());
        RegisterTemplateTypes(tb::TypeRegistry::Instance());
        tb::Resources::SetRoot(TOYBELT_TEST_DATA_DIR "/template/LevelModule/data");
        ClearTemplateChannels();
        recorder = engine.CreateObject("recorder")->AddComponent<Recorder>();
        recorder->shown = &shown;
        // Subscribed before any manager exists, so the load made by Init is recorded too.
        LevelEvents::OnLevelLoaded.Subscribe(recorder, &Recorder::OnLoaded);
    }
    void TearDown() override {
        ClearTemplateChannels();
        tb::Resources::ClearCache();
    }
    // Does not call Init, so that a test can first set start numbers or load a record. A second
    // call adds another manager and points `manager` at it; the former one stays in the engine.
    PrefabLevelManager* MakeManager(int resetLevel, bool randomAfterLast) {
        manager = engine.CreateObject("levels")->AddComponent<PrefabLevelManager>();
        manager->settings = {resetLevel, randomAfterLast};
        for (const char* p : {"Levels/L1", "Levels/L2", "Levels/L3"})
            manager->levelPrefabs.push_back(tb::Resources::Load<tb::Prefab>(p));
        return manager;
    }
    std::string LoadedName() {
        tb::GameObject* o = manager->CurrentLevelObject();
        // "none" stands for no level, so a failed comparison prints a readable name instead of
        // reading through a null pointer.
        return o ? o->name : "none";
    }
    // Plays `count` levels after Init, recording (loaded name, shown number) for each.
    std::vector<std::pair<std::string, int>> Play(int count) {
        std::vector<std::pair<std::string, int>> seen;
        manager->Init();
        seen.emplace_back(LoadedName(), manager->fakeLevel);
        for (int i = 1; i < count; ++i) {
            manager->LoadNextLevel();
            // The old level is destroyed at the end of a frame; without a step it would still be
            // in the scene for the next load.
            engine.Step(0.1f);
            seen.emplace_back(LoadedName(), manager->fakeLevel);
        }
        return seen;
    }
};

TEST_F(LevelManagerTest, ListRepeatsFromResetLevelWhileShownNumberCounts) {
    MakeManager(2, false);
    // After L3 the list goes back to level 2, so L2 and L3 alternate from the fourth load on,
    // while the shown number goes on to 4, 5 and 6.
    EXPECT_EQ(Play(6), (std::vector<std::pair<std::string, int>>{
                           {"L1", 1}, {"L2", 2}, {"L3", 3}, {"L2", 4}, {"L3", 5}, {"L2", 6}}));
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(engine.ObjectCount(), 3u) << "old templates are destroyed: recorder, manager and one level";
}

TEST_F(LevelManagerTest, ResetAtLastLevelRepeatsTheLastLevel) {
    MakeManager(3, false);
    auto seen = Play(6);
    // Index 2 is the third level played; from there on the list can only return to level 3.
    for (size_t i = 2; i < seen.size(); ++i) EXPECT_EQ(seen[i].first, "L3");
}

TEST_F(LevelManagerTest, RandomAfterLastDrawsFromResetToLastAndReloadKeepsTheDraw) {
    // The draws the seed gives for levels 4 to 12, each in [2, 3].
    tb::Random::InitState(7);
    std::vector<std::string> draws;
    // The upper bound of Range is exclusive, so Range(2, 4) gives 2 or 3. Nine draws cover levels
    // 4 to 12.
    for (int i = 0; i < 9; ++i)
        draws.push_back(std::string("L").append(std::to_string(tb::Random::Range(2, 4))));
    ASSERT_NE(std::adjacent_find(draws.begin(), draws.end()), draws.end())
        << "the seed must give a run that the plain list order (L2, L3, L2...) never does";

    // The same seed again: the manager must make one draw for each level past the list, and no
    // other, to match the draws taken above.
    tb::Random::InitState(7);
    MakeManager(2, true);
    auto seen = Play(12);
    ASSERT_EQ(seen.size(), 12u);
    EXPECT_EQ(seen[0].first, "L1");
    EXPECT_EQ(seen[2].first, "L3") << "the first pass goes through the list in order";
    // Index 3 is level 4, the first one past the list, so it is compared with draws[0].
    for (size_t i = 3; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, draws[i - 3]) << "level " << i + 1 << " is drawn";
        EXPECT_EQ(seen[i].second, static_cast<int>(i) + 1);
    }
    const std::string drawn = LoadedName();
    const int drawnNumber = manager->originalLevel;
    // A reload must not draw again: the place in the list stays, and the shown number remains 12.
    manager->ReLoadCurrentLevel();
    engine.Step(0.1f);
    EXPECT_EQ(LoadedName(), drawn);
    EXPECT_EQ(manager->originalLevel, drawnNumber);
    EXPECT_EQ(manager->fakeLevel, 12);
}

TEST_F(LevelManagerTest, HandlersOfOnLevelLoadedRunBeforeTheNewTemplateExists) {
    MakeManager(1, false);
    manager->Init();
    // For the very first load there is no former level either, so the handler found nothing at
    // all.
    EXPECT_TRUE(recorder->levelsSeen.empty());
    manager->LoadNextLevel();
    // L1 is destroyed at the end of the frame, so it is still there; L2 is not yet.
    EXPECT_EQ(std::count(recorder->levelsSeen.begin(), recorder->levelsSeen.end(), "L2"), 0);
}

// Level files found for later use: loading one starts reading the one Next will load on a worker,
// where that is known without a random draw (a draw made now would move the random sequence).
TEST_F(LevelManagerTest, TheLevelAfterTheOneLoadedIsReadAheadWhenItIsKnown) {
    struct Case {
        int start;
        bool randomAfterLast;
        int readAhead;  // -1: none
    };
    // The reset level is 2 in each case. From level 1 the next is index 1, from level 2 it is
    // index 2, and from level 3 the list returns to level 2, index 1. With random draws, level 2
    // still has a fixed successor, but after level 3 the next one is unknown, so nothing is read
    // ahead.
    for (const Case c :
         {Case{1, false, 1}, Case{2, false, 2}, Case{3, false, 1}, Case{2, true, 2}, Case{3, true, -1}}) {
        // Templates left in the cache by the former case would already be compiled and would hide
        // what this Init starts.
        tb::Resources::ClearCache();
        manager = engine.CreateObject("levels")->AddComponent<PrefabLevelManager>();
        manager->settings = {2, c.randomAfterLast};
        for (const char* p : {"Levels/L1", "Levels/L2", "Levels/L3"})
            manager->levelPrefabs.push_back(static_cast<tb::Prefab*>(tb::Resources::LoadWhenUsed(p).asset));
        // Set directly so that Init starts in the middle of the list.
        manager->originalLevel = c.start;
        manager->fakeLevel = c.start;
        tb::Random::InitState(3);
        manager->Init();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(tb::Resources::CompilingAhead(*manager->levelPrefabs[static_cast<size_t>(i)]),
                      i == c.readAhead)
                << "level " << c.start << (c.randomAfterLast ? " drawing" : "") << ": L" << i + 1;
        // Draws once after Init and compares with the first draw of the same seed: they are equal
        // only if Init left the random sequence untouched.
        const int drawn = tb::Random::Range(0, 1000000);
        tb::Random::InitState(3);
        EXPECT_EQ(drawn, tb::Random::Range(0, 1000000)) << "nothing was drawn";
        // Loads the next level right away, so a template whose read has just been started has to
        // work as well.
        manager->LoadNextLevel();
        engine.Step(0.1f);
        EXPECT_NE(LoadedName(), "none");
        // The level is an object of its own and does not go with its manager, so both are
        // destroyed before the next case.
        engine.Destroy(manager->CurrentLevelObject());
        engine.Destroy(&manager->GetGameObject());
        engine.Step(0.1f);
    }
}

// The scene holds level 5 although the list has three entries: a placed level is taken with its
// own number and is not checked against the list. Its index is the number less one, 4.
TEST_F(LevelManagerTest, LevelPlacedInTheSceneIsPlayedAsItIs) {
    ASSERT_NE(tb::LoadScene(engine, "Placed"), 0);
    MakeManager(1, false);
    manager->Init();
    EXPECT_EQ(shown, (std::vector<int>{5}));
    EXPECT_EQ(manager->originalLevel, 5);
    EXPECT_EQ(manager->fakeLevel, 5);
    EXPECT_EQ(manager->CurrentLevelIndex(), 4);
    EXPECT_EQ(LoadedName(), "Placed");
    // The placed level counts as the current one: the next load removes it.
    manager->settings.resetLevel = 1;
    // Level 5 is past the end of the list, so the next load goes to the reset level, L1.
    manager->LoadNextLevel();
    engine.Step(0.1f);
    EXPECT_EQ(LoadedName(), "L1");
    EXPECT_EQ(engine.FindFirstActive<LevelPrefab>()->GetName(), "L1");
}

TEST_F(LevelManagerTest, ResetLevelOutsideTheListFallsBackToTheFirstLevel) {
    tb::LogCapture log;
    MakeManager(9, false);
    // The first three loads need no reset level; the fourth does, finds 9 unusable and takes L1,
    // while the shown number still goes on to 4.
    auto seen = Play(4);
    EXPECT_TRUE(
        log.Contains(tb::LogLevel::Error, "settings.resetLevel 9 is outside the level list (1 to 3)"));
    EXPECT_EQ(seen.back(), (std::pair<std::string, int>{"L1", 4}))
        << "the player is never left without a level";
}

TEST_F(LevelManagerTest, StartNumberOutsideTheListIsRefusedWithAnError) {
    tb::LogCapture log;
    MakeManager(1, false);
    // Level 7 is index 6, and the list ends at index 2.
    manager->originalLevel = 7;
    manager->Init();
    EXPECT_TRUE(log.Contains(tb::LogLevel::Error, "level index 6 is outside the level list (3 levels)"));
    EXPECT_TRUE(shown.empty()) << "a refused load announces nothing";
    EXPECT_EQ(LoadedName(), "none");
}

// Records when the objects of a level wake, by frame and name.
std::vector<std::string> g_wakes;
// The list is global because these components are created from level files by their type name,
// which leaves no place to hand them a pointer.
struct Waker : tb::Component {
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Note(const char* what) {
        // Gives entries such as "5 Awake Second", so both the frame and the order can be compared.
        g_wakes.push_back(std::to_string(GetGameObject().GetEngine().GetTime().frameCount) + " " + what +
                          " " + GetName());
    }
};

// Two levels of a few objects each, in a folder of their own.
struct AheadLevels {
    // The process id keeps test processes that run side by side out of each other's folder.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("toybelt_build_ahead_" + std::to_string(::getpid()));
    AheadLevels() {
        std::filesystem::create_directories(root / "Levels");
        for (const char* name : {"First", "Second"}) {
            std::string text = std::string(R"({"type": "Prefab", "root": {"name": ")") + name +
                               R"(", "components": ["LevelPrefab", "LevelTestWaker"], "children": [)";
            // Forty children with one leaf each, plus the root, make 81 objects, each with a
            // Waker. The comma goes before all but the first child, as JSON allows none at the
            // end.
            for (int i = 0; i < 40; ++i)
                text +=
                    std::string(i ? ", " : "") + R"({"name": ")" + name + std::to_string(i) +
                    R"(", "components": ["LevelTestWaker"], "children": [{"name": "Leaf", "components": ["LevelTestWaker"]}]})";
            text += "]}}";
            // The temporary stream closes at the end of this statement, so the file is complete
            // before anything loads it.
            std::ofstream(root / "Levels" / (std::string(name) + ".json")) << text;
        }
        tb::Resources::SetRoot(root);
    }
    ~AheadLevels() {
        // Moves the root back to the fixture's data before the folder it pointed to is removed.
        tb::Resources::SetRoot(TOYBELT_TEST_DATA_DIR "/template/LevelModule/data");
        std::filesystem::remove_all(root);
    }
    // A manager of the two levels in `engine`, started and stepped once: the first level is in.
    static PrefabLevelManager* StartedIn(tb::Engine& engine) {
        auto* levelManager = engine.CreateObject("levels")->AddComponent<PrefabLevelManager>();
        for (const char* p : {"Levels/First", "Levels/Second"})
            levelManager->levelPrefabs.push_back(tb::Resources::Load<tb::Prefab>(p));
        levelManager->Init();
        // Uses up frame 1, which the frame numbers checked later count on.
        engine.Step(0.1f);
        return levelManager;
    }
};

// While the end of a level is shown, the level to come is built ahead over frames, out of sight of
// every find and unawake; the load then wakes it on the same frame, in the same order, as a level
// built whole there, and it is a root of the active scene like one. A load of another level, and a
// template changed meanwhile, drop what was built ahead.
TEST_F(LevelManagerTest, TheLevelToComeIsBuiltAheadUnseenAndWakesAtItsLoadAsIfBuiltThen) {
    // Has to be registered before the level files are read, since they name the component by this
    // string.
    tb::TypeRegistry::Instance().Component<Waker>("LevelTestWaker");
    AheadLevels levels;
    enum class End { None, Completed, Failed };
    struct Case {
        const char* name;
        End end;
        bool retry;       // Retry, not Next
        bool reload;      // the next level's template reloaded while it is built ahead
        bool builtAhead;  // what is built ahead is used
    };
    // A win builds the next level ahead, a loss builds the same one again. The cases that press
    // the other button must drop that build and load the level they asked for.
    const Case cases[] = {
        {"no end raised", End::None, false, false, false},
        {"won, then Next", End::Completed, false, false, true},
        {"lost, then Retry", End::Failed, true, false, true},
        {"won, then Retry", End::Completed, true, false, false},
        {"lost, then Next", End::Failed, false, false, false},
        {"won, template reloaded", End::Completed, false, true, false},
    };
    std::map<std::string, std::vector<std::string>> plain;  // the wakes of a level built whole at its load
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case starts the frame count at 0, so the recorded wakes can be
        // compared between cases.
        tb::Engine own;
        auto* levelManager = AheadLevels::StartedIn(own);
        const size_t objectsBefore = own.ObjectCount();
        // Raised straight on the channel: the level manager listens there, so no game state
        // manager is needed.
        if (c.end == End::Completed) GameStateEvents::OnLevelCompleted.Raise();
        if (c.end == End::Failed) GameStateEvents::OnLevelFailed.Raise();
        own.Step(0.1f);
        if (c.end != End::None) {
            ASSERT_TRUE(levelManager->BuildingAhead().has_value());
            // The value is an index in the list: 1 is Second, 0 is First.
            EXPECT_EQ(*levelManager->BuildingAhead(), c.end == End::Completed ? 1 : 0);
        }
        if (c.reload) {
            // Replaces the template with a root that has no children, so the child count further
            // down tells a level made from the new file from one built ahead from the old.
            std::ofstream(levels.root / "Levels/Second.json")
                << R"({"type": "Prefab", "root": {"name": "Second", "components": ["LevelPrefab", "LevelTestWaker"]}})";
            tb::ContentError error;
            ASSERT_TRUE(tb::Resources::ReloadTemplate("Levels/Second", error)) << error.Text();
        }
        // With the step in StartedIn and the one after the raise, this makes frame 5, the frame in
        // which the load below wakes the level.
        for (int i = 0; i < 3; ++i) own.Step(0.1f);
        std::vector<LevelPrefab*> found;
        own.FindAll(found);
        EXPECT_EQ(found.size(), 1u) << "what is built ahead is out of sight";
        // Forgets the wakes up to now. Had an object built ahead woken early, its entry would be
        // lost here and the count after the load would fall short.
        g_wakes.clear();
        // Read before the load, so it counts only frames in which building ahead took place.
        const uint64_t builtBefore = levelManager->BuildAheadFrames();
        if (c.retry)
            levelManager->ReLoadCurrentLevel();
        else
            levelManager->LoadNextLevel();
        // Two steps give the old level, and any build that was dropped, time to be destroyed
        // before objects are counted.
        own.Step(0.1f);
        own.Step(0.1f);
        EXPECT_EQ(levelManager->BuildingAhead(), std::nullopt);
        if (!c.reload) {
            EXPECT_EQ(builtBefore > 0, c.end != End::None);
        }
        const std::string expected = c.retry ? "First" : "Second";
        ASSERT_NE(levelManager->CurrentLevelObject(), nullptr);
        EXPECT_EQ(levelManager->CurrentLevelObject()->name, expected);
        EXPECT_TRUE(levelManager->CurrentLevelObject()->ActiveInHierarchy());
        EXPECT_EQ(own.FindFirstActive<LevelPrefab>(true)->GetName(), expected);
        EXPECT_EQ(own.Scenes().size(), 1u) << "the scene the level waited in is gone";
        if (c.reload) {
            EXPECT_EQ(levelManager->CurrentLevelObject()->GetTransform().ChildCount(), 0) << "the new tree";
            // The new tree is a single object, so the counts and wakes below do not apply to it.
            continue;
        }
        // One level of 81 objects has replaced another, so the total must be the same.
        EXPECT_EQ(own.ObjectCount(), objectsBefore) << "nothing is left of what was dropped";
        // Two entries, Awake and OnEnable, for each of the 81 objects: 162.
        ASSERT_EQ(g_wakes.size(), 2u * (1 + 40 * 2));
        EXPECT_EQ(g_wakes.front(), "5 Awake " + expected);
        // The first case that ends on a level sets its wakes as the reference and the later ones
        // must match. For Second that is the case with no end raised; for First it is the retry
        // after a loss, which the retry after a win is then compared with.
        if (!plain.count(expected))
            plain[expected] = g_wakes;
        else
            EXPECT_EQ(g_wakes, plain[expected]);
    }
    // Both levels were reached, so neither comparison was left out.
    EXPECT_EQ(plain.size(), 2u);
    ClearTemplateChannels();
}

// The manager, or the whole engine, may go while a level is half built ahead.
TEST_F(LevelManagerTest, WhatIsBuiltAheadGoesWithTheManagerOrTheEngine) {
    tb::TypeRegistry::Instance().Component<Waker>("LevelTestWaker");
    AheadLevels levels;
    for (const bool wholeEngine : {false, true}) {
        tb::Engine own;
        auto* levelManager = AheadLevels::StartedIn(own);
        const size_t objectsBefore = own.ObjectCount();
        GameStateEvents::OnLevelCompleted.Raise();
        own.Step(0.1f);
        ASSERT_TRUE(levelManager->BuildingAhead().has_value());
        ASSERT_GT(own.ObjectCount(), objectsBefore) << "half built";
        // Leaves the scope with the build still going, so the engine's destructor has to clean it
        // up.
        if (wholeEngine) continue;
        own.Destroy(&levelManager->GetGameObject());
        own.Step(0.1f);
        // The count before covered the manager and the level in play. Less the manager, it allows
        // for no object of the unfinished build.
        EXPECT_EQ(own.ObjectCount(), objectsBefore - 1) << "only the level in play is left";
        EXPECT_EQ(own.Scenes().size(), 1u);
    }
    ClearTemplateChannels();
}

// A game state that the level manager's Save can look at.
struct FixedState : GameStateManager {
    // Left empty so that level loads do not change currentState, which the tests set by hand.
    void SubscribeToEvents() override {}
    void UnsubscribeToEvents() override {}
    bool IsCompleted() override { return false; }
    bool IsFailed() override { return false; }
};

TEST_F(LevelManagerTest, SavedNumbersResumeAtTheLevelInPlayOrTheOneAfterAWin) {
    MakeManager(2, false);
    FixedState* game = engine.CreateObject("state")->AddComponent<FixedState>();
    SaveData record;
    // Reset fills the record with the numbers of a new game and needs no loaded level.
    manager->Reset(record);
    EXPECT_EQ(std::make_pair(record.originalLevel, record.fakeLevel), std::make_pair(1, 1));

    manager->Init();
    manager->LoadNextLevel();
    manager->LoadNextLevel();  // level 3 of 3, shown 3
    struct Case {
        GameState state;
        int original, fake;
    };
    // While playing or after a loss, the level in play is saved, 3 and 3. After a win it is the
    // one that follows: past the end of the list that is the reset level 2, shown as 4.
    for (const Case& c :
         {Case{GameState::Playing, 3, 3}, Case{GameState::Failed, 3, 3}, Case{GameState::Completed, 2, 4}}) {
        game->currentState = c.state;
        manager->Save(record);
        EXPECT_EQ(std::make_pair(record.originalLevel, record.fakeLevel), std::make_pair(c.original, c.fake))
            << ToString(c.state);
    }

    // A new run from that record: level 2 of the list, shown as 4.
    manager->UnLoadCurrentLevel();
    engine.Step(0.1f);
    MakeManager(2, false);
    // Load comes before Init because Init loads the level that the numbers name at that moment.
    manager->Load(record);
    manager->Init();
    EXPECT_EQ(LoadedName(), "L2");
    EXPECT_EQ(shown.back(), 4);
}

TEST_F(LevelManagerTest, ASavedRandomDrawIsTheLevelPlayedNext) {
    tb::Random::InitState(11);
    MakeManager(1, true);
    FixedState* game = engine.CreateObject("state")->AddComponent<FixedState>();
    // Starts on the last level of the list, so the level after the win has to be drawn.
    manager->originalLevel = manager->fakeLevel = 3;
    manager->Init();
    game->currentState = GameState::Completed;
    SaveData record;
    // Saving after a win has to make the draw early, as the record needs the coming level. The
    // manager keeps that draw, so a second save and the next load both use it.
    manager->Save(record);
    manager->Save(record);  // the same draw again
    ASSERT_EQ(record.fakeLevel, 4);
    const int drawn = record.originalLevel;
    manager->LoadNextLevel();
    EXPECT_EQ(manager->originalLevel, drawn);
    EXPECT_EQ(manager->fakeLevel, 4);
}

TEST_F(LevelManagerTest, StoredNumbersThatNameNoLevelStartAtLevelOneWithOneWarning) {
    struct Case {
        int original, fake;
        bool warned;
        int startOriginal, startFake;
    };
    // The start values are 2 and 2 (set in the editor); zeros are a record from before levels were kept.
    for (const Case& c :
         {Case{0, 0, false, 2, 2}, Case{3, 7, false, 3, 7}, Case{1, 1, false, 1, 1}, Case{-1, 1, true, 1, 1},
          Case{0, 5, true, 1, 1}, Case{4, 4, true, 1, 1}, Case{2, 1, true, 1, 1}, Case{2, -5, true, 1, 1},
          Case{1, BaseLevelManager::MAX_SHOWN_LEVEL + 1, true, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.original) + "/" + std::to_string(c.fake));
        tb::LogCapture log;
        // A fresh manager for each case, so numbers set by the former record cannot carry over.
        // Init is never called, so no level is loaded.
        MakeManager(1, false);
        manager->originalLevel = manager->fakeLevel = 2;
        SaveData record;
        record.originalLevel = c.original;
        record.fakeLevel = c.fake;
        manager->Load(record);
        EXPECT_EQ(std::make_pair(manager->originalLevel, manager->fakeLevel),
                  std::make_pair(c.startOriginal, c.startFake));
        // Counts the warnings, so a record with two bad numbers must still give a single one.
        EXPECT_EQ(log.CountAt(tb::LogLevel::Warning), c.warned ? 1 : 0);
        if (c.warned) {
            EXPECT_TRUE(log.Contains(tb::LogLevel::Warning, "starting at level 1"));
        }
    }
}

}  // namespace
}  // namespace Template
