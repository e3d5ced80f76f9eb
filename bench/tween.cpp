// Tween update cost per active tween, ours against a flat array of the same tweens and against tweeny, at
// 1,000 / 10,000 / 100,000 tweens of one float and of three floats, plus the cost and heap allocations of
// starting a tween in steady state. Counters: per_tween = time of one frame's update divided by the tweens
// updated; allocs_per_start counts global operator new calls per started tween.
//
//   build/release/bench/bench_tween [--benchmark_filter=Float]
//
// Read ratios within one binary, over several runs: where the linker happens to place these loops
// moves a loop's time by as much as 20% with its code unchanged (the flat loops included). For a
// figure that placement cannot move, count instructions per update with valgrind's callgrind.
// tweeny's headers use fixed-width ints without including <cstdint>, so it comes first.
#include <cstdint>

#include <tweeny/tweeny.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/scene/EngineApi.h"
#include "platform/tween/Ease.h"
#include "platform/tween/SmallFunction.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

#include "CountingAllocator.h"

namespace {

constexpr float DT = 1.0f / 60;
constexpr int32_t DT_MS = 16;
constexpr float LONG_SECONDS = 1e6f;  // no tween ends while measured
constexpr uint16_t LONG_MS =
    60'000;  // tweeny keeps durations in 16 bits; past its end it keeps rendering the end

void PerTween(benchmark::State& state, int64_t n) {
    state.counters["per_tween"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A tweeny float tween from `from` to 1 over LONG_MS, quadratic-out.
tweeny::tween<float> TweenyFloat(float from) {
    return tweeny::from(from).to(1.0f).during(LONG_MS).via(tweeny::easing::quadraticOut);
}

void BM_ToybeltFloat(benchmark::State& state) {
    const int64_t n = state.range(0);
    tb::Engine engine;
    tb::TweenManager::Of(engine).Reserve(static_cast<size_t>(n));
    std::vector<float> values(static_cast<size_t>(n));
    for (float& v : values)
        tb::Tween::To([p = &v] { return *p; }, [p = &v](float x) { *p = x; }, 1.0f, LONG_SECONDS);
    for (auto _ : state) {
        engine.Step(DT);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    PerTween(state, n);
}

void BM_TweenyFloat(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::vector<tweeny::tween<float>> tweens(static_cast<size_t>(n), TweenyFloat(0.0f));
    std::vector<float> values(static_cast<size_t>(n));
    for (auto _ : state) {
        for (size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(DT_MS);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    PerTween(state, n);
}

void BM_ToybeltVec3(benchmark::State& state) {
    const int64_t n = state.range(0);
    tb::Engine engine;
    tb::TweenManager::Of(engine).Reserve(static_cast<size_t>(n));
    std::vector<tb::Vec3> values(static_cast<size_t>(n));
    for (tb::Vec3& v : values)
        tb::Tween::To([p = &v] { return *p; }, [p = &v](tb::Vec3 x) { *p = x; }, tb::Vec3{1, 2, 3},
                      LONG_SECONDS);
    for (auto _ : state) {
        engine.Step(DT);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    PerTween(state, n);
}

void BM_TweenyVec3(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::vector<tweeny::tween<float, float, float>> tweens;
    tweens.reserve(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        tweens.push_back(tweeny::from(0.0f, 0.0f, 0.0f)
                             .to(1.0f, 2.0f, 3.0f)
                             .during(LONG_MS)
                             .via(tweeny::easing::quadraticOut));
    std::vector<tb::Vec3> values(static_cast<size_t>(n));
    for (auto _ : state) {
        for (size_t i = 0; i < tweens.size(); ++i) {
            const auto& v = tweens[i].step(DT_MS);
            values[i] = {v[0], v[1], v[2]};
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    PerTween(state, n);
}

// Transform moves for scale: each step looks the transform up by handle and writes a world position.
void BM_ToybeltMoveTransform(benchmark::State& state) {
    const int64_t n = state.range(0);
    tb::Engine engine;
    tb::TweenManager::Of(engine).Reserve(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        tb::Tween::Move(engine.CreateObject("mover")->GetTransform(), {1, 2, 3}, LONG_SECONDS);
    for (auto _ : state) engine.Step(DT);
    PerTween(state, n);
}

// Steady-state start: a move with ease, delay, id and a completion closure; the pool is recycled
// every BATCH starts, as a game recycles finished tweens.
void BM_ToybeltStart(benchmark::State& state) {
    constexpr int BATCH = 4096;
    tb::Engine engine;
    tb::TweenManager::Of(engine).Reserve(BATCH);
    tb::Transform& t = engine.CreateObject("mover")->GetTransform();
    int done = 0;
    auto start = [&] {
        tb::Tween::Move(t, {1, 2, 3}, 0.5f)
            .SetEase(tb::Ease::OutBack)
            .SetDelay(0.1f)
            .SetId(7)
            .OnComplete([&done, ref = tb::Ref<tb::Transform>(&t)] { done += ref ? 1 : 0; });
    };
    for (int i = 0; i < BATCH; ++i) start();  // warm-up: every slot used once
    tb::Tween::KillAll();
    uint64_t starts = 0;
    const uint64_t before = g_allocations.load();
    for (auto _ : state) {
        start();
        if (++starts % BATCH == 0) tb::Tween::KillAll();
    }
    const uint64_t allocations = g_allocations.load() - before;
    state.counters["allocs_per_start"] = static_cast<double>(allocations) / static_cast<double>(starts);
    benchmark::DoNotOptimize(done);
}

void BM_TweenyStart(benchmark::State& state) {
    constexpr size_t BATCH = 4096;
    std::vector<tweeny::tween<float>> tweens(BATCH);
    size_t next = 0;
    uint64_t starts = 0;
    const uint64_t before = g_allocations.load();
    for (auto _ : state) {
        tweens[next] = tweeny::from(0.0f).to(1.0f).during(500).via(tweeny::easing::backOut);
        next = (next + 1) % BATCH;
        ++starts;
    }
    const uint64_t allocations = g_allocations.load() - before;
    state.counters["allocs_per_start"] = static_cast<double>(allocations) / static_cast<double>(starts);
}

// Churn: every frame 3% of the tweens end early and a new tween takes each one's place, then the
// frame updates all of them. Compare per_tween with BM_ToybeltFloat (steady, no churn).
constexpr double CHURN_SHARE = 0.03;

void BM_ToybeltChurn(benchmark::State& state) {
    const int64_t n = state.range(0);
    tb::Engine engine;
    tb::TweenManager::Of(engine).Reserve(static_cast<size_t>(n));
    std::vector<float> values(static_cast<size_t>(n));
    std::vector<tb::TweenHandle> handles;
    handles.reserve(static_cast<size_t>(n));
    auto start = [&](size_t i) {
        float* p = &values[i];
        return tb::Tween::To([p] { return *p; }, [p](float x) { *p = x; }, 1.0f, LONG_SECONDS);
    };
    for (size_t i = 0; i < values.size(); ++i) handles.push_back(start(i));
    const auto perFrame = static_cast<size_t>(static_cast<double>(n) * CHURN_SHARE);
    size_t next = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < perFrame; ++k) {
            handles[next].Kill();
            handles[next] = start(next);
            next = (next + 1) % handles.size();
        }
        engine.Step(DT);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    PerTween(state, n);
}

void BM_TweenyChurn(benchmark::State& state) {
    const int64_t n = state.range(0);
    std::vector<tweeny::tween<float>> tweens(static_cast<size_t>(n), TweenyFloat(0.0f));
    std::vector<float> values(static_cast<size_t>(n));
    const auto perFrame = static_cast<size_t>(static_cast<double>(n) * CHURN_SHARE);
    size_t next = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < perFrame; ++k) {
            tweens[next] = TweenyFloat(values[next]);
            next = (next + 1) % tweens.size();
        }
        for (size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(DT_MS);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    PerTween(state, n);
}

// The least a tween update can be: a flat array of the same tweens (elapsed and duration in double
// as the manager keeps them, the default ease, the value mixed and handed to a setter closure of the
// same wrapper), advanced in one loop that checks only for the end. BM_ToybeltFloat and BM_ToybeltVec3
// are measured against these: the goal is 1.1 times at most.
template <class V>
struct FlatTween {
    double elapsed = 0;
    double duration = LONG_SECONDS;
    float invDuration = 1.0f / LONG_SECONDS;
    tb::Ease ease = tb::DEFAULT_EASE;
    V from{}, to{};
    tb::SmallFunction<void(V)> setter;
};

template <class V>
void FlatUpdate(benchmark::State& state, V to) {
    const int64_t n = state.range(0);
    std::vector<V> values(static_cast<size_t>(n));
    std::vector<FlatTween<V>> tweens(static_cast<size_t>(n));
    for (size_t i = 0; i < tweens.size(); ++i) {
        tweens[i].to = to;
        tweens[i].setter = [p = &values[i]](V x) { *p = x; };
    }
    const double dt = DT;
    for (auto _ : state) {
        for (FlatTween<V>& t : tweens) {
            const double at = t.elapsed + dt;
            if (at >= t.duration) continue;  // an end would be handled here
            t.elapsed = at;
            const float u = tb::EaseCurve(t.ease, static_cast<float>(at) * t.invDuration);
            t.setter.CallUnchecked(t.from + (t.to - t.from) * u);
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    PerTween(state, n);
}

void BM_FlatFloat(benchmark::State& state) {
    FlatUpdate<float>(state, 1.0f);
}
void BM_FlatVec3(benchmark::State& state) {
    FlatUpdate<tb::Vec3>(state, tb::Vec3{1, 2, 3});
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1'000)->Arg(10'000)->Arg(100'000);
}

BENCHMARK(BM_ToybeltFloat)->Apply(Sizes);
BENCHMARK(BM_FlatFloat)->Apply(Sizes);
BENCHMARK(BM_TweenyFloat)->Apply(Sizes);
BENCHMARK(BM_ToybeltVec3)->Apply(Sizes);
BENCHMARK(BM_FlatVec3)->Apply(Sizes);
BENCHMARK(BM_TweenyVec3)->Apply(Sizes);
BENCHMARK(BM_ToybeltMoveTransform)->Arg(1'000)->Arg(10'000);
BENCHMARK(BM_ToybeltChurn)->Arg(100'000);
BENCHMARK(BM_TweenyChurn)->Arg(100'000);
BENCHMARK(BM_ToybeltStart);
BENCHMARK(BM_TweenyStart);

}  // namespace

BENCHMARK_MAIN();
