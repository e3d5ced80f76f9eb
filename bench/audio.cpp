// What rendering the sound costs the headless runner: the bot plays level 5 (15 s of game time,
// music, every game sound) through the runner silent, and again with --audio-out rendering the mix
// through the OpenAL loopback device. The goal: the rendering run takes at most twice as long.
// Counter: game_seconds_per_second (how much faster than real time the run is).
//
//   build/release/bench/bench_audio
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "apps/toybelt/Options.h"
#include "apps/toybelt/Sim.h"

namespace {

constexpr double SECONDS = 16;

void Run(benchmark::State& state, bool render) {
    Toybelt::SimOptions options;
    options.content = TOYBELT_CONTENT_DIR;
    options.dataDir = (std::filesystem::temp_directory_path() / "toybelt_bench_audio").string();
    options.level = 5;
    options.bot = true;
    options.seconds = SECONDS;
    if (render)
        options.audioOut = (std::filesystem::temp_directory_path() / "toybelt_bench_audio.wav").string();
    for (auto _ : state) {
        std::ostringstream out, err;
        if (Toybelt::RunSim(options, out, err) != 0) state.SkipWithError(err.str().c_str());
    }
    state.counters["game_seconds_per_second"] =
        benchmark::Counter(SECONDS * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RunnerSilent(benchmark::State& state) {
    Run(state, false);
}
void BM_RunnerRenderingSound(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_RunnerSilent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunnerRenderingSound)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
