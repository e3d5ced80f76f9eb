// The content loader on arbitrary bytes: the input is one content file (JSON with comments) in a
// copy of the shipped content, loaded as a data asset, template or scene, and what loads is built
// and run for a frame. An accepted input must load without sanitizer findings; a rejected one must
// give exactly one error, naming the file.
//   fuzz/run.sh runs it seeded with the shipped content files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "game/Registration/GameTypes.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* INPUT = "Fuzz/Input";

int g_errors = 0;
std::string g_firstError;

// A private copy of the shipped content (the input file goes into it); made once per process.
const fs::path& ContentRoot() {
    static const fs::path root = [] {
        const char* shipped = std::getenv("TOYBELT_FUZZ_CONTENT");
        const fs::path from = shipped ? shipped : TOYBELT_CONTENT_DIR;
        const fs::path to =
            fs::temp_directory_path() / ("toybelt-content-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(to);
        fs::copy(from, to, fs::copy_options::recursive);
        fs::create_directories(to / "Fuzz");
        return to;
    }();
    return root;
}

void Check(bool accepted) {
    const std::string file = "Input.json";
    if (accepted) return;
    // A rejected file: one error, and it names the file.
    if (g_errors != 1 || g_firstError.find(file) == std::string::npos) {
        std::fprintf(stderr, "rejected input gave %d errors; first: %s\n", g_errors, g_firstError.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Toybelt::RegisterAllTypes();
    tb::SetLogSink([](tb::LogLevel level, std::string_view text) {
        if (level != tb::LogLevel::Error) return;
        if (g_errors++ == 0) g_firstError = std::string(text);
    });
    tb::Resources::SetRoot(ContentRoot());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return -1;
    {
        std::ofstream out(ContentRoot() / "Fuzz/Input.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    tb::Resources::ClearCache();
    g_errors = 0;
    g_firstError.clear();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.find("\"Scene\"") != std::string_view::npos) {
        tb::Engine engine;
        const int scene = tb::LoadScene(engine, INPUT);
        Check(scene != 0);
        if (scene != 0) engine.Step(1.0f / 60);
        return 0;
    }
    tb::Asset* asset = tb::Resources::LoadAsset(INPUT);
    Check(asset != nullptr);
    if (auto* prefab = dynamic_cast<tb::Prefab*>(asset)) {
        tb::Engine engine;
        tb::Instantiate(*prefab);
        engine.Step(1.0f / 60);
    }
    return 0;
}
