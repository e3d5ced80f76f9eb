// Frame time of the busiest shipped level (the last: sixteen toys) at 720x1280, as the player sees it
// once it has opened (the in-game panel, the play view), drawn offscreen by the game's renderer on
// whatever GL the machine has (for the figures: Mesa llvmpipe with LP_NUM_THREADS=2). Three parts,
// measured apart: the game step (one fixed 1/60 s step), the draw (gathering the scene and issuing
// every GL call) and the present (finishing the frame: the GPU or llvmpipe work, the multisample
// resolve), both multisampled as the window is (not at all on a software rasteriser). Counters: draw calls,
// mesh instances and triangles per frame, and the triangles drawn into the shadow maps (none while
// every shadow caster stands still: the renderer keeps their map); the whole frame also gives the process's
// CPU time per frame (the rasteriser's threads included), steadier than the wall clock on a busy machine.
//   LP_NUM_THREADS=2 ./build/release/bench/bench_frame
// TOYBELT_BENCH_LEVEL=N measures level N instead; TOYBELT_BENCH_SHOT=FILE.png writes the measured
// frame, to see what is measured. BM_FramePlaying measures whole frames while the runner's bot plays
// the level (toys jumping, boxes flying, packages sliding: frames in which shadow casters move), with
// the slowest frame and the share of frames that drew any shadow casters (the moving ones over the kept
// map, or all of them when the kept map is made again).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "../apps/toybelt/Bot.h"
#include "../apps/toybelt/Replay.h"
#include "game/Registration/GameTypes.h"
#include "game/UI/CanvasController.h"
#include "platform/app/Application.h"
#include "platform/assets/ImageData.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/camera/Screen.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/window/Window.h"
#include "template/LevelModule/LevelManager.h"

namespace {

constexpr int WIDTH = 720, HEIGHT = 1280;
constexpr float DT = 1.0f / 60;
constexpr int SETTLE_FRAMES = 180;  // the camera's glide from the overview is over by then

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Game {
    std::unique_ptr<tb::Engine> engine;
    tb::OffscreenGl gl;
    tb::GlRenderer renderer;
    tb::DrawList list;
    bool ok = false;

    Game() {
        engine = MakeEngine();
        if (!engine) return;
        std::string error;
        ok = gl.Init(error) && renderer.Init(error);
        if (!ok) std::fprintf(stderr, "no GL: %s\n", error.c_str());
    }
    // The Main scene on the measured level, its camera settled on the play view; null when the
    // content does not load.
    static std::unique_ptr<tb::Engine> MakeEngine() {
        tb::SetLogSink([](tb::LogLevel, std::string_view) {});
        tb::Random::InitState(1);
        const auto data = std::filesystem::temp_directory_path() / "toybelt_bench_frame";
        std::filesystem::create_directories(data);
        tb::Application::SetPersistentDataPath(data);
        Toybelt::RegisterAllTypes();
        tb::Resources::SetRoot(TOYBELT_CONTENT_DIR);
        tb::Screen::SetSize(WIDTH, HEIGHT);
        auto engine = std::make_unique<tb::Engine>();
        if (tb::LoadScene(*engine, "Scenes/Main") == 0) return nullptr;
        auto* levels = engine->FindFirstActive<Template::BaseLevelManager>();
        if (!levels) return nullptr;
        int level = levels->GetLevelCount();
        if (const char* n = std::getenv("TOYBELT_BENCH_LEVEL"))
            level = std::clamp(std::atoi(n), 1, std::max(level, 1));
        levels->originalLevel = levels->fakeLevel = level;
        bool onGamePanel = false;
        for (int i = 0; i < SETTLE_FRAMES; ++i) {
            if (!onGamePanel && Toybelt::CanvasController::instance()) {
                Toybelt::CanvasController::instance()->ShowPanelNow(Toybelt::CanvasType::GamePanel);
                onGamePanel = true;
            }
            engine->Step(DT);
        }
        return engine;
    }
    // Multisampling as the window has it: none on a software rasteriser.
    int WindowSamples() const { return tb::SoftwareGl() ? 0 : 4; }
    static Game& Get() {
        static Game game;
        return game;
    }
    // The game when it can be drawn; otherwise the benchmark is skipped, saying why.
    static Game* Drawn(benchmark::State& state) {
        Game& game = Get();
        if (game.ok) return &game;
        state.SkipWithError("no GL context");
        return nullptr;
    }
};

// Gathering the scene alone (part of the draw).
void BM_Collect(benchmark::State& state) {
    Game& g = Game::Get();
    for (auto _ : state) tb::CollectDrawList(*g.engine, WIDTH, HEIGHT, g.list);
}
BENCHMARK(BM_Collect)->Unit(benchmark::kMillisecond);

void BM_Draw(benchmark::State& state) {
    Game* drawn = Game::Drawn(state);
    if (!drawn) return;
    Game& g = *drawn;
    const unsigned target = g.gl.Target(WIDTH, HEIGHT, g.WindowSamples());
    tb::FrameStats stats;
    for (auto _ : state) {
        tb::CollectDrawList(*g.engine, WIDTH, HEIGHT, g.list);
        stats = g.renderer.Draw(g.list, target);
        state.PauseTiming();
        g.gl.Finish();  // the frame's GL work is counted under present
        state.ResumeTiming();
    }
    if (const char* file = std::getenv("TOYBELT_BENCH_SHOT")) {
        std::string error;
        if (!tb::SavePng(file, g.gl.ReadPixels(), error))
            std::fprintf(stderr, "%s: %s\n", file, error.c_str());
    }
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["instances"] = static_cast<double>(stats.instances);
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["shadowTriangles"] = static_cast<double>(stats.shadowTriangles);
    state.counters["meshes"] = static_cast<double>(g.list.batches.size());
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMillisecond);

void BM_Present(benchmark::State& state) {
    Game* drawn = Game::Drawn(state);
    if (!drawn) return;
    Game& g = *drawn;
    const unsigned target = g.gl.Target(WIDTH, HEIGHT, g.WindowSamples());
    for (auto _ : state) {
        state.PauseTiming();
        tb::CollectDrawList(*g.engine, WIDTH, HEIGHT, g.list);
        g.renderer.Draw(g.list, target);
        state.ResumeTiming();
        g.gl.Finish();
    }
}
BENCHMARK(BM_Present)->Unit(benchmark::kMillisecond);

// The whole frame as the window runs it: one step, draw, finish; with 4x multisampling (as
// pictures are drawn, and the window on a GPU) and without (the window on a software rasteriser).
void BM_Frame(benchmark::State& state) {
    Game* drawn = Game::Drawn(state);
    if (!drawn) return;
    Game& g = *drawn;
    const unsigned target = g.gl.Target(WIDTH, HEIGHT, static_cast<int>(state.range(0)));
    const double cpu0 = ProcessCpuMs();
    double shadowTriangles = 0;
    for (auto _ : state) {
        g.engine->Step(DT);
        tb::CollectDrawList(*g.engine, WIDTH, HEIGHT, g.list);
        shadowTriangles += static_cast<double>(g.renderer.Draw(g.list, target).shadowTriangles);
        g.gl.Finish();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["processCpuMs"] = (ProcessCpuMs() - cpu0) / frames;
    state.counters["shadowTriangles"] = shadowTriangles / frames;
}
BENCHMARK(BM_Frame)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond);

// Last: thousands of steps move the game on by minutes, and the drawing is measured on the level
// as it opened.
void BM_GameStep(benchmark::State& state) {
    Game& g = Game::Get();
    for (auto _ : state) g.engine->Step(DT);
}
BENCHMARK(BM_GameStep)->Unit(benchmark::kMillisecond);

// Whole frames (no multisampling, as the window on a software rasteriser) of the level as the bot
// plays it from its start, on an engine of its own; a fixed number of frames so that runs compare.
void BM_FramePlaying(benchmark::State& state) {
    Game* drawn = Game::Drawn(state);
    if (!drawn) return;
    Game& g = *drawn;
    std::unique_ptr<tb::Engine> engine = Game::MakeEngine();
    if (!engine) {
        state.SkipWithError("the content does not load");
        return;
    }
    Toybelt::Bot bot;
    Toybelt::InputFeed feed(*engine, nullptr);
    const unsigned target = g.gl.Target(WIDTH, HEIGHT, 0);
    const double cpu0 = ProcessCpuMs();
    double slowest = 0, shadowDrawn = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bot.BeforeFrame(*engine, feed);
        engine->Step(DT);
        tb::CollectDrawList(*engine, WIDTH, HEIGHT, g.list);
        if (g.renderer.Draw(g.list, target).shadowTriangles > 0) ++shadowDrawn;
        g.gl.Finish();
        slowest = std::max(
            slowest,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["processCpuMs"] = (ProcessCpuMs() - cpu0) / frames;
    state.counters["slowestMs"] = slowest;
    state.counters["shadowDrawShare"] = shadowDrawn / frames;
    state.counters["taps"] = bot.TapCount();
}
BENCHMARK(BM_FramePlaying)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
