#pragma once
// The state of the current level.
#include <string>

namespace Template {

enum class GameState : int {
    Menu = 0,
    Playing = 1,
    Completed = 2,
    Failed = 3,
};

const char* ToString(GameState state);

}  // namespace Template
