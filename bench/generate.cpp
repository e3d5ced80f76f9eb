// What making a level costs: `toybelt level generate` of a 12-toy level on one core (the search by
// the rules model, then the game's own check, solver and difficulty measure), and the rules model's
// judgement of one candidate (its solver and 200 games of its random player).
//
//   build/release/bench/bench_generate
// Goal: a 12-toy level in under 10 s on one core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "../apps/toybelt/LevelModel.h"
#include "../apps/toybelt/LevelTools.h"

namespace {

namespace fs = std::filesystem;

void BM_GenerateTwelveToys(benchmark::State& state) {
    const fs::path out =
        fs::temp_directory_path() / ("toybelt-bench-generate-" + std::to_string(::getpid()) + ".json");
    uint64_t seed = 1;
    for (auto _ : state) {
        Toybelt::LevelToolOptions o;
        o.command = Toybelt::LevelToolOptions::Command::Generate;
        o.defaultContent = TOYBELT_CONTENT_DIR;
        o.difficulty = 5;
        o.toys = 12;
        o.seed = seed++;
        o.jobs = 1;
        o.out = out.string();
        std::ostringstream sink, err;
        if (Toybelt::RunLevelTool(o, sink, err) != 0) state.SkipWithError(err.str().c_str());
    }
    fs::remove(out);
}
BENCHMARK(BM_GenerateTwelveToys)->Unit(benchmark::kSecond)->Iterations(3);

void BM_ModelJudgesACandidate(benchmark::State& state) {
    // Twelve toys in three columns four deep, three colours, three slots; the boxes in tap order.
    Toybelt::LevelModel m;
    m.slots = 3;
    for (int i = 0; i < 12; ++i) {
        Toybelt::ModelToy t;
        t.color = i % 3;
        t.parts = 1 + i % 3;
        if (i >= 3) t.blockers.push_back(i - 3);
        m.toys.push_back(t);
        for (int p = 0; p < t.parts; ++p) m.conveyor.push_back(t.color);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Toybelt::SolveModel(m));
        benchmark::DoNotOptimize(Toybelt::PlayModelRandom(m, 200));
    }
}
BENCHMARK(BM_ModelJudgesACandidate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
