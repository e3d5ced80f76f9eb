#pragma once
// The headless runner: loads the Main scene (or --scene) from the content folder and steps the engine with a
// fixed frame time, writing the event trace and the final state as JSON lines.
#include <cstdint>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "Options.h"
#include "platform/core/OutputFile.h"
#include "platform/scene/EngineApi.h"

namespace tb {
class Engine;
}

namespace Toybelt {

// What every run of the game sets up around its engine: log lines on `err`, the random seed, the
// data folder, the content folder (validated first), the event trace, the Main scene and the start
// level. Ends by putting the log and trace sinks back.
class GameSession {
public:
    GameSession(std::ostream& out, std::ostream& err);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // 0 when the game is ready to step, else the process exit code (after one message on `err`).
    // `trace`: a file for the event trace, "-" for `out`, empty for none. `audioOut`: a WAV file
    // the mix is rendered into in step with game time; empty: silent (the window opens a device).
    int Start(const RunOptions& options, const std::string& trace, const std::string& audioOut = "");
    tb::Engine& Engine() { return *_engine; }
    // The final state line ({"event":"State",...}).
    std::string DescribeState();
    // Ends the session's outputs: the trace file and the sound file are completed and put in place,
    // and standard output is flushed. False after one line on `err` per output that could not be
    // written (a full disk): such a file is not left under its name, and the run must fail.
    bool Finish();
    // True when a content file failed to load (and said so) since Start: a malformed level file is
    // read when it is played, and a run that met one ends with a failing exit code.
    bool ContentFailed() const;

private:
    std::ostream& _out;
    std::ostream& _err;
    tb::OutputFile _traceFile;
    std::unique_ptr<tb::Engine> _engine;
    uint64_t _failedLoadsAtStart = 0;
};

// Performs one scripted action on the engine now, as the runner does before the frame it is due
// in (a tap on a named object aims at its first collider's centre through the main camera).
void PerformAction(tb::Engine& engine, const ScriptedAction& action);

// Runs one headless session; returns the process exit code (0 ok, 1 content or run error).
int RunSim(const SimOptions& options, std::ostream& out, std::ostream& err);

// The final-state line of --state, for other front ends (the browser page).
std::string StateLine(tb::Engine& engine);
// Where a finger presses to tap the active object `name` ("x,y" in screen pixels from the bottom
// left, through the main camera; a UI element at the centre of its rect), or "" without such an
// object or a main camera.
std::string ScreenPointOf(tb::Engine& engine, const std::string& name);

}  // namespace Toybelt
