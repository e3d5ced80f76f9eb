#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "apps/toybelt/Bot.h"
#include "apps/toybelt/Replay.h"
#include "apps/toybelt/Sim.h"
#include "game/Movement/MotionWatch.h"
#include "template/GameStateModule/GameStateManager.h"

namespace {

namespace fs = std::filesystem;
using Toybelt::MotionKind;

std::ostream& operator<<(std::ostream& o, const tb::Bounds& b) {
    const tb::Vec3 lo = b.Min(), hi = b.Max();
    return o << "[" << lo.x << " " << lo.y << " " << lo.z << " .. " << hi.x << " " << hi.y << " " << hi.z
             << "]";
}

struct LevelRun {
    int passes[3] = {0, 0, 0};  // by MotionKind
    std::string shown;          // the first few, for the failure message
    std::string outcome;        // the level's first outcome; empty when it had none in two minutes
};

// The bot plays level `level` from its start panel to its first outcome (or for two game minutes)
// and the watch samples the board after every frame, until the last toy's slide has ended.
LevelRun PlayWatched(int level, const fs::path& dataDir) {
    std::ostringstream out, err;
    Toybelt::SimOptions options;
    options.content = TOYBELT_CONTENT_DIR;
    options.dataDir = dataDir.string();
    options.level = level;
    LevelRun run;
    Toybelt::GameSession session(out, err);
    if (session.Start(options, "") != 0) {
        ADD_FAILURE() << "level " << level << " did not start: " << err.str();
        return run;
    }
    tb::Engine& engine = session.Engine();
    Toybelt::InputFeed feed(engine, nullptr);
    Toybelt::Bot bot;
    Toybelt::MotionWatch watch;
    const float dt = 1.0f / 60;
    for (int frame = 0; frame < 120 * 60 && run.outcome.empty(); ++frame) {
        bot.BeforeFrame(engine, feed);
        engine.Step(dt);
        watch.Sample(engine);
        const auto* state = engine.FindFirstActive<Template::GameStateManager>();
        if (state && (state->currentState == Template::GameState::Completed ||
                      state->currentState == Template::GameState::Failed))
            run.outcome = Template::ToString(state->currentState);
    }
    // The last toy is still on its way out when the level is won.
    for (int tail = 0; tail < 90; ++tail) {
        engine.Step(dt);
        watch.Sample(engine);
    }
    for (const Toybelt::PassThrough& p : watch.Found()) {
        ++run.passes[static_cast<int>(p.kind)];
        if (run.shown.size() > 1000) continue;
        std::ostringstream line;
        line << "\n  frame " << p.frame << ": " << Toybelt::MotionKindName(p.kind) << " " << p.moving << " "
             << p.movingBox << " through " << p.standing << " " << p.standingBox;
        run.shown += line.str();
    }
    engine.Quit();
    return run;
}

// While the bot plays each shipped level, no part in flight and no finished toy on its way out
// (its package with it) passes through a toy that stands on the board: slotted, waiting in its
// row, or finished and standing in front of its slot. Every level comes to an outcome (finished
// toys waiting for a free way out never hold each other up). Nor does a toy jumping from its row
// into its slot pass through another. Five levels a test, so that ctest runs them side by side.
struct PassThrough : testing::TestWithParam<int> {};

TEST_P(PassThrough, NothingMovingPassesThroughAStandingToy) {
    const int first = GetParam();
    const fs::path dataDir =
        fs::temp_directory_path() /
        ("toybelt-passthrough-" + std::to_string(::getpid()) + "-" + std::to_string(first));
    for (int level = first; level < first + 5; ++level) {
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        const LevelRun run = PlayWatched(level, dataDir);
        const int parts = run.passes[static_cast<int>(MotionKind::Part)];
        const int leaving = run.passes[static_cast<int>(MotionKind::ToyLeaving)];
        const int jumping = run.passes[static_cast<int>(MotionKind::ToyJump)];
        std::cout << "level " << level << " (" << (run.outcome.empty() ? "no outcome" : run.outcome)
                  << "): parts " << parts << ", toys leaving " << leaving << ", toy jumps " << jumping
                  << "\n";
        EXPECT_FALSE(run.outcome.empty()) << "level " << level << " was never decided";
        EXPECT_EQ(parts + leaving + jumping, 0) << "level " << level << ":" << run.shown;
    }
    fs::remove_all(dataDir);
}

INSTANTIATE_TEST_SUITE_P(Levels, PassThrough, testing::Values(1, 6, 11, 16),
                         [](const testing::TestParamInfo<int>& info) {
                             return "From" + std::to_string(info.param);
                         });

}  // namespace
