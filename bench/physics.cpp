// Dynamics world step cost: 1,000 box bodies dropped in a loose grid onto a floor, stepped at the
// fixed 0.02 s rate. Falling: the first 50 steps (bodies in the air and landing); Resting: steps once
// everything has piled up and settled (after 10 simulated seconds). Counter per_body = step time
// divided by the bodies.
//
//   build/release/bench/bench_physics
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/physics/Collider.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Transform.h"

namespace {

constexpr int BODIES = 1000;
constexpr float STEP = 0.02f;

std::unique_ptr<tb::Engine> DropBodies() {
    auto engine = std::make_unique<tb::Engine>();
    tb::GameObject* floor = engine->CreateObject("Floor");
    floor->GetTransform().SetPosition(tb::Vec3(0, -0.5f, 0));
    floor->AddComponent<tb::BoxCollider>()->size = tb::Vec3(60, 1, 60);
    for (int i = 0; i < BODIES; ++i) {
        tb::GameObject* o = engine->CreateObject("Body" + std::to_string(i));
        const int x = i % 10, z = (i / 10) % 10, y = i / 100;
        o->GetTransform().SetPosition(tb::Vec3(1.5f * static_cast<float>(x) - 7,
                                               1 + 1.5f * static_cast<float>(y),
                                               1.5f * static_cast<float>(z) - 7));
        o->GetTransform().SetEulerAngles(
            tb::Vec3(static_cast<float>(i % 7) * 10, static_cast<float>(i % 11) * 20, 0));
        o->AddComponent<tb::BoxCollider>();
        o->AddComponent<tb::Rigidbody>();
    }
    return engine;
}

void BM_FallingBodies(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = DropBodies();
        tb::DynamicsWorld& world = engine->Service<tb::DynamicsWorld>();
        world.Step(STEP);  // the first step builds every Bullet object
        state.ResumeTiming();
        for (int i = 0; i < 50; ++i) world.Step(STEP);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["per_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 50,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["per_body"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 50 * BODIES,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FallingBodies)->Unit(benchmark::kMillisecond);

void BM_RestingBodies(benchmark::State& state) {
    auto engine = DropBodies();
    tb::DynamicsWorld& world = engine->Service<tb::DynamicsWorld>();
    for (int i = 0; i < 500; ++i) world.Step(STEP);
    for (auto _ : state) world.Step(STEP);
    state.counters["per_step"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["per_body"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * BODIES,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RestingBodies)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
