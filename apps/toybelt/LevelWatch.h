#pragma once
// `toybelt play --watch`: the level being played is built again when its file changes on disk.
//   FileWatcher   tells whether one file changed (modification time and size) since it last looked,
//                 looking at most once per interval of the caller's clock;
//   LevelWatcher  follows the level the game plays: when that level's file changes it reads the
//                 template again and plays the level again from its start; a file that does not
//                 load leaves the level as it was and prints one message naming the file and field.
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/scene/Engine.h"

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
        : _engine(engine), _out(out), _err(err), _watcher(interval) {}

    // Call every drawn frame with a clock in seconds (real time in the window). Returns true when
    // the level was built again.
    bool Poll(double now);

private:
    tb::Engine& _engine;
    std::ostream& _out;
    std::ostream& _err;
    FileWatcher _watcher;
    std::string _resource;  // the watched level's resource path
};

}  // namespace Toybelt
