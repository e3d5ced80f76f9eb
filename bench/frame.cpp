// Frame time of the busiest shipped level (the last: twelve toys) at 720x1280, drawn offscreen by the
// game's renderer on whatever GL the machine has (for the figures: Mesa llvmpipe with
// LP_NUM_THREADS=2). Three parts, measured apart: the game step (one fixed 1/60 s step), the draw
// (gathering the scene and issuing every GL call) and the present (finishing the frame: the GPU or
// llvmpipe work, the multisample resolve). Counters: draw calls and mesh instances per frame.
//   LP_NUM_THREADS=2 ./build/release/bench/bench_frame
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "game/Registration/GameTypes.h"
#include "platform/app/Application.h"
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

struct Game {
    std::unique_ptr<tb::Engine> engine;
    tb::OffscreenGl gl;
    tb::GlRenderer renderer;
    tb::DrawList list;
    bool ok = false;

    Game() {
        tb::SetLogSink([](tb::LogLevel, std::string_view) {});
        tb::Random::InitState(1);
        const auto data = std::filesystem::temp_directory_path() / "toybelt_bench_frame";
        std::filesystem::create_directories(data);
        tb::Application::SetPersistentDataPath(data);
        Toybelt::RegisterAllTypes();
        tb::Resources::SetRoot(TOYBELT_CONTENT_DIR);
        tb::Screen::SetSize(WIDTH, HEIGHT);
        engine = std::make_unique<tb::Engine>();
        if (tb::LoadScene(*engine, "Scenes/Main") == 0) return;
        auto* levels = engine->FindFirstActive<Template::BaseLevelManager>();
        if (!levels) return;
        levels->originalLevel = levels->fakeLevel = levels->GetLevelCount();
        for (int i = 0; i < 60; ++i) engine->Step(DT);
        std::string error;
        ok = gl.Init(error) && renderer.Init(error);
        if (!ok) std::fprintf(stderr, "no GL: %s\n", error.c_str());
    }
    static Game& Get() {
        static Game game;
        return game;
    }
};

void BM_GameStep(benchmark::State& state) {
    Game& g = Game::Get();
    for (auto _ : state) g.engine->Step(DT);
}
BENCHMARK(BM_GameStep)->Unit(benchmark::kMillisecond);

void BM_Draw(benchmark::State& state) {
    Game& g = Game::Get();
    if (!g.ok) {
        state.SkipWithError("no GL context");
        return;
    }
    const unsigned target = g.gl.Target(WIDTH, HEIGHT);
    tb::FrameStats stats;
    for (auto _ : state) {
        tb::CollectDrawList(*g.engine, WIDTH, HEIGHT, g.list);
        stats = g.renderer.Draw(g.list, target);
        state.PauseTiming();
        g.gl.Finish();  // the frame's GL work is counted under present
        state.ResumeTiming();
    }
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["instances"] = static_cast<double>(stats.instances);
    state.counters["meshes"] = static_cast<double>(g.list.batches.size());
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMillisecond);

void BM_Present(benchmark::State& state) {
    Game& g = Game::Get();
    if (!g.ok) {
        state.SkipWithError("no GL context");
        return;
    }
    const unsigned target = g.gl.Target(WIDTH, HEIGHT);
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
// pictures are drawn) and without.
void BM_Frame(benchmark::State& state) {
    Game& g = Game::Get();
    if (!g.ok) {
        state.SkipWithError("no GL context");
        return;
    }
    const unsigned target = g.gl.Target(WIDTH, HEIGHT, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        g.engine->Step(DT);
        tb::CollectDrawList(*g.engine, WIDTH, HEIGHT, g.list);
        g.renderer.Draw(g.list, target);
        g.gl.Finish();
    }
}
BENCHMARK(BM_Frame)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
