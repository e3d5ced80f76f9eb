#include "LevelWatch.h"

#include <system_error>

#include "game/UI/CanvasController.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "template/LevelModule/LevelManager.h"

namespace Toybelt {

namespace fs = std::filesystem;

FileWatcher::Stamp FileWatcher::Read(const fs::path& file) {
    Stamp s;
    std::error_code ec;
    s.exists = fs::is_regular_file(file, ec);
    if (!s.exists) return s;
    s.time = fs::last_write_time(file, ec);
    s.size = fs::file_size(file, ec);
    if (ec) s.exists = false;
    return s;
}

void FileWatcher::Watch(const fs::path& file, double now) {
    _file = file;
    _stamp = Read(file);
    _lastLook = now;
}

bool FileWatcher::Changed(double now) {
    if (_file.empty() || now - _lastLook < _interval) return false;
    _lastLook = now;
    const Stamp stamp = Read(_file);
    if (stamp == _stamp) return false;
    _stamp = stamp;
    return true;
}

bool LevelWatcher::Poll(double now) {
    auto* levels = _engine.FindFirstActive<Template::PrefabLevelManager>();
    if (!levels) return false;
    const int index = levels->CurrentLevelIndex();
    if (index < 0 || index >= levels->GetLevelCount()) return false;
    const tb::Prefab* prefab = levels->levelPrefabs[static_cast<size_t>(index)];
    if (!prefab) return false;
    if (prefab->ResourcePath() != _resource) {
        // A new level is in play: watch its file from now on.
        _resource = prefab->ResourcePath();
        _watcher.Watch(tb::Resources::Root() / (_resource + ".json"), now);
        return false;
    }
    if (!_watcher.Changed(now)) return false;
    tb::ContentError error;
    if (!tb::Resources::ReloadTemplate(_resource, error)) {
        _err << error.Text() << "; the level stays as it was\n";
        return false;
    }
    _out << tb::Resources::DisplayPath(_resource) << ": changed; the level starts again\n";
    levels->ReLoadCurrentLevel();
    if (CanvasController* canvas = CanvasController::instance())
        canvas->SwitchCanvas(CanvasType::GamePanel, 0);
    return true;
}

}  // namespace Toybelt
