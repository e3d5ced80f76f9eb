// Frame time of the busiest shipped level (the last: sixteen toys) at 720x1280, as the player sees it
// once it has opened (the in-game panel, the play view), drawn offscreen by the game's renderer on
// whatever GL the machine has (for the figures: Mesa llvmpipe with LP_NUM_THREADS=2). Three parts,
// measured apart: the game step (one fixed 1/60 s step), the draw (gathering the scene and issuing
// every GL call) and the present (finishing the frame: the GPU or llvmpipe work, the multisample
// resolve), both multisampled as the window is (not at all on a software rasteriser). Counters: draw calls,
// mesh instances and triangles per frame, and the triangles drawn into the shadow maps (none while
// every shadow caster stands still: the renderer keeps their map); the whole frame also gives the process's
// CPU time per frame (the rasteriser's threads included), steadier than the wall clock on a busy machine.
// BM_Collect and BM_Draw also count the heap allocations a frame makes on the game thread once the
// kept storage has grown (allocs_per_frame; the GL driver's own on that thread included).
//   LP_NUM_THREADS=2 ./build/release/bench/bench_frame
// TOYBELT_BENCH_LEVEL=N measures level N instead; TOYBELT_BENCH_SHOT=FILE.png writes the measured
// frame, to see what is measured. BM_FramePlaying measures whole frames while the runner's bot plays
// the level (toys jumping, boxes flying, packages sliding: frames in which shadow casters move), with
// the slowest frame and the share of frames that drew any shadow casters (the moving ones over the kept
// map, or all of them when the kept map is made again). BM_FrameAgainstMinimal sets the game's draw
// against a minimal renderer of the same instances (unlit, one colour each) in one run.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "../apps/toybelt/Bot.h"
#include "../apps/toybelt/Replay.h"
#include "game/Registration/GameTypes.h"
#include "game/UI/CanvasController.h"
#include "platform/app/Application.h"
#include "platform/assets/ImageData.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/camera/Screen.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlRenderer.h"
#include "platform/scene/EngineApi.h"
#include "platform/window/Window.h"
#include "template/LevelModule/LevelManager.h"

#include "CountingAllocator.h"

namespace {

constexpr int WIDTH = 720, HEIGHT = 1280;
constexpr float DT = 1.0f / 60;
constexpr int SETTLE_FRAMES = 180;            // the camera's glide from the overview is over by then
constexpr size_t HAND_OVER_TRIANGLES = 4000;  // the game renderer's parts on a software rasteriser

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
    tb::CollectDrawList(*g.engine, WIDTH, HEIGHT, g.list);  // the kept storage has grown
    const uint64_t before = g_allocations.load(std::memory_order_relaxed);
    for (auto _ : state) tb::CollectDrawList(*g.engine, WIDTH, HEIGHT, g.list);
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load(std::memory_order_relaxed) - before) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_Collect)->Unit(benchmark::kMillisecond);

void BM_Draw(benchmark::State& state) {
    Game* drawn = Game::Drawn(state);
    if (!drawn) return;
    Game& g = *drawn;
    const unsigned target = g.gl.Target(WIDTH, HEIGHT, g.WindowSamples());
    tb::FrameStats stats;
    tb::CollectDrawList(*g.engine, WIDTH, HEIGHT, g.list);  // the kept storage has grown
    g.renderer.Draw(g.list, target);
    g.gl.Finish();
    const uint64_t before = g_allocations.load(std::memory_order_relaxed);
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
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load(std::memory_order_relaxed) - before) /
        static_cast<double>(state.iterations());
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

// The least a renderer can do with the same frame: every mesh instance the game's renderer draws
// (the same meshes, placements and view, the same target), in one colour per instance, unlit, no
// shadow map, no backdrop, no UI: one instanced draw call per mesh, back faces culled, a depth
// test. The game's frame (BM_Draw and BM_Present together) is measured against it: the goal is 1.25
// times this at most.
class MinimalRenderer {
public:
    bool Init() {
        const char* vs = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
flat out vec4 vColor;
void main() {
    vColor = iColor;
    gl_Position = uViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";
        const char* fs = R"(#version 300 es
precision mediump float;
flat in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";
        std::string desktopVs = std::string("#version 330 core\n") + (std::strchr(vs, '\n') + 1);
        std::string desktopFs = std::string("#version 330 core\n") + (std::strstr(fs, "flat"));
        const bool desktop = epoxy_is_desktop_gl();
        _program = Link(desktop ? desktopVs.c_str() : vs, desktop ? desktopFs.c_str() : fs);
        glGenBuffers(1, &_instances);
        return _program != 0;
    }
    // The draw calls of one frame (GL work queued, not waited for). handOver: when not 0, the frame
    // goes to the rasteriser in parts of that many triangles, as the game's renderer hands it over on
    // a software rasteriser (the same rule: whole instances, a part closed before one that does not fit).
    void Draw(const tb::DrawList& list, unsigned target, size_t handOver = 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, list.width, list.height);
        glClearColor(0.9f, 0.9f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glUseProgram(_program);
        const tb::Mat4 viewProj = list.projection * list.view;
        glUniformMatrix4fv(glGetUniformLocation(_program, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
        _scratch.clear();
        std::vector<size_t> offsets;
        for (const tb::MeshBatch& b : list.batches) {
            offsets.push_back(_scratch.size() * sizeof(float));
            for (const tb::MeshInstance& inst : b.instances) {
                const float* m = &inst.model[0][0];
                _scratch.insert(_scratch.end(), m, m + 16);
                _scratch.insert(_scratch.end(), {inst.color.x, inst.color.y, inst.color.z, 1});
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, _instances);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_scratch.size() * sizeof(float)),
                     _scratch.data(), GL_STREAM_DRAW);
        triangles = 0;
        size_t pending = 0;  // triangles since the last hand-over
        for (size_t i = 0; i < list.batches.size(); ++i) {
            const tb::MeshBatch& b = list.batches[i];
            if (!b.mesh || b.instances.empty()) continue;
            const Mesh& m = MeshOf(*b.mesh);
            glBindVertexArray(m.vao);
            glBindBuffer(GL_ARRAY_BUFFER, _instances);
            for (GLuint k = 0; k < 5; ++k) {
                glEnableVertexAttribArray(3 + k);
                glVertexAttribDivisor(3 + k, 1);
                glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, 20 * sizeof(float),
                                      reinterpret_cast<void*>(offsets[i] + size_t{k} * 4 * sizeof(float)));
            }
            const auto perInstance = std::max(static_cast<size_t>(m.count / 3), size_t{1});
            for (size_t first = 0; first < b.instances.size();) {
                size_t n = b.instances.size() - first;
                if (handOver > 0) {
                    if (pending + perInstance > handOver && pending > 0) {
                        glFlush();
                        pending = 0;
                    }
                    n = std::min(n,
                                 std::max((handOver - std::min(pending, handOver)) / perInstance, size_t{1}));
                }
                for (GLuint k = 0; k < 5 && first > 0; ++k)
                    glVertexAttribPointer(
                        3 + k, 4, GL_FLOAT, GL_FALSE, 20 * sizeof(float),
                        reinterpret_cast<void*>(offsets[i] + (first * 20 + size_t{k} * 4) * sizeof(float)));
                glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr,
                                        static_cast<GLsizei>(n));
                pending += perInstance * n;
                if (handOver > 0 && pending >= handOver) {
                    glFlush();
                    pending = 0;
                }
                first += n;
            }
            triangles += static_cast<size_t>(m.count / 3) * b.instances.size();
        }
        glBindVertexArray(0);
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
    }
    size_t triangles = 0;

private:
    struct Mesh {
        GLuint vao = 0;
        GLsizei count = 0;
    };
    const Mesh& MeshOf(const tb::MeshData& data) {
        auto it = _meshes.find(&data);
        if (it != _meshes.end()) return it->second;
        Mesh m;
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        GLuint vbo = 0, ibo = 0;
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.positions.size() * sizeof(tb::Vec3)),
                     data.positions.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(tb::Vec3), nullptr);
        glGenBuffers(1, &ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        m.count = static_cast<GLsizei>(data.indices.size());
        glBindVertexArray(0);
        return _meshes.emplace(&data, m).first->second;
    }
    static GLuint Link(const char* vs, const char* fs) {
        GLuint p = glCreateProgram();
        for (auto [kind, text] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
            GLuint sh = glCreateShader(kind);
            glShaderSource(sh, 1, &text, nullptr);
            glCompileShader(sh);
            GLint ok = 0;
            glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
            if (!ok) {
                char log[1024] = {};
                glGetShaderInfoLog(sh, sizeof log, nullptr, log);
                std::fprintf(stderr, "minimal renderer: %s\n", log);
                return 0;
            }
            glAttachShader(p, sh);
            glDeleteShader(sh);
        }
        glLinkProgram(p);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        return ok ? p : 0;
    }
    GLuint _program = 0, _instances = 0;
    std::vector<float> _scratch;
    std::unordered_map<const tb::MeshData*, Mesh> _meshes;
};

// The game's whole draw of the frame (gathering, every GL call, the GL work finished) and the
// minimal renderer's draw of the same instances, alternating frame by frame in one run so that a
// busy machine weighs on both alike. Counters: ratio (game over minimal: the goal is 1.25 at most),
// gameMs and minimalMs (medians), triangles of each. On a software rasteriser the game hands its
// frame over in parts (GlRenderer.h), so this thread shades and bins vertices while the rasteriser's
// threads fill what came before; the minimal renderer hands over its frame whole. For a fair reading
// beside it: handedOverRatio, against the minimal renderer handing over in parts as the game does
// (minimalHandedOverMs), and cpuRatio, the process's CPU time per frame of the game over the
// minimal renderer's (every thread's work, whatever runs at the same time; gameCpuMs, minimalCpuMs).
void BM_FrameAgainstMinimal(benchmark::State& state) {
    Game* drawn = Game::Drawn(state);
    if (!drawn) return;
    Game& g = *drawn;
    MinimalRenderer minimal;
    if (!minimal.Init()) {
        state.SkipWithError("the minimal renderer's shader does not build");
        return;
    }
    const unsigned target = g.gl.Target(WIDTH, HEIGHT, g.WindowSamples());
    std::vector<double> game, least, handedOver, gameCpu, leastCpu;
    tb::FrameStats stats;
    const auto ms = [](auto from, auto to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    for (auto _ : state) {
        const double cpu0 = ProcessCpuMs();
        auto start = std::chrono::steady_clock::now();
        tb::CollectDrawList(*g.engine, WIDTH, HEIGHT, g.list);
        stats = g.renderer.Draw(g.list, target);
        g.gl.Finish();
        auto mid = std::chrono::steady_clock::now();
        const double cpu1 = ProcessCpuMs();
        minimal.Draw(g.list, target);
        g.gl.Finish();
        auto end = std::chrono::steady_clock::now();
        const double cpu2 = ProcessCpuMs();
        minimal.Draw(g.list, target, HAND_OVER_TRIANGLES);
        g.gl.Finish();
        auto last = std::chrono::steady_clock::now();
        game.push_back(ms(start, mid));
        least.push_back(ms(mid, end));
        handedOver.push_back(ms(end, last));
        gameCpu.push_back(cpu1 - cpu0);
        leastCpu.push_back(cpu2 - cpu1);
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double gameMs = median(game), minimalMs = median(least);
    state.counters["gameMs"] = gameMs;
    state.counters["minimalMs"] = minimalMs;
    state.counters["ratio"] = minimalMs > 0 ? gameMs / minimalMs : 0;
    const double handedOverMs = median(handedOver), gameCpuMs = median(gameCpu),
                 minimalCpuMs = median(leastCpu);
    state.counters["minimalHandedOverMs"] = handedOverMs;
    state.counters["handedOverRatio"] = handedOverMs > 0 ? gameMs / handedOverMs : 0;
    state.counters["gameCpuMs"] = gameCpuMs;
    state.counters["minimalCpuMs"] = minimalCpuMs;
    state.counters["cpuRatio"] = minimalCpuMs > 0 ? gameCpuMs / minimalCpuMs : 0;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["minimalTriangles"] = static_cast<double>(minimal.triangles);
}
BENCHMARK(BM_FrameAgainstMinimal)->Iterations(200)->Unit(benchmark::kMillisecond);

// The same view with 99 more copies of the level beside it, off screen: what is drawn should not
// grow with them (counters as BM_Draw's). On an engine of its own.
void BM_DrawWithCopiesOffScreen(benchmark::State& state) {
    Game* drawn = Game::Drawn(state);
    if (!drawn) return;
    Game& g = *drawn;
    std::unique_ptr<tb::Engine> engine = Game::MakeEngine();
    auto* levels = engine ? dynamic_cast<Template::PrefabLevelManager*>(
                                engine->FindFirstActive<Template::BaseLevelManager>())
                          : nullptr;
    const tb::Prefab* level = levels && levels->CurrentLevelIndex() >= 0
                                  ? levels->levelPrefabs.at(static_cast<size_t>(levels->CurrentLevelIndex()))
                                  : nullptr;
    if (!level) {
        state.SkipWithError("the content does not load");
        return;
    }
    for (int i = 1; i < 100; ++i)
        tb::Instantiate(*level, tb::Vec3(40.0f * static_cast<float>(i), 0, 0), tb::QuatIdentity());
    engine->Step(DT);
    const unsigned target = g.gl.Target(WIDTH, HEIGHT, g.WindowSamples());
    tb::FrameStats stats;
    for (auto _ : state) {
        tb::CollectDrawList(*engine, WIDTH, HEIGHT, g.list);
        stats = g.renderer.Draw(g.list, target);
        g.gl.Finish();
    }
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["instances"] = static_cast<double>(stats.instances);
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["shadowTriangles"] = static_cast<double>(stats.shadowTriangles);
}
BENCHMARK(BM_DrawWithCopiesOffScreen)->Unit(benchmark::kMillisecond);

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
