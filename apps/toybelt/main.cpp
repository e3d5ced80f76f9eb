// toybelt: the game. `toybelt sim [flags]` is the scriptable headless runner, `toybelt play` the
// window; plain `toybelt` (like `toybelt --help`) lists the subcommands, `toybelt SUBCOMMAND --help`
// their flags.
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "LevelTools.h"
#include "Options.h"
#include "Play.h"
#include "Sim.h"
#include "Soak.h"
#include "platform/core/Log.h"

#ifndef TOYBELT_DEFAULT_CONTENT
#define TOYBELT_DEFAULT_CONTENT "content"
#endif

namespace {

// A headless run without --data-dir keeps its save in a fresh folder of its own, removed when the
// run ends: it starts from no progress, whatever the player's game has saved, and never changes
// the player's save file.
struct ScratchDataFolder {
    std::filesystem::path path;
    ScratchDataFolder() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "toybelt-sim-XXXXXX").string();
        if (!ec && mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchDataFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Without a subcommand there is nothing to guess: the help says what there is.
    if (args.empty()) args = {"--help"};

    std::string error;
    auto command = Toybelt::ParseCommandLine(args, error);
    if (!command) {
        std::cerr << "toybelt: " << error << " (see toybelt --help)\n";
        return 2;
    }
    // The engine's and libraries' plain notes (what was set up, what was found) are for whoever asks;
    // warnings and errors always reach standard error.
    if (!command->verbose) tb::SetLogLevel(tb::LogLevel::Warning);
    switch (command->kind) {
        case Toybelt::ParsedCommand::Kind::Help:
            std::cout << command->help;
            return 0;
        case Toybelt::ParsedCommand::Kind::Play:
            if (command->play.content.empty()) command->play.content = TOYBELT_DEFAULT_CONTENT;
            return Toybelt::RunPlay(command->play, std::cout, std::cerr);
        case Toybelt::ParsedCommand::Kind::Level:
            command->level.defaultContent = TOYBELT_DEFAULT_CONTENT;
            return Toybelt::RunLevelTool(command->level, std::cout, std::cerr);
        case Toybelt::ParsedCommand::Kind::Sim:
            break;
    }
    if (command->sim.content.empty()) command->sim.content = TOYBELT_DEFAULT_CONTENT;
    ScratchDataFolder scratch;
    if (command->sim.dataDir.empty()) {
        if (scratch.path.empty()) {
            std::cerr << "toybelt: cannot make a scratch data folder in the temporary directory "
                         "(give one with --data-dir)\n";
            return 1;
        }
        command->sim.dataDir = scratch.path.string();
    }
    if (command->sim.soakLevels > 0) return Toybelt::RunSoak(command->sim, std::cout, std::cerr);
    return Toybelt::RunSim(command->sim, std::cout, std::cerr);
}
