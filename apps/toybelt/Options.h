#pragma once
// Command line of the toybelt executable, parsed with CLI11. Subcommands:
//   toybelt sim [flags]    the game headless, with a fixed frame step (scripted input, bot, trace)
//   toybelt play [flags]   the game in a window
//   toybelt level check|solve|difficulty FILE... [flags]   the level designer's tools (LevelTools.h)
// Plain `toybelt` with only flags means `toybelt sim`. A bad flag or value is reported in one line
// naming the flag, and the program exits with code 2; `--help` works on every subcommand.
#include <optional>
#include <string>
#include <vector>

#include "LevelTools.h"

#include "platform/input/KeyCode.h"

namespace Toybelt {

// Something the runner does at a game time: a tap on a named object or a screen point, a click on
// a named UI element, a pointer move, a key press, an application pause or resume notification, or
// an operation of a named object's component.
struct ScriptedAction {
    enum class Kind {
        TapObject,
        TapScreen,
        Click,
        Pointer,
        Press,
        Key,
        Pause,
        Resume,
        Invoke
    } kind = Kind::TapObject;
    double time = 0;                      // game seconds (scaled time since start)
    std::string target;                   // TapObject, Click, Invoke: the object's name
    std::string operation;                // Invoke: the operation's name
    float x = 0, y = 0;                   // TapScreen, Pointer, Press: pixels from the bottom-left corner
    tb::KeyCode key = tb::KeyCode::None;  // Key: pressed at `time`
    double hold = 0;                      // Key, Press: seconds until the release (at least one frame)
};

// Flags shared by every way of running the game.
struct RunOptions {
    std::string content;  // content folder (--content); default: the project's content/
    std::string
        dataDir;   // persistent data folder (--data-dir); play: the per-user folder, sim: a scratch one
    int fps = 60;  // fixed frame rate of the game step (--fps)
    unsigned long long seed = 1;  // random seed (--seed)
    int level = 0;  // level number to start at (--level); 0: the level manager's own, -1: not a number
    std::string levelText;              // the level as given, for messages ("abc", "99")
    std::string levelFrom = "--level";  // what gave the level: the flag, or "FILE:LINE: level" of a replay
    std::string scene = "Main";         // scene to start, under the content's Scenes/ (--scene)
    std::string sceneFrom;  // what gave the scene when not --scene: "FILE:LINE: scene" of a replay
    std::string levels;     // a folder of level files played as the level list (--levels DIR)
    std::string record;     // write the session's input as a replay (--record FILE)
    bool validate = false;  // check every content file before playing (--validate)
    bool verbose = false;   // pass the engine's and libraries' notes on to standard error (--verbose)
};

// A picture of the frame at a game time (--shot T:FILE.png).
struct ShotRequest {
    double time = 0;
    std::string file;
};

struct SimOptions : RunOptions {
    double seconds = 10;     // game seconds to run (--seconds)
    std::string trace;       // event trace file, "-" for standard output (--trace); empty: none
    bool state = false;      // print the final state line (--state)
    bool bot = false;        // play by itself (--bot), on through the levels
    bool fromStart = false;  // open on the start panel (--from-start; --bot does too)
    std::string audioOut;    // WAV file of the mix, rendered in step with game time (--audio-out)
    std::vector<ScriptedAction>
        actions;  // --tap, --tap-screen, --click, --pointer, --key, --pause-at, --resume-at
    std::vector<ShotRequest> shots;          // --shot, by time
    int shotWidth = 720, shotHeight = 1280;  // --shot-size
    std::string video;                       // --video FILE.mp4: every frame, encoded by ffmpeg
    int soakLevels = 0;                      // soak mode: levels to play in one process (--soak); 0: off
    std::string replay;                      // play a recorded session (--replay FILE)
    bool secondsGiven = false;               // --seconds was on the command line
};

struct PlayOptions : RunOptions {
    int width = 720;     // window size in screen points (--width)
    int height = 1280;   // (--height)
    double seconds = 0;  // quit after this many game seconds (--seconds); 0: when the window closes
    std::string trace;   // event trace as in sim (--trace)
    bool state = false;  // print the final state line at the end (--state)
    bool watch = false;  // build the level again when its file changes (--watch)
    std::string edit;    // a level file to edit instead of playing (--edit FILE)
};

struct ParsedCommand {
    enum class Kind { Sim, Play, Level, Help } kind = Kind::Sim;
    SimOptions sim;
    PlayOptions play;
    LevelToolOptions level;
    std::string help;      // Kind::Help: the text to print
    bool verbose = false;  // --verbose on any subcommand
};

// Parses argv (without the program name). On error returns nullopt and fills `error` with one
// line naming the flag.
std::optional<ParsedCommand> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

}  // namespace Toybelt
