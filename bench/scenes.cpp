// Scene loading: what one frame of an additive load costs at the scene manager's budget, against
// loading the same scene in one go. Run: build/release/bench/bench_scenes
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "game/Registration/GameTypes.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"

namespace {

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    tb::SetLogSink([](tb::LogLevel, std::string_view) {});
    Toybelt::RegisterAllTypes();
    tb::Resources::SetRoot(TOYBELT_CONTENT_DIR);
}

// Whole scene in one frame (the synchronous load).
void BM_LoadSceneAtOnce(benchmark::State& state) {
    Setup();
    for (auto _ : state) {
        tb::Engine engine;
        benchmark::DoNotOptimize(tb::LoadScene(engine, "Scenes/Main"));
    }
}
BENCHMARK(BM_LoadSceneAtOnce)->Unit(benchmark::kMillisecond);

// The additive load of the same scene: the reported time is the longest frame of the load, and
// "frames" how many frames it took, at the budget given as the argument.
void BM_LongestFrameOfAnAsyncLoad(benchmark::State& state) {
    Setup();
    double longest = 0, frames = 0;
    for (auto _ : state) {
        tb::Engine engine;
        auto& manager = engine.Service<tb::SceneManager>();
        manager.workPerFrame = static_cast<size_t>(state.range(0));
        auto op = manager.LoadSceneAsync("Main");
        double worst = 0;
        int n = 0;
        while (!op->isDone) {
            const auto start = std::chrono::steady_clock::now();
            engine.Step(1.0f / 60);
            worst = std::max(worst,
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            ++n;
        }
        state.SetIterationTime(worst);
        longest = std::max(longest, worst);
        frames = n;
    }
    state.counters["frames"] = frames;
    state.counters["longest_ms"] = longest * 1e3;
}
BENCHMARK(BM_LongestFrameOfAnAsyncLoad)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
