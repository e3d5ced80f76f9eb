// What a frame of the game costs: the game step on the busiest shipped level and on that level with
// 10 and 100 copies (10x, 100x its toys, slots and conveyors), heap allocations per idle frame (with
// and without toys in the slots, whose part boxes' lids are worked out every frame), the physics
// queries the game makes (the toy probe's overlap box, a tap ray), the bot's decision, allocations
// per frame and the cost of a level's first frame in bot play, start-up with 5, 50 and 500 level
// files (the engine's, and the runner's with and without --validate), and building one copy of a
// template (a pooled part box, a toy, the busiest level).
// Counters: per_step (seconds), components, allocs_per_frame, allocs_per_copy.
//
//   build/release/bench/bench_game [--benchmark_filter=Step]
// Goals: busiest step < 5 us; 100x < 1 ms; 0 allocations per frame in steady play; overlap box and
// tap ray < 3 us; start-up (engine and runner without --validate) at 500 level files < 30 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../apps/toybelt/Bot.h"
#include "../apps/toybelt/Replay.h"
#include "../apps/toybelt/Sim.h"
#include "game/PartBoxModule/BoxTrail.h"
#include "game/Registration/GameTypes.h"
#include "game/ToyModule/Toy.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Taps.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Transform.h"
#include "template/LevelModule/LevelManager.h"
#include "template/TimerModule/Timer.h"

#include "CountingAllocator.h"

namespace {

constexpr float DT = 1.0f / 60;
constexpr int BUSIEST_LEVEL = 5;  // twelve toys in four columns, five colours
constexpr int WARM_UP_FRAMES = 120;

struct Quiet {
    Quiet() {
        tb::SetLogSink([](tb::LogLevel, std::string_view) {});
    }
    ~Quiet() { tb::SetLogSink({}); }
};

// The Main scene with the busiest level, plus `copies - 1` more copies of that level side by side.
struct World {
    Quiet quiet;
    std::unique_ptr<tb::Engine> engine;
    size_t components = 0;

    explicit World(int copies, const std::filesystem::path& content = TOYBELT_CONTENT_DIR) {
        Toybelt::RegisterAllTypes();
        tb::Resources::ClearCache();
        tb::Resources::SetRoot(content);
        tb::Random::InitState(1);
        engine = std::make_unique<tb::Engine>();
        if (tb::LoadScene(*engine, "Scenes/Main") == 0) std::abort();
        auto* levels = engine->FindFirstActive<Template::BaseLevelManager>();
        if (!levels) std::abort();
        levels->originalLevel = BUSIEST_LEVEL;
        levels->fakeLevel = BUSIEST_LEVEL;
        engine->Step(DT);
        auto* prefabs = dynamic_cast<Template::PrefabLevelManager*>(levels);
        const tb::Prefab* level = prefabs ? prefabs->levelPrefabs.at(BUSIEST_LEVEL - 1) : nullptr;
        for (int i = 1; i < copies && level; ++i)
            tb::Instantiate(*level, tb::Vec3(12.0f * static_cast<float>(i), 0, 0), tb::QuatIdentity());
        for (int i = 0; i < WARM_UP_FRAMES; ++i) engine->Step(DT);
        engine->ForEachObject([&](tb::GameObject& o) {
            components += o.ComponentCount();
            return true;
        });
    }
    ~World() {
        engine.reset();
        tb::Resources::ClearCache();
    }
};

void BM_GameStep(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    for (auto _ : state) world.engine->Step(DT);
    state.counters["per_step"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["components"] = static_cast<double>(world.components);
}
BENCHMARK(BM_GameStep)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_AllocationsPerFrame(benchmark::State& state) {
    World world(1);
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = g_allocations.load(std::memory_order_relaxed);
        world.engine->Step(DT);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AllocationsPerFrame)->Unit(benchmark::kMicrosecond);

// Idle frames with toys in the slots: the conveyor is held (its period made endless) once two free
// toys have been sent to slots and have landed, so nothing moves, but every frame the part boxes'
// lids are worked out again against the slotted toys. Goal: 0 allocations per frame.
void BM_AllocationsPerFrameWithSlottedToys(benchmark::State& state) {
    World world(1);
    auto* trail = world.engine->FindFirstActive<Toybelt::BoxTrail>();
    Template::Timer* timer = trail ? trail->timer.Get() : nullptr;
    tb::Camera* camera = tb::Camera::Main();
    if (!timer || !camera) std::abort();
    timer->timerData.period = 1e9f;
    std::vector<Toybelt::Toy*> toys;
    world.engine->FindAll(toys);
    tb::Taps& taps = world.engine->Service<tb::Taps>();
    int sent = 0;
    for (Toybelt::Toy* toy : toys) {
        const tb::Collider* body = toy->GetGameObject().GetComponentInChildren<tb::Collider>();
        if (!body || sent == 2) continue;
        const tb::Vec3 at = camera->WorldToScreenPoint(body->Bounds().center);
        taps.TapNowAtScreen({at.x, at.y});
        for (int i = 0; i < 30; ++i) world.engine->Step(DT);
        if (!toy->IsInputEnabled()) ++sent;
    }
    for (int i = 0; i < 120; ++i) world.engine->Step(DT);  // the jumps land, the cues settle
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = g_allocations.load(std::memory_order_relaxed);
        world.engine->Step(DT);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["toys_slotted"] = sent;
}
BENCHMARK(BM_AllocationsPerFrameWithSlottedToys)->Unit(benchmark::kMicrosecond);

// The first free toy's way-out probe, as the toy checks it before a jump.
void BM_OverlapBox(benchmark::State& state) {
    World world(1);
    std::vector<Toybelt::Toy*> toys;
    world.engine->FindAll(toys);
    const tb::BoxCollider* probe = nullptr;
    for (Toybelt::Toy* t : toys)
        if ((probe = t->inputBlockCollider.Get())) break;
    if (!probe) std::abort();
    const tb::Transform& t = probe->GetTransform();
    tb::PhysicsWorld& physics = world.engine->Service<tb::PhysicsWorld>();
    for (auto _ : state) {
        auto found = physics.OverlapBox(t.Position(), probe->size * 0.5f, t.Rotation(), tb::LAYER_MASK_ALL,
                                        tb::QueryTriggers::UseGlobal);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_OverlapBox)->Unit(benchmark::kMicrosecond);

// A tap's ray from the main camera through a toy's centre.
void BM_TapRay(benchmark::State& state) {
    World world(1);
    std::vector<Toybelt::Toy*> toys;
    world.engine->FindAll(toys);
    tb::Camera* camera = tb::Camera::Main();
    if (toys.empty() || !camera) std::abort();
    const tb::Vec3 from = camera->GetTransform().Position();
    const tb::Vec3 to = toys.back()->GetTransform().Position();
    tb::PhysicsWorld& physics = world.engine->Service<tb::PhysicsWorld>();
    for (auto _ : state) {
        tb::RaycastHit hit;
        benchmark::DoNotOptimize(physics.Raycast(from, to - from, tb::RAY_DISTANCE_INFINITY, &hit,
                                                 tb::LAYER_MASK_ALL, tb::QueryTriggers::UseGlobal));
    }
}
BENCHMARK(BM_TapRay)->Unit(benchmark::kMicrosecond);

// One frame of bot play: its decision and the step, with 1 and 10 copies of the level.
void BM_BotStep(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    Toybelt::Bot bot;
    Toybelt::InputFeed feed(*world.engine, nullptr);
    for (auto _ : state) {
        bot.BeforeFrame(*world.engine, feed);
        world.engine->Step(DT);
    }
}
BENCHMARK(BM_BotStep)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// A tap on a screen point, as a finger's down and up (the UI ray and the hover, then the world's
// ray), and the pointer moving over the screen (the hover alone); functions of their own for
// valgrind --tool=callgrind --toggle-collect='*TapAtScreen*' (or '*HoverAtScreen*'). Goal: a tap
// under 20,000 instructions.
[[gnu::noipa]] bool TapAtScreen(tb::Taps& taps, tb::Vec2 point) {
    return taps.TapNowAtScreen(point);
}
[[gnu::noipa]] void HoverAtScreen(tb::Taps& taps, tb::Vec2 point) {
    taps.PointerMoveNow(point);
}

// Points: 0, the table's near edge where no toy stands (nothing takes it); 1, the top bar of the UI
// (the level badge: an element that takes no press).
tb::Vec2 TapPoint(int which) {
    const auto w = static_cast<float>(tb::Screen::Width()), h = static_cast<float>(tb::Screen::Height());
    return which == 0 ? tb::Vec2(w * 0.5f, h * 0.08f) : tb::Vec2(w * 0.5f, h * 0.95f);
}

void BM_Tap(benchmark::State& state) {
    World world(1);
    tb::Taps& taps = world.engine->Service<tb::Taps>();
    const tb::Vec2 point = TapPoint(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(TapAtScreen(taps, point));
}
BENCHMARK(BM_Tap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Hover(benchmark::State& state) {
    World world(1);
    tb::Taps& taps = world.engine->Service<tb::Taps>();
    const tb::Vec2 point = TapPoint(static_cast<int>(state.range(0)));
    for (auto _ : state) HoverAtScreen(taps, point);
    taps.PointerLeaveNow();
}
BENCHMARK(BM_Hover)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One frame of bot play: the bot's decision and the step. Four functions of their own, the same
// code, (not merged: noipa) so that a profiler tells the frames in which a level loads, the frame
// after (in which the new level's components start), and those in which the level to come is built
// ahead, from the others (valgrind --tool=callgrind --toggle-collect='*BotFrameSteady(*', then
// '*BotFrameLoading(*', '*BotFrameStarting(*' and '*BotFrameBuildingAhead(*'). The worker that reads
// the next level's file ahead runs inside whichever frame is being measured: add --separate-threads=yes
// and read the game thread's file (its name ends in -01) for the frames' own counts; per frame, with
// --dump-after on each of the four functions.
[[gnu::noipa]] void BotFrameSteady(Toybelt::Bot& bot, Toybelt::InputFeed& feed, tb::Engine& engine) {
    bot.BeforeFrame(engine, feed);
    engine.Step(DT);
}
[[gnu::noipa]] void BotFrameLoading(Toybelt::Bot& bot, Toybelt::InputFeed& feed, tb::Engine& engine) {
    bot.BeforeFrame(engine, feed);
    engine.Step(DT);
}
[[gnu::noipa]] void BotFrameStarting(Toybelt::Bot& bot, Toybelt::InputFeed& feed, tb::Engine& engine) {
    bot.BeforeFrame(engine, feed);
    engine.Step(DT);
}
[[gnu::noipa]] void BotFrameBuildingAhead(Toybelt::Bot& bot, Toybelt::InputFeed& feed, tb::Engine& engine) {
    bot.BeforeFrame(engine, feed);
    engine.Step(DT);
}

// What a frame of bot play does besides playing.
enum class FrameKind { Steady, Loading, BuildingAhead, Starting };

// The bot playing the busiest level and those after it (Retry after a loss, Next after a win), from
// the end of its second level on: the pools have been used by then.
struct BotPlay {
    World world{1};
    Template::BaseLevelManager* levels = nullptr;
    Template::PrefabLevelManager* prefabs = nullptr;
    Toybelt::Bot bot;
    Toybelt::InputFeed feed{*world.engine, nullptr};
    BotPlay() {
        levels = world.engine->FindFirstActive<Template::BaseLevelManager>();
        if (!levels) std::abort();
        prefabs = dynamic_cast<Template::PrefabLevelManager*>(levels);
        const int startSerial = levels->LoadSerial();
        for (int i = 0; i < 60 * 240 && levels->LoadSerial() < startSerial + 2; ++i) Warm();
        for (int i = 0; i < 120; ++i) Warm();
    }
    // A frame outside the measured ones.
    void Warm() {
        bot.BeforeFrame(*world.engine, feed);
        world.engine->Step(DT);
    }
    uint64_t BuildAheadFrames() const { return prefabs ? prefabs->BuildAheadFrames() : 0; }
    void Frame(FrameKind kind) {
        if (kind == FrameKind::Loading)
            BotFrameLoading(bot, feed, *world.engine);
        else if (kind == FrameKind::BuildingAhead)
            BotFrameBuildingAhead(bot, feed, *world.engine);
        else if (kind == FrameKind::Starting)
            BotFrameStarting(bot, feed, *world.engine);
        else
            BotFrameSteady(bot, feed, *world.engine);
    }
};

// Frames of bot play, of four kinds: loading (a level is loaded: the old one goes, the new one is
// put in the scene and wakes), starting (the frame after: the new level's components start),
// building ahead (part of the level to come is built, unawake, while the end of a level is shown)
// and steady (the others). Counters: allocs_per_frame (steady and starting frames: the goal is 0),
// allocs_per_load_frame and allocs_per_build_frame, loads, build_frames (per load),
// first_frame_ratio, start_frame_ratio and build_frame_ratio: the mean time of a loading (starting,
// building) frame over that of a steady one, and worst_load_ratio, the slowest loading or building
// frame over the steady mean (the goal for them is 3 at most). Runs are deterministic: a first pass finds
// each frame's kind, and the measured pass calls the function of that kind, so that callgrind's counts of the
// three give the mean ratios in instructions. The steady frames set g_trace (CountingAllocator.h) to show
// where they allocate.
void BM_BotPlayFrames(benchmark::State& state) {
    constexpr int FRAMES = 60 * 90;
    std::vector<FrameKind> kinds(FRAMES, FrameKind::Steady);
    {
        BotPlay dry;
        for (int i = 0; i < FRAMES; ++i) {
            const int serial = dry.levels->LoadSerial();
            const uint64_t built = dry.BuildAheadFrames();
            dry.Warm();
            if (dry.levels->LoadSerial() != serial)
                kinds[static_cast<size_t>(i)] = FrameKind::Loading;
            else if (i > 0 && kinds[static_cast<size_t>(i) - 1] == FrameKind::Loading)
                kinds[static_cast<size_t>(i)] = FrameKind::Starting;
            else if (dry.BuildAheadFrames() != built)
                kinds[static_cast<size_t>(i)] = FrameKind::BuildingAhead;
        }
    }
    struct Sum {
        uint64_t allocs = 0;
        double frames = 0, seconds = 0, slowest = 0;
    };
    Sum sums[4];
    for (auto _ : state) {
        state.PauseTiming();
        BotPlay play;
        state.ResumeTiming();
        for (int i = 0; i < FRAMES; ++i) {
            const FrameKind kind = kinds[static_cast<size_t>(i)];
            const uint64_t before = g_allocations.load(std::memory_order_relaxed);
            const auto start = std::chrono::steady_clock::now();
            g_trace = kind == FrameKind::Steady || kind == FrameKind::Starting;
            play.Frame(kind);
            g_trace = false;
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            Sum& sum = sums[static_cast<int>(kind)];
            sum.allocs += g_allocations.load(std::memory_order_relaxed) - before;
            sum.seconds += seconds;
            sum.slowest = std::max(sum.slowest, seconds);
            ++sum.frames;
        }
    }
    const Sum& steady = sums[static_cast<int>(FrameKind::Steady)];
    const Sum& load = sums[static_cast<int>(FrameKind::Loading)];
    const Sum& build = sums[static_cast<int>(FrameKind::BuildingAhead)];
    const Sum& start = sums[static_cast<int>(FrameKind::Starting)];
    auto per = [](double a, double b) { return b > 0 ? a / b : 0; };
    const double steadyMean = per(steady.seconds, steady.frames);
    state.counters["allocs_per_frame"] =
        per(static_cast<double>(steady.allocs + start.allocs), steady.frames + start.frames);
    state.counters["allocs_per_load_frame"] = per(static_cast<double>(load.allocs), load.frames);
    state.counters["allocs_per_build_frame"] = per(static_cast<double>(build.allocs), build.frames);
    state.counters["loads"] = load.frames / static_cast<double>(state.iterations());
    state.counters["build_frames"] = per(build.frames, load.frames);
    state.counters["first_frame_ratio"] = per(per(load.seconds, load.frames), steadyMean);
    state.counters["start_frame_ratio"] = per(per(start.seconds, start.frames), steadyMean);
    state.counters["build_frame_ratio"] = per(per(build.seconds, build.frames), steadyMean);
    state.counters["worst_load_ratio"] = per(std::max(load.slowest, build.slowest), steadyMean);
}
BENCHMARK(BM_BotPlayFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

// One copy of a template as a root of the active scene; a function of its own so that profilers can
// count what a copy costs (valgrind --tool=callgrind --toggle-collect='*CopyOfTemplate*').
[[gnu::noinline]] tb::GameObject* CopyOfTemplate(const tb::Prefab& prefab) {
    return tb::Instantiate(prefab, nullptr);
}

// Building one copy of a template and destroying it again (the destroy is swept by a step of an
// otherwise empty engine, outside the timing). A first copy, not timed, makes the services the
// template's components use.
void InstantiateTemplate(benchmark::State& state, const char* path) {
    Quiet quiet;
    Toybelt::RegisterAllTypes();
    tb::Resources::ClearCache();
    tb::Resources::SetRoot(TOYBELT_CONTENT_DIR);
    const tb::Prefab* prefab = tb::Resources::Load<tb::Prefab>(path);
    if (!prefab) std::abort();
    tb::Engine engine;
    engine.Destroy(tb::Instantiate(*prefab, nullptr));
    engine.Step(DT);
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = g_allocations.load(std::memory_order_relaxed);
        tb::GameObject* copy = CopyOfTemplate(*prefab);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        state.PauseTiming();
        engine.Destroy(copy);
        engine.Step(DT);
        state.ResumeTiming();
    }
    state.counters["allocs_per_copy"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(prefab->ObjectCount());
    tb::Resources::ClearCache();
}

// As a pool fills: the conveyor's part box.
void BM_InstantiatePartBox(benchmark::State& state) {
    InstantiateTemplate(state, "Templates/Conveyor/PartBox");
}
BENCHMARK(BM_InstantiatePartBox)->Unit(benchmark::kMicrosecond);

// A toy in another colour than its base template's (overrides over nested templates).
void BM_InstantiateToy(benchmark::State& state) {
    InstantiateTemplate(state, "Templates/Toys/Toy_Blue");
}
BENCHMARK(BM_InstantiateToy)->Unit(benchmark::kMicrosecond);

// The busiest level, as the level manager builds it.
void BM_InstantiateLevel(benchmark::State& state) {
    InstantiateTemplate(state, "Levels/Level5");
}
BENCHMARK(BM_InstantiateLevel)->Unit(benchmark::kMicrosecond);

// A content folder with `count` level files listed in the Main scene (copies of the shipped ones).
std::filesystem::path ContentWithLevels(int count) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("toybelt-bench-levels-" + std::to_string(count));
    if (fs::exists(root / "Scenes/Main.json")) return root;
    fs::remove_all(root);
    fs::copy(TOYBELT_CONTENT_DIR, root, fs::copy_options::recursive);
    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    std::vector<std::string> shipped;
    for (int i = 1; i <= 5; ++i)
        shipped.push_back(read(root / "Levels" / ("Level" + std::to_string(i) + ".json")));
    std::string list;
    for (int i = 1; i <= count; ++i) {
        std::string text = shipped[static_cast<size_t>((i - 1) % 5)];
        text = std::regex_replace(text, std::regex(R"("index": *[0-9]+)"),
                                  "\"index\": " + std::to_string(i - 1));
        text = std::regex_replace(text, std::regex(R"("name": "Level[0-9]+")"),
                                  "\"name\": \"Level" + std::to_string(i) + "\"");
        std::ofstream(root / "Levels" / ("Level" + std::to_string(i) + ".json")) << text;
        list += (i > 1 ? ", " : "") + std::string("\"Levels/Level") + std::to_string(i) + "\"";
    }
    std::string main = read(root / "Scenes/Main.json");
    main = std::regex_replace(main, std::regex(R"("levelPrefabs": *\[[^\]]*\])"),
                              "\"levelPrefabs\": [" + list + "]");
    std::ofstream(root / "Scenes/Main.json") << main;
    return root;
}

// From nothing cached to the end of the first frame: the Main scene and the first level.
void BM_StartUp(benchmark::State& state) {
    Quiet quiet;
    const std::filesystem::path content = ContentWithLevels(static_cast<int>(state.range(0)));
    Toybelt::RegisterAllTypes();
    for (auto _ : state) {
        tb::Resources::ClearCache();
        tb::Resources::SetRoot(content);
        tb::Engine engine;
        if (tb::LoadScene(engine, "Scenes/Main") == 0) std::abort();
        engine.Step(DT);
    }
    tb::Resources::ClearCache();
}
BENCHMARK(BM_StartUp)->Arg(5)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// The runner's start to the end of its first frame (`toybelt sim`): the content check, the Main
// scene and the first level; second argument 1: with --validate (every level file checked too).
void BM_RunnerStartUp(benchmark::State& state) {
    const std::filesystem::path content = ContentWithLevels(static_cast<int>(state.range(0)));
    Toybelt::RunOptions options;
    options.content = content.string();
    options.dataDir = (std::filesystem::temp_directory_path() / "toybelt-bench-runner-data").string();
    options.validate = state.range(1) != 0;
    std::ostringstream out, err;
    for (auto _ : state) {
        tb::Resources::ClearCache();
        Toybelt::GameSession session(out, err);
        if (session.Start(options, "") != 0) std::abort();
        session.Engine().Step(DT);
        err.str("");
    }
    tb::Resources::ClearCache();
}
BENCHMARK(BM_RunnerStartUp)
    ->ArgsProduct({{5, 50, 500}, {0, 1}})
    ->ArgNames({"levels", "validate"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
