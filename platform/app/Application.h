#pragma once
// The application around the game: the persistent data directory where files are kept between runs,
// the pause state, and the platform's name. PublisherSdk.h holds the publisher SDK's one setup call.
#include <filesystem>

namespace tb {

class Engine;

class Application {
public:
    // Where the game keeps its files between runs. Made (with its parents) when first asked for; a
    // directory that cannot be made is logged as an error once and still returned.
    static std::filesystem::path PersistentDataPath();
    // Replaces the directory (tests, the runner's --data-dir); an empty path restores the default.
    static void SetPersistentDataPath(std::filesystem::path path);
    // Per user: $XDG_DATA_HOME/toybelt when that is an absolute path, else $HOME/.local/share/toybelt.
    static std::filesystem::path DefaultPersistentDataPath();

    // The current engine's pause state (false without an engine).
    static bool IsPaused();
    // Records the pause state of `engine`'s application; when it changes, the components hear of it
    // (Engine::SetApplicationPaused).
    static void SetPaused(Engine& engine, bool paused);

    // Whether the platform reports a network connection; true until SetNetworkReachable(false)
    // (headless runs have no network to ask about).
    static bool IsNetworkReachable();
    static void SetNetworkReachable(bool reachable);

    // "Linux", "Android", "macOS", "iOS", "Windows" or "Unknown".
    static const char* PlatformName();
};

}  // namespace tb
