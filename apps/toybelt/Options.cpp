#include "Options.h"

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

bool ParseSeconds(const std::string& text, double& out) {
    try {
        size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && std::isfinite(out) && out >= 0 && out <= 1e6;
    } catch (...) {
        return false;
    }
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
    return cmd;
}

}  // namespace Toybelt
