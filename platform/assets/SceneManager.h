#pragma once
// Additive, asynchronous scene loading and unloading, spread over frames.
//
// LoadSceneAsync("UI") reads "<folder>/UI" (a scene file, SceneFile.h) and makes its objects over
// the following frames: in one frame the file is read and checked; then objects are made and their
// fields set, at most `workPerFrame` of them per frame; then, in one step, the whole scene wakes
// (roots in file order, as LoadScene does) and `sceneLoaded` is raised with the scene's name.
// Until it wakes the scene is marked loading, and finds pass over its half-made objects.
// UnloadSceneAsync destroys the scene's root objects over frames (whole roots, about `workPerFrame`
// objects per frame); `sceneUnloaded` is raised once the scene is gone.
//
// Requests run one after the other in the order they were made; each answers its progress (0..1).
// A scene that does not exist or does not load is one error naming the file and the field; the
// request fails with nothing created, and the requests after it go on. The work runs in the
// engine's LateUpdate service phase (see Engine.h).
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/EngineService.h"
#include "platform/scene/Signal.h"

namespace tb {

class Engine;

namespace detail {
struct ObjectTree;
class TreeBuild;
}  // namespace detail

// One request; the manager updates it as the work goes on.
struct SceneOperation {
    enum class Kind { Load, Unload };
    Kind kind = Kind::Load;
    std::string name;     // the scene asked for
    float progress = 0;   // 0..1
    bool isDone = false;  // finished, whether or not it succeeded
    bool failed = false;
    int sceneHandle = 0;  // the scene made (load) or taken away (unload); 0 before
};

class SceneManager : public IEngineService {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager() override;

    size_t workPerFrame = 200;      // objects made, components filled or objects destroyed per frame
    std::string folder = "Scenes";  // resource folder of the scene files

    // Queues a load of the scene file "<folder>/<name>".
    std::shared_ptr<const SceneOperation> LoadSceneAsync(std::string_view name);
    // Queues the unload of the loaded scene called `name`; one that is not loaded when the request's
    // turn comes fails with a warning.
    std::shared_ptr<const SceneOperation> UnloadSceneAsync(std::string_view name);
    bool IsBusy() const { return !_queue.empty(); }

    // The scene's name, once it is loaded and awake / once it is gone.
    Signal<std::string> sceneLoaded;
    Signal<std::string> sceneUnloaded;

    void OnFramePhase(FramePhase phase) override;

private:
    struct Job;
    bool Work(Job& job, size_t& budget);  // true when the job is over
    bool Parse(Job& job);
    bool Build(Job& job, size_t& budget);
    bool Unload(Job& job, size_t& budget);
    void Fail(Job& job);

    Engine& _engine;
    std::deque<std::unique_ptr<Job>> _queue;
};

}  // namespace tb
