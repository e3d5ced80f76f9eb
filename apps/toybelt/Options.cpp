#include "Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace Toybelt {
namespace {

bool ParseInt(const std::string& text, long long min, long long max, long long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= min && out <= max;
}

bool ParseNumber(const std::string& text, double& out) {
    try {
        size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && std::isfinite(out) && std::abs(out) <= 1e7;
    } catch (...) {
        return false;
    }
}

bool ParseSeconds(const std::string& text, double& out) {
    try {
        size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && std::isfinite(out) && out >= 0 && out <= 1e6;
    } catch (...) {
        return false;
    }
}

bool ParseTime(const std::string& text, double& out) {
    return ParseSeconds(text, out);
}

// "T:NAME"
bool ParseTap(const std::string& v, ScriptedAction& a) {
    const size_t colon = v.find(':');
    if (colon == std::string::npos || colon + 1 >= v.size()) return false;
    a.kind = ScriptedAction::Kind::TapObject;
    a.target = v.substr(colon + 1);
    return ParseTime(v.substr(0, colon), a.time);
}

// "T:X,Y"
bool ParseTapScreen(const std::string& v, ScriptedAction& a) {
    const size_t colon = v.find(':');
    if (colon == std::string::npos) return false;
    const std::string point = v.substr(colon + 1);
    const size_t comma = point.find(',');
    if (comma == std::string::npos) return false;
    double x, y;
    if (!ParseNumber(point.substr(0, comma), x) || !ParseNumber(point.substr(comma + 1), y)) return false;
    a.kind = ScriptedAction::Kind::TapScreen;
    a.x = static_cast<float>(x);
    a.y = static_cast<float>(y);
    return ParseTime(v.substr(0, colon), a.time);
}

}  // namespace

const char* UsageText() {
    return "usage: toybelt [sim] [flags]\n"
           "  Runs the game headless: loads the Main scene and plays with a fixed frame step.\n"
           "  --content DIR     content folder (default: the project's content/)\n"
           "  --data-dir DIR    persistent data folder (save file)\n"
           "  --fps N           frames per game second, 1..1000 (default 60)\n"
           "  --seconds S       game seconds to run (default 10)\n"
           "  --seed N          random seed (default 1)\n"
           "  --trace FILE      write every event raise as one JSON line (- for standard output)\n"
           "  --state           print the final state as one JSON line\n"
           "  --level N         start at level number N (1 = the first level)\n"
           "  --tap T:NAME      at game time T, tap the object named NAME (through the main camera)\n"
           "  --tap-screen T:X,Y  at game time T, tap the screen point X,Y (pixels from the bottom left)\n"
           "  --bot             play by itself\n"
           "  --pause-at T      send the application's pause notification at game time T (repeatable)\n"
           "  --resume-at T     send the application's resume notification at game time T (repeatable)\n"
           "  --help            this text\n";
}

std::optional<ParsedCommand> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    ParsedCommand cmd;
    SimOptions& o = cmd.sim;
    size_t i = 0;
    if (i < args.size() && args[i] == "sim") ++i;

    using Handler = std::function<bool(const std::string&)>;
    const std::map<std::string, std::pair<const char*, Handler>> withValue = {
        {"--content",
         {"a folder",
          [&](const std::string& v) {
              o.content = v;
              return !v.empty();
          }}},
        {"--data-dir",
         {"a folder",
          [&](const std::string& v) {
              o.dataDir = v;
              return !v.empty();
          }}},
        {"--fps",
         {"an integer from 1 to 1000",
          [&](const std::string& v) {
              long long n;
              if (!ParseInt(v, 1, 1000, n)) return false;
              o.fps = static_cast<int>(n);
              return true;
          }}},
        {"--seconds",
         {"a number of seconds from 0 to 1000000",
          [&](const std::string& v) { return ParseSeconds(v, o.seconds); }}},
        {"--seed",
         {"a non-negative integer",
          [&](const std::string& v) {
              long long n;
              if (!ParseInt(v, 0, (1LL << 62), n)) return false;
              o.seed = static_cast<unsigned long long>(n);
              return true;
          }}},
        {"--trace",
         {"a file name or -",
          [&](const std::string& v) {
              o.trace = v;
              return !v.empty();
          }}},
        {"--level",
         {"a level number from 1",
          [&](const std::string& v) {
              long long n;
              if (!ParseInt(v, 1, 1000000, n)) return false;
              o.level = static_cast<int>(n);
              return true;
          }}},
        {"--tap",
         {"TIME:NAME (e.g. 1.5:Toy1)",
          [&](const std::string& v) {
              ScriptedAction a;
              if (!ParseTap(v, a)) return false;
              o.actions.push_back(a);
              return true;
          }}},
        {"--tap-screen",
         {"TIME:X,Y (e.g. 1.5:540,960)",
          [&](const std::string& v) {
              ScriptedAction a;
              if (!ParseTapScreen(v, a)) return false;
              o.actions.push_back(a);
              return true;
          }}},
        {"--pause-at",
         {"a game time in seconds",
          [&](const std::string& v) {
              ScriptedAction a;
              a.kind = ScriptedAction::Kind::Pause;
              if (!ParseTime(v, a.time)) return false;
              o.actions.push_back(a);
              return true;
          }}},
        {"--resume-at",
         {"a game time in seconds",
          [&](const std::string& v) {
              ScriptedAction a;
              a.kind = ScriptedAction::Kind::Resume;
              if (!ParseTime(v, a.time)) return false;
              o.actions.push_back(a);
              return true;
          }}},
    };

    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            cmd.kind = ParsedCommand::Kind::Help;
            return cmd;
        }
        if (arg == "--state") {
            o.state = true;
            continue;
        }
        if (arg == "--bot") {
            o.bot = true;
            continue;
        }
        std::string name = arg, value;
        bool inlineValue = false;
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        auto it = withValue.find(name);
        if (it == withValue.end()) {
            error = "unknown flag '" + arg + "'";
            return std::nullopt;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = name + ": missing value (expected " + it->second.first + ")";
                return std::nullopt;
            }
            value = args[++i];
        }
        if (!it->second.second(value)) {
            error = name + ": expected " + std::string(it->second.first) + ", got '" + value + "'";
            return std::nullopt;
        }
    }
    // Same-time actions keep their command-line order.
    std::stable_sort(o.actions.begin(), o.actions.end(),
                     [](const ScriptedAction& a, const ScriptedAction& b) { return a.time < b.time; });
    return cmd;
}

}  // namespace Toybelt
