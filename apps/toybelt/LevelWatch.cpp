/*
 * Follows the files behind the level in play and restarts that level when one of them differs from
 * its last reading. Poll asks the engine for the level manager and the current prefab; a resource
 * path other than the one it holds makes it collect the templates and set one watcher per file.
 * After a change it reloads the templates, inner ones first, sets the watchers anew if the list
 * differs, and restarts the level. _templates and _watchers share their indices, so WatchAll
 * replaces both together.
 */
#include "LevelWatch.h"

#include <functional>
#include <set>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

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
    // Moves on even when the file turns out unchanged, so with an interval of 1 a look at 10.0
    // makes a call at 10.5 return before it touches the disk.
    _lastLook = now;
    const Stamp stamp = Read(_file);
    if (stamp == _stamp) return false;
    _stamp = stamp;
    return true;
}

std::vector<std::string> LevelWatcher::TemplatesOf(const std::string& resource) {
    std::vector<std::string> order;
    std::set<std::string> seen;
    std::function<void(const std::string&, int)> visit = [&](const std::string& path, int depth) {
        // The set gives a shared template one entry and ends a cycle of templates naming each
        // other.
        if (depth > 64 || !seen.insert(path).second) return;
        nlohmann::json file;
        bool missing = false;
        tb::ContentError error;
        const bool read = tb::Resources::ReadJson(path, file, missing, error);
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
            if (j.is_object()) {
                for (auto it = j.begin(); it != j.end(); ++it) {
                    if (it.key() == "template" && it->is_string() && !it->get<std::string>().empty())
                        visit(it->get<std::string>(), depth + 1);
                    else
                        walk(*it);
                }
            } else if (j.is_array()) {
                for (const nlohmann::json& e : j) walk(e);
            }
        };
        if (read) walk(file);
        // Added after the walk, so all that a file names stands before it. A file that could not
        // be read is listed too and therefore watched.
        order.push_back(path);
    };
    visit(resource, 0);
    return order;
}

void LevelWatcher::WatchAll(std::vector<std::string> templates, double now) {
    _templates = std::move(templates);
    _watchers.assign(_templates.size(), FileWatcher(_interval));
    for (size_t i = 0; i < _templates.size(); ++i)
        _watchers[i].Watch(tb::Resources::Root() / (_templates[i] + ".json"), now);
}

bool LevelWatcher::Poll(double now) {
    auto* levels = _engine.FindFirstActive<Template::PrefabLevelManager>();
    if (!levels) return false;
    const int index = levels->CurrentLevelIndex();
    if (index < 0 || index >= levels->GetLevelCount()) return false;
    const tb::Prefab* prefab = levels->levelPrefabs[static_cast<size_t>(index)];
    if (!prefab) return false;
    if (prefab->ResourcePath() != _resource) {
        // A new level is in play: watch its files from now on.
        _resource = prefab->ResourcePath();
        WatchAll(TemplatesOf(_resource), now);
        return false;
    }
    std::string changed;
    // Changed comes first in the condition so that every watcher takes its new stamp; the other
    // way round, a second file saved at the same moment would cause another restart.
    for (size_t i = 0; i < _watchers.size(); ++i)
        if (_watchers[i].Changed(now) && changed.empty()) changed = _templates[i];
    if (changed.empty()) return false;
    // The templates inside others first: a level holds copies of the templates it was built from.
    std::vector<std::string> templates = TemplatesOf(_resource);
    for (const std::string& path : templates) {
        tb::ContentError error;
        // The watchers already hold the new stamps, so a failing file is reported once and tried
        // again after its next change.
        if (!tb::Resources::ReloadTemplate(path, error)) {
            _err << error.Text() << "; the level stays as it was\n";
            return false;
        }
    }
    if (templates != _templates) WatchAll(std::move(templates), now);
    _out << tb::Resources::DisplayPath(changed) << ": changed; the level starts again" << std::endl;
    levels->ReLoadCurrentLevel();
    if (CanvasController* canvas = CanvasController::instance())
        canvas->SwitchCanvas(CanvasType::GamePanel, 0);
    return true;
}

}  // namespace Toybelt
