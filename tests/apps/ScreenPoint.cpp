// toybelt_screen_point: prints where a finger would press an object of a level, for tests that
// click a real window. usage: toybelt_screen_point <content> <level> <name> <width> <height> [seconds]
// Output: "X Y" in window pixels from the top-left corner (as xdotool counts them).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "apps/toybelt/Sim.h"
#include "game/Registration/GameTypes.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/camera/Screen.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "template/LevelModule/LevelManager.h"

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr,
                     "usage: toybelt_screen_point <content> <level> <name> <width> <height> [seconds]\n");
        return 2;
    }
    tb::SetLogSink([](tb::LogLevel, std::string_view) {});
    const int width = std::atoi(argv[4]), height = std::atoi(argv[5]);
    const double seconds = argc > 6 ? std::atof(argv[6]) : 0.5;
    Toybelt::RegisterAllTypes();
    tb::Resources::SetRoot(argv[1]);
    tb::Screen::SetSize(width, height);
    tb::Engine engine;
    if (tb::LoadScene(engine, "Scenes/Main") == 0) return 1;
    if (auto* levels = engine.FindFirstActive<Template::BaseLevelManager>())
        levels->originalLevel = levels->fakeLevel = std::atoi(argv[2]);
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.Step(1.0f / 60);
    const std::string point = Toybelt::ScreenPointOf(engine, argv[3]);
    const size_t comma = point.find(',');
    if (comma == std::string::npos) return 1;
    const double x = std::atof(point.substr(0, comma).c_str()),
                 y = std::atof(point.substr(comma + 1).c_str());
    std::printf("%ld %ld\n", std::lround(x), std::lround(height - y));
    return 0;
}
