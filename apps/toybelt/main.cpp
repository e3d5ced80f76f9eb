// toybelt: the game. `toybelt sim [flags]` is the scriptable headless runner, `toybelt play` the
// window; plain `toybelt` plays the first level headless (the bot taps for the player) and prints
// what happens. `toybelt --help` lists the subcommands, `toybelt SUBCOMMAND --help` their flags.
#include <iostream>
#include <string>
#include <vector>

#include "LevelTools.h"
#include "Options.h"
#include "Play.h"
#include "Sim.h"
#include "Soak.h"

#ifndef TOYBELT_DEFAULT_CONTENT
#define TOYBELT_DEFAULT_CONTENT "content"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool plain = args.empty();
    if (plain) args = {"sim", "--bot", "--seconds", "30", "--trace", "-", "--state"};

    std::string error;
    auto command = Toybelt::ParseCommandLine(args, error);
    if (!command) {
        std::cerr << "toybelt: " << error << " (see toybelt --help)\n";
        return 2;
    }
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
    if (command->sim.soakLevels > 0) return Toybelt::RunSoak(command->sim, std::cout, std::cerr);
    return Toybelt::RunSim(command->sim, std::cout, std::cerr);
}
