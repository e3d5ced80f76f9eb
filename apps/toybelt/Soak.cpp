#include "Soak.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Bot.h"
#include "Replay.h"
#include "game/Registration/GameTypes.h"
#include "game/ToyModule/ToyEvents.h"
#include "platform/app/Application.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/EngineApi.h"
#include "template/Events/Events.h"
#include "template/GameStateModule/GameStateManager.h"
#include "template/LevelModule/LevelManager.h"
#include "template/Pool/PoolManager.h"

namespace Toybelt {
namespace {

constexpr const char* MAIN_SCENE = "Scenes/Main";
// A level the bot has not decided in this many game seconds counts as undecided.
constexpr double UNDECIDED_AFTER = 240;

// The soak's own dice (PCG32), apart from the game's random stream so that the game plays as it would.
class Dice {
public:
    explicit Dice(uint64_t seed) : _state(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    uint32_t Next() {
        const uint64_t old = _state;
        _state = old * 6364136223846793005ULL + 1442695040888963407ULL;
        const auto shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<uint32_t>(old >> 59u);
        return (shifted >> rot) | (shifted << ((-rot) & 31u));
    }
    // True with probability 1 / n.
    bool OneIn(uint32_t n) { return Next() % n == 0; }
    int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }

private:
    uint64_t _state;
};

// An object and everything under it.
size_t TreeSize(const tb::Transform& t) {
    size_t n = 1;
    for (const tb::Transform* child : t.Children()) n += TreeSize(*child);
    return n;
}

// The objects waiting in pools, each with what hangs under it (a pooled part box keeps its lid and
// its icons): the engine counts them all.
size_t PooledCount() {
    size_t n = 0;
    if (Template::PoolManager* pools = Template::PoolManager::instance())
        for (const auto& pool : pools->poolingPatterns)
            if (pool)
                for (const tb::ObjectRef& ref : pool->ObjPool())
                    if (const tb::GameObject* o = ref.Get()) n += TreeSize(o->GetTransform());
    return n;
}

enum class Disruption { None, Reload, Next, Retry };

}  // namespace

bool Drifts(const std::vector<size_t>& series, std::string& why) {
    constexpr size_t W = DRIFT_WINDOW;
    const size_t n = series.size();
    if (n < 2 * W) return false;
    // The window that ends halfway through, against the latest one: a bounded count overlaps.
    const auto earlier = series.begin() + static_cast<std::ptrdiff_t>(n / 2 - W);
    const size_t earlierMax = *std::max_element(earlier, earlier + W);
    const size_t recentMin = *std::min_element(series.end() - W, series.end());
    if (recentMin <= earlierMax) return false;
    why = "keeps rising: every one of the last " + std::to_string(W) + " starts (from " +
          std::to_string(recentMin) + ") above every one of the " + std::to_string(W) +
          " around the middle of the run (at most " + std::to_string(earlierMax) + "), " + std::to_string(n) +
          " starts in all";
    return true;
}

int RunSoak(const SimOptions& options, std::ostream& out, std::ostream& err) {
    tb::SetLogSink([&err](tb::LogLevel level, std::string_view text) {
        if (level != tb::LogLevel::Message) err << tb::ToString(level) << ": " << text << "\n";
    });
    struct RestoreSink {
        ~RestoreSink() { tb::SetLogSink({}); }
    } restore;

    tb::Random::InitState(options.seed);
    if (!options.dataDir.empty()) tb::Application::SetPersistentDataPath(options.dataDir);
    RegisterAllTypes();
    tb::Resources::SetRoot(options.content);
    std::string report;
    if (!tb::Resources::ValidateAll(&report)) {
        err << report;
        return 1;
    }

    tb::Engine engine;
    if (tb::LoadScene(engine, MAIN_SCENE) == 0) {
        err << "soak: the scene \"" << MAIN_SCENE << "\" did not load\n";
        return 1;
    }
    if (options.level > 0)
        if (auto* levels = engine.FindFirstActive<Template::BaseLevelManager>()) {
            levels->originalLevel = std::min(options.level, std::max(1, levels->GetLevelCount()));
            levels->fakeLevel = levels->originalLevel;
        }

    // Outcome channels: the level is over when one is raised (after the outcome delay).
    int outcome = 0;  // 1 completed, -1 failed
    constexpr uintptr_t TOKEN = 0x50A4;
    Template::GameStateEvents::OnLevelCompleted.Subscribe(TOKEN, [&] { outcome = 1; });
    Template::GameStateEvents::OnLevelFailed.Subscribe(TOKEN, [&] { outcome = -1; });
    // Moments worth cutting into: a toy's jump and a delivery arm a disruption a few frames later.
    int armedIn = -1;
    Dice dice(options.seed ^ 0x5EEDULL);
    ToyEvents::OnToyCompleted.Subscribe(TOKEN, [&](Toy*) {
        if (armedIn < 0 && dice.OneIn(20)) armedIn = dice.Range(0, 40);
    });
    struct Unsubscribe {
        ~Unsubscribe() {
            Template::GameStateEvents::OnLevelCompleted.Unsubscribe(TOKEN);
            Template::GameStateEvents::OnLevelFailed.Unsubscribe(TOKEN);
            ToyEvents::OnToyCompleted.Unsubscribe(TOKEN);
        }
    } unsubscribe;

    const float dt = 1.0f / static_cast<float>(options.fps);
    SoakReport r;
    Bot bot;
    InputFeed feed(engine, nullptr);
    double levelStart = 0;
    int pauseFrames = -1;                            // frames until the resume of a pause under way
    std::map<int, std::vector<size_t>> startCounts;  // object count some frames into each play, by level
    int countIn = -1;                                // frames until the count of this play is taken
    int playing = -1;                                // the level index being played
    size_t peakLive = 0;                             // the most objects in play (not pooled) at once

    auto levels = [&] { return engine.FindFirstActive<Template::BaseLevelManager>(true); };
    auto beginLevel = [&] {
        levelStart = engine.GetTime().time;
        outcome = 0;
        armedIn = -1;
        countIn = 3;  // after the old level's destroy point and the new level's start
        bot = Bot();
        if (Template::BaseLevelManager* l = levels()) playing = l->CurrentLevelIndex();
    };
    auto replace = [&](Disruption d) {
        Template::BaseLevelManager* l = levels();
        if (!l) return;
        if (d == Disruption::Next)
            l->LoadNextLevel();
        else
            l->ReLoadCurrentLevel();
        beginLevel();
    };

    engine.Step(dt);
    beginLevel();
    while (r.levels < options.soakLevels) {
        if (pauseFrames < 0) bot.BeforeFrame(engine, feed);
        engine.Step(dt);
        const size_t pooled = PooledCount();
        r.peakObjects = std::max(r.peakObjects, engine.ObjectCount());
        r.peakPooled = std::max(r.peakPooled, pooled);
        peakLive = std::max(peakLive, engine.ObjectCount() - pooled);

        if (countIn >= 0 && --countIn < 0 && playing >= 0) {
            std::vector<size_t>& counts = startCounts[playing];
            // Objects waiting in pools are left out: pools grow in steps up to the most a level has
            // used at once, a rise that ends. What a leak leaves behind is live and counts.
            counts.push_back(engine.ObjectCount() - PooledCount());
            // A pool holds what the game once used at the same time, never more than it has had in
            // play: a pool past that takes in pieces that never came out of it, and grows for good.
            if (static_cast<size_t>(r.levels) >= 2 * DRIFT_WINDOW && r.peakPooled > peakLive) {
                r.failure = "objects waiting in pools (" + std::to_string(r.peakPooled) +
                            ") outnumber the most ever in play at once (" + std::to_string(peakLive) +
                            "): pools take in pieces that never came out of them";
                break;
            }
            std::string drift;
            if (Drifts(counts, drift)) {
                r.failure =
                    "object count at the start of level index " + std::to_string(playing) + " " + drift;
                break;
            }
        }

        // Pauses and resumes: the application goes to the background for a few frames.
        if (pauseFrames >= 0) {
            if (pauseFrames-- == 0) tb::Application::SetPaused(engine, false);
        } else if (dice.OneIn(900)) {
            tb::Application::SetPaused(engine, true);
            pauseFrames = dice.Range(1, 30);
        }

        if (outcome != 0) {
            (outcome > 0 ? r.completed : r.failed) += 1;
            ++r.levels;
            replace(outcome > 0 ? Disruption::Next : Disruption::Retry);
            continue;
        }
        // Cut in: after an armed moment, during the outcome delay, or at any moment.
        const auto* state = engine.FindFirstActive<Template::GameStateManager>();
        const bool decided = state && state->IsDecided();
        bool cut = false;
        if (armedIn >= 0 && armedIn-- == 0) cut = true;
        if (decided && dice.OneIn(300)) cut = true;
        if (dice.OneIn(6000)) cut = true;
        if (cut) {
            ++r.interrupted;
            ++r.levels;
            const int pick = dice.Range(0, 2);
            replace(pick == 0 ? Disruption::Reload : pick == 1 ? Disruption::Next : Disruption::Retry);
            continue;
        }
        if (engine.GetTime().time - levelStart > UNDECIDED_AFTER) {
            r.failure = "level index " + std::to_string(playing) + " undecided after " +
                        std::to_string(static_cast<int>(UNDECIDED_AFTER)) + " game seconds";
            break;
        }
    }
    if (pauseFrames >= 0) tb::Application::SetPaused(engine, false);
    engine.Quit();

    out << "{\"event\":\"Soak\",\"levels\":" << r.levels << ",\"completed\":" << r.completed
        << ",\"failed\":" << r.failed << ",\"interrupted\":" << r.interrupted
        << ",\"peakObjects\":" << r.peakObjects << ",\"peakPooled\":" << r.peakPooled
        << ",\"frames\":" << engine.GetTime().frameCount
        << ",\"passed\":" << (r.failure.empty() ? "true" : "false") << "}\n";
    out.flush();
    if (!r.failure.empty()) {
        err << "soak: " << r.failure << "\n";
        return 1;
    }
    return 0;
}

}  // namespace Toybelt
