/*
 * Loads a scene in one blocking call: the file is read and compiled into a tree first, and only
 * then is a scene created and filled, so a failure returns 0 with nothing to undo.
 */
#include "platform/assets/SceneFile.h"

#include "platform/assets/ObjectTree.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"

namespace tb {

int LoadScene(Engine& engine, std::string_view path) {
    nlohmann::json file;
    bool missing = false;
    ContentError error;
    if (!Resources::ReadJson(path, file, missing, error)) {
        LogError(missing ? Resources::DisplayPath(path) + ": no such scene file" : error.Text());
        return 0;
    }
    std::string_view stem = path;
    if (const size_t slash = stem.rfind('/'); slash != std::string_view::npos) stem = stem.substr(slash + 1);
    // "Levels/Main.json" gives "Main"; a stem of just ".json" is kept, so stripping never leaves
    // it empty.
    if (stem.size() > 5 && stem.substr(stem.size() - 5) == ".json") stem.remove_suffix(5);
    detail::ObjectTree tree;
    std::string name;
    if (!detail::CompileSceneFile(file, Resources::DisplayPath(path), std::string(stem), tree, name, error)) {
        LogError(error.Text());
        return 0;
    }
    const int handle = engine.CreateScene(name);
    detail::BuildTree(engine, tree, nullptr, handle);
    return handle;
}

}  // namespace tb
