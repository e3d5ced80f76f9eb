// Crowd cost: 200 navigation agents crossing a 40 x 40 yard with 16 pillars (obstacles baked into the
// mesh), each walking to the mirror point of where it started, so they meet in the middle and avoid
// one another. One benchmark iteration is one frame (1/60 s) of Navigation::UpdateAgents; counter
// per_agent = frame time divided by the agents. The mesh build is timed separately.
//
//   build/release/bench/bench_nav
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/nav/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Transform.h"

namespace {

constexpr int AGENTS = 200;
constexpr float FRAME = 1.0f / 60;

tb::GameObject* Box(tb::Engine& engine, tb::Vec3 center, tb::Vec3 size, bool walkable) {
    tb::GameObject* o = engine.CreateObject("Box");
    o->GetTransform().SetPosition(center);
    o->AddComponent<tb::BoxCollider>()->size = size;
    o->AddComponent<tb::NavMeshSource>()->walkable = walkable;
    return o;
}

std::unique_ptr<tb::Engine> Yard() {
    auto engine = std::make_unique<tb::Engine>();
    engine->CreateScene("Bench");
    auto* surface = engine->CreateObject("Nav")->AddComponent<tb::NavMeshSurface>();
    surface->cellSize = 0.2f;
    surface->maxAgents = AGENTS;
    Box(*engine, tb::Vec3(0, -0.5f, 0), tb::Vec3(40, 1, 40), true);
    for (int i = 0; i < 16; ++i) {
        const int column = i % 4, row = i / 4;
        const float x = -12 + 8 * static_cast<float>(column), z = -12 + 8 * static_cast<float>(row);
        Box(*engine, tb::Vec3(x, 1, z), tb::Vec3(2, 2, 2), false);
    }
    return engine;
}

void BM_BuildNavMesh(benchmark::State& state) {
    auto engine = Yard();
    tb::Navigation& nav = engine->Service<tb::Navigation>();
    for (auto _ : state) benchmark::DoNotOptimize(nav.Build());
    state.counters["polygons"] = nav.PolygonCount();
}
BENCHMARK(BM_BuildNavMesh)->Unit(benchmark::kMillisecond);

void BM_CrowdFrame(benchmark::State& state) {
    auto engine = Yard();
    tb::Navigation& nav = engine->Service<tb::Navigation>();
    std::vector<tb::NavMeshAgent*> agents;
    for (int i = 0; i < AGENTS; ++i) {
        tb::GameObject* o = engine->CreateObject("Agent" + std::to_string(i));
        // A ring of radius 17 round the middle.
        const float a = 6.2831853f * static_cast<float>(i) / AGENTS;
        o->GetTransform().SetPosition(tb::Vec3(17 * std::cos(a), 0, 17 * std::sin(a)));
        agents.push_back(o->AddComponent<tb::NavMeshAgent>());
    }
    nav.EnsureBuilt();
    nav.UpdateAgents(FRAME);
    for (tb::NavMeshAgent* agent : agents) {
        const tb::Vec3 p = agent->GetTransform().Position();
        agent->SetDestination(tb::Vec3(-p.x, 0, -p.z));
    }
    int frames = 0;
    for (auto _ : state) {
        nav.UpdateAgents(FRAME);
        // Once they are all across (after about 12 s), send them back.
        if (++frames % 900 == 0) {
            state.PauseTiming();
            for (tb::NavMeshAgent* agent : agents) {
                const tb::Vec3 p = agent->GetTransform().Position();
                agent->SetDestination(tb::Vec3(-p.x, 0, -p.z));
            }
            state.ResumeTiming();
        }
    }
    state.counters["per_agent"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * AGENTS,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdFrame)->Unit(benchmark::kMicrosecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
