#pragma once
// `toybelt play --watch`: the level being played is built again when its file changes on disk.
//   FileWatcher   tells whether one file changed (modification time and size) since it last looked,
//                 looking at most once per interval of the caller's clock;
//   LevelWatcher  follows the level the game plays: its file and the files of the templates it is
//                 built from (the toys, the conveyor, ... and the templates inside those). When one
//                 changes, those templates are read again, the ones inside first, and the level is
//                 played again from its start; a file that does not load leaves the level as it was
//                 and prints one message naming the file and field.
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/scene/EngineApi.h"

namespace Toybelt {

class FileWatcher {
public:
    explicit FileWatcher(double interval = 1.0) : _interval(interval) {}

    // Watches `file` from now on, as it is now.
    void Watch(const std::filesystem::path& file, double now);
    const std::filesystem::path& File() const { return _file; }
    // True once for each change seen; looks at the file only when `interval` has passed since the
    // last look. A file that disappears counts as changed (and again when it comes back).
    bool Changed(double now);

private:
    struct Stamp {
        bool exists = false;
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp Read(const std::filesystem::path& file);

    double _interval;
    double _lastLook = 0;
    std::filesystem::path _file;
    Stamp _stamp;
};

class LevelWatcher {
public:
    LevelWatcher(tb::Engine& engine, std::ostream& out, std::ostream& err, double interval = 1.0)
        : _engine(engine), _out(out), _err(err), _interval(interval) {}

    // Call every drawn frame with a clock in seconds (real time in the window). Returns true when
    // the level was built again.
    bool Poll(double now);

    // The resource paths of the templates `resource` is built from, each once, the ones inside
    // others first and `resource` itself last (read from the files under the content root; a file
    // that does not read adds nothing inside it, its own load says why).
    static std::vector<std::string> TemplatesOf(const std::string& resource);

private:
    // Watches `templates` (TemplatesOf(_resource)) from now on.
    void WatchAll(std::vector<std::string> templates, double now);

    tb::Engine& _engine;
    std::ostream& _out;
    std::ostream& _err;
    double _interval;
    std::vector<FileWatcher> _watchers;   // one per file of _templates
    std::vector<std::string> _templates;  // TemplatesOf(_resource)
    std::string _resource;                // the watched level's resource path
};

}  // namespace Toybelt
