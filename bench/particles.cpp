// Particle simulation cost per live particle per frame at 1,000 / 10,000 / 100,000 live particles,
// with no births (a held burst) and in steady state (as many born as die each frame), through the
// engine's frame loop. Counters: per_particle = one frame's time divided by the live particles;
// allocs_per_frame counts global operator new calls per frame once the systems are running (the
// goal is 0).
//
//   build/release/bench/bench_particles
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleWorld.h"
#include "platform/scene/EngineApi.h"

#include "CountingAllocator.h"

namespace {

constexpr float DT = 1.0f / 60;

// `live` particles in ten systems, either all born at once and kept (steady = false) or born at a
// rate that matches their one-second lives (steady = true).
void Run(benchmark::State& state, bool steady) {
    const int live = static_cast<int>(state.range(0));
    tb::Engine engine;
    constexpr int SYSTEMS = 10;
    for (int i = 0; i < SYSTEMS; ++i) {
        tb::GameObject* o = engine.CreateObject("Effect", nullptr, false);
        auto* ps = o->AddComponent<tb::ParticleSystem>();
        ps->maxParticles = live / SYSTEMS + 64;
        ps->coneAngle = 180;
        ps->shapeRadius = 0.5f;
        ps->startSpeed = {1, 3};
        ps->gravityModifier = 0.5f;
        ps->colorOverLifetime = {{1, 1, 1, 1}, {1, 0.6f, 0.2f, 0.8f}, {1, 0.3f, 0.1f, 0}};
        ps->sizeOverLifetime = {1, 0.7f, 0.1f};
        ps->simulationSpace = i % 2 ? tb::ParticleSpace::Local : tb::ParticleSpace::World;
        if (steady) {
            ps->looping = true;
            ps->rateOverTime = static_cast<float>(live) / static_cast<float>(SYSTEMS);
            ps->startLifetime = {1, 1};
        } else {
            ps->bursts = {{0, live / SYSTEMS}};
            ps->startLifetime = {1e9f, 1e9f};
        }
        o->SetActive(true);
    }
    for (int i = 0; i < 120; ++i) engine.Step(DT);  // filled up, lives turning over
    const int particles = engine.Service<tb::ParticleWorld>().ParticleCount();
    const uint64_t allocationsBefore = g_allocations.load();
    int64_t frames = 0;
    for (auto _ : state) {
        engine.Step(DT);
        ++frames;
    }
    const uint64_t allocations = g_allocations.load() - allocationsBefore;
    state.counters["live"] = particles;
    state.counters["per_particle"] = benchmark::Counter(
        static_cast<double>(frames) * particles, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

void BM_ParticlesHeld(benchmark::State& state) {
    Run(state, false);
}
void BM_ParticlesSteady(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_ParticlesHeld)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_ParticlesSteady)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
