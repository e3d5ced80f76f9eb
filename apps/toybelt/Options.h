#pragma once
// Command line of the toybelt executable. `toybelt sim [flags]` runs the game headless; a bad flag
// or value is reported with the flag's name and makes the program exit with code 2.
#include <optional>
#include <string>
#include <vector>

namespace Toybelt {

// Something the runner does at a game time: a tap on a named object or a screen point, or an
// application pause or resume notification.
struct ScriptedAction {
    enum class Kind { TapObject, TapScreen, Pause, Resume } kind = Kind::TapObject;
    double time = 0;     // game seconds (scaled time since start)
    std::string target;  // TapObject: the object's name
    float x = 0, y = 0;  // TapScreen: pixels from the bottom-left corner
};

struct SimOptions {
    std::string content;                  // content folder (--content); default: the project's content/
    std::string dataDir;                  // persistent data folder (--data-dir); default: per-user folder
    int fps = 60;                         // fixed frame rate of the headless loop (--fps)
    double seconds = 10;                  // game seconds to run (--seconds)
    unsigned long long seed = 1;          // random seed (--seed)
    std::string trace;                    // event trace file, "-" for standard output (--trace); empty: none
    bool state = false;                   // print the final state line (--state)
    int level = 0;                        // level number to start at (--level); 0: the level manager's own
    bool bot = false;                     // play by itself (--bot)
    std::vector<ScriptedAction> actions;  // --tap, --tap-screen, --pause-at, --resume-at, by time
};

struct ParsedCommand {
    enum class Kind { Sim, Help } kind = Kind::Sim;
    SimOptions sim;
};

// Parses argv (without the program name). On error returns nullopt and fills `error`.
std::optional<ParsedCommand> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

const char* UsageText();

}  // namespace Toybelt
