/*
 * Finds and makes the data directory, and keeps the pause state, the network flag and the platform
 * name. The path and network settings are shared by the whole process, while the pause state is a
 * service of each engine.
 */
#include "platform/app/Application.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace tb {
namespace {

constexpr const char* DATA_FOLDER_NAME = "toybelt";

std::filesystem::path g_overridePath;
std::filesystem::path g_madePath;      // the last directory known to exist
std::filesystem::path g_reportedPath;  // the last directory whose failure was logged

// Pause state of one engine's application.
class ApplicationState : public IEngineService {
public:
    explicit ApplicationState(Engine& /*engine*/) {}
    bool paused = false;
};

// A variable set to an empty string counts as unset, so it cannot yield a path relative to
// nothing.
const char* EnvValue(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

}  // namespace

std::filesystem::path Application::DefaultPersistentDataPath() {
    if (const char* xdg = EnvValue("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / DATA_FOLDER_NAME;
    if (const char* home = EnvValue("HOME"))
        return std::filesystem::path(home) / ".local" / "share" / DATA_FOLDER_NAME;
    std::error_code ec;
    std::filesystem::path fallback = std::filesystem::temp_directory_path(ec);
    // With no temporary directory either, the data goes under the working directory.
    if (ec) fallback = ".";
    fallback /= DATA_FOLDER_NAME;
    // This path may be asked for many times, so the warning is given once per process.
    static bool warned = false;
    if (!warned) {
        warned = true;
        LogWarning("Application: neither XDG_DATA_HOME nor HOME is set; keeping data in '" +
                   fallback.string() + "'");
    }
    return fallback;
}

std::filesystem::path Application::PersistentDataPath() {
    std::filesystem::path path = g_overridePath.empty() ? DefaultPersistentDataPath() : g_overridePath;
    // Skips the file system once a path has been made; a changed override no longer matches and is
    // checked anew.
    if (path == g_madePath) return path;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // is_directory reuses ec, so the log below can tell a system error from a plain file standing
    // at the path.
    if (!ec && std::filesystem::is_directory(path, ec)) {
        g_madePath = path;
    } else if (path != g_reportedPath) {
        g_reportedPath = path;
        LogError("Application: cannot make the persistent data directory '" + path.string() + "'" +
                 (ec ? ": " + ec.message() : std::string(": a file of that name is in the way")));
    }
    return path;
}

void Application::SetPersistentDataPath(std::filesystem::path path) {
    g_overridePath = std::move(path);
}

bool Application::IsPaused() {
    Engine* engine = Engine::Current();
    return engine && engine->Service<ApplicationState>().paused;
}

void Application::SetPaused(Engine& engine, bool paused) {
    ApplicationState& state = engine.Service<ApplicationState>();
    if (state.paused == paused) return;
    // Set before the engine passes the change on, so a component that asks IsPaused while handling
    // it gets the new value if this engine is the current one.
    state.paused = paused;
    engine.SetApplicationPaused(paused);
}

namespace {
bool g_networkReachable = true;
}

bool Application::IsNetworkReachable() {
    return g_networkReachable;
}

void Application::SetNetworkReachable(bool reachable) {
    g_networkReachable = reachable;
}

// Android is tested before Linux because its compilers define __linux__ as well.
const char* Application::PlatformName() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__linux__)
    return "Linux";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return "iOS";
#else
    return "macOS";
#endif
#elif defined(_WIN32)
    return "Windows";
#else
    return "Unknown";
#endif
}

}  // namespace tb
