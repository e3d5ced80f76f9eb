// toybelt: the game. Until the window exists it runs headless: plain `toybelt` plays the first
// level (the bot taps for the player) and prints what happens; `toybelt sim [flags]` is the
// scriptable runner (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "Options.h"
#include "Sim.h"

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
        std::cerr << "toybelt: " << error << "\n" << Toybelt::UsageText();
        return 2;
    }
    if (command->kind == Toybelt::ParsedCommand::Kind::Help) {
        std::cout << Toybelt::UsageText();
        return 0;
    }
    if (command->sim.content.empty()) command->sim.content = TOYBELT_DEFAULT_CONTENT;
    return Toybelt::RunSim(command->sim, std::cout, std::cerr);
}
