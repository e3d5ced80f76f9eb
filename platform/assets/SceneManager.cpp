/*
 * Loads and unloads scenes over several frames, working through a queue in request order. Work
 * happens only in the LateUpdate phase, on the front job, until the frame's budget is spent or
 * that job has to wait for a later frame. A load goes from parsing to building, an unload from
 * destroying roots to waiting for the scene to disappear. The caller watches progress through a
 * SceneOperation shared with the job, and a success also raises an event.
 */
#include "platform/assets/SceneManager.h"

#include <algorithm>
#include <vector>

#include "platform/assets/ObjectTree.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Transform.h"

namespace tb {

// The build is made from the tree and declared after it, so it is destroyed first.
struct SceneManager::Job {
    std::shared_ptr<SceneOperation> op;
    enum class Stage { Parse, Build, Destroy, Wait } stage = Stage::Parse;
    std::string sceneName;  // the name the loaded scene gets
    std::unique_ptr<detail::ObjectTree> tree;
    std::unique_ptr<detail::TreeBuild> build;
    size_t total = 0;  // unload: objects of the scene when it began
    size_t destroyed = 0;
};

namespace {
// Counts the root itself too: a root with two childless children gives 3. An explicit stack keeps
// deep hierarchies from using up the call stack.
size_t CountTree(const Transform& root) {
    size_t n = 0;
    std::vector<const Transform*> stack{&root};
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        ++n;
        for (int i = 0; i < t->ChildCount(); ++i) stack.push_back(t->GetChild(i));
    }
    return n;
}
}  // namespace

SceneManager::SceneManager(Engine& engine) : _engine(engine) {}
SceneManager::~SceneManager() = default;

// Only queues the request; a missing or malformed file shows up later, as a failed operation. The
// shared pointer keeps the result readable after the job is gone.
std::shared_ptr<const SceneOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto job = std::make_unique<Job>();
    job->op = std::make_shared<SceneOperation>();
    job->op->kind = SceneOperation::Kind::Load;
    job->op->name = std::string(name);
    std::shared_ptr<const SceneOperation> op = job->op;
    _queue.push_back(std::move(job));
    return op;
}

std::shared_ptr<const SceneOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    auto job = std::make_unique<Job>();
    job->op = std::make_shared<SceneOperation>();
    job->op->kind = SceneOperation::Kind::Unload;
    job->op->name = std::string(name);
    job->stage = Job::Stage::Destroy;
    std::shared_ptr<const SceneOperation> op = job->op;
    _queue.push_back(std::move(job));
    return op;
}

void SceneManager::OnFramePhase(FramePhase phase) {
    if (phase != FramePhase::LateUpdate) return;
    // At least 1, because a budget of 0 would never enter the loop and the queue would stall.
    size_t budget = workPerFrame > 0 ? workPerFrame : 1;
    while (!_queue.empty() && budget > 0) {
        // Requests queued by the notifications below wait behind this one (deque references stay valid).
        Job& job = *_queue.front();
        if (!Work(job, budget)) break;
        // The job leaves the queue and is marked done before listeners run. Failed jobs are marked
        // done too but raise no event, so isDone alone does not mean success.
        std::unique_ptr<Job> finished = std::move(_queue.front());
        _queue.pop_front();
        finished->op->isDone = true;
        if (finished->op->failed) continue;
        if (finished->op->kind == SceneOperation::Kind::Load) {
            sceneLoaded.Raise(finished->sceneName);
        } else {
            sceneUnloaded.Raise(finished->sceneName);
        }
    }
}

// Returns true when the job is over, whether it succeeded or failed, and false when it must
// continue next frame.
bool SceneManager::Work(Job& job, size_t& budget) {
    switch (job.stage) {
        case Job::Stage::Parse:
            // Reading and checking the file is this frame's work.
            budget = 0;
            return !Parse(job);
        case Job::Stage::Build:
            return Build(job, budget);
        case Job::Stage::Destroy:
        case Job::Stage::Wait:
            return Unload(job, budget);
    }
    return true;
}

void SceneManager::Fail(Job& job) {
    job.op->failed = true;
    job.op->progress = 0;
}

// False when the file does not load (the job is then over, failed).
bool SceneManager::Parse(Job& job) {
    const std::string path = folder.empty() ? job.op->name : folder + "/" + job.op->name;
    nlohmann::json file;
    bool missing = false;
    ContentError error;
    if (!Resources::ReadJson(path, file, missing, error)) {
        LogError(missing ? Resources::DisplayPath(path) + ": no such scene file" : error.Text());
        Fail(job);
        return false;
    }
    std::string stem = job.op->name;
    if (const size_t slash = stem.rfind('/'); slash != std::string::npos) stem = stem.substr(slash + 1);
    job.tree = std::make_unique<detail::ObjectTree>();
    if (!detail::CompileSceneFile(file, Resources::DisplayPath(path), stem, *job.tree, job.sceneName,
                                  error)) {
        LogError(error.Text());
        Fail(job);
        return false;
    }
    // The scene is created only once the file has compiled, so a bad file leaves no empty scene
    // behind.
    const int handle = _engine.CreateScene(job.sceneName);
    _engine.SetSceneLoading(handle, true);
    job.op->sceneHandle = handle;
    job.build = std::make_unique<detail::TreeBuild>(_engine, *job.tree, nullptr, handle);
    job.stage = Job::Stage::Build;
    job.op->progress = 0.1f;
    return true;
}

bool SceneManager::Build(Job& job, size_t& budget) {
    detail::TreeBuild& build = *job.build;
    // Other code may unload the scene between frames, so it is looked up again before each step.
    if (!_engine.FindScene(job.op->sceneHandle)) {
        LogError("scene \"" + job.sceneName + "\" went away while it was loading");
        build.Abandon();
        Fail(job);
        return true;
    }
    // Cleared before Step, so the step that starts waking objects already runs with the scene no
    // longer marked as loading.
    if (build.ReadyToWake()) _engine.SetSceneLoading(job.op->sceneHandle, false);
    // Step may report more work than was left; the min stops the unsigned budget from wrapping
    // around.
    budget -= std::min(budget, build.Step(budget));
    if (build.Broken()) {
        LogError("scene \"" + job.sceneName +
                 "\": objects made for it were destroyed before it woke; not loaded");
        _engine.SetSceneLoading(job.op->sceneHandle, false);
        _engine.UnloadScene(job.op->sceneHandle);
        Fail(job);
        return true;
    }
    // Parsing counts as the first tenth, so a half-finished build shows 0.55.
    job.op->progress = 0.1f + 0.9f * build.Progress();
    if (!build.Done()) return false;
    job.op->progress = 1;
    return true;
}

bool SceneManager::Unload(Job& job, size_t& budget) {
    // The name is resolved when the job first runs, not when it was requested, so a load queued
    // earlier can finish first. After that the handle identifies the scene.
    if (job.stage == Job::Stage::Destroy && job.op->sceneHandle == 0) {
        const SceneInfo* scene = _engine.FindSceneByName(job.op->name);
        if (!scene) {
            LogWarning("unload scene \"" + job.op->name + "\": no loaded scene of that name");
            Fail(job);
            return true;
        }
        job.op->sceneHandle = scene->handle;
        job.sceneName = scene->name;
        for (const Transform* root : scene->roots) job.total += CountTree(*root);
    }
    const SceneInfo* scene = _engine.FindScene(job.op->sceneHandle);
    if (job.stage == Job::Stage::Destroy) {
        if (!scene) {
            job.stage = Job::Stage::Wait;
        } else {
            // Whole roots, about the budget's worth of objects, at least one root per frame.
            std::vector<GameObject*> batch;
            for (Transform* root : scene->roots) {
                GameObject& o = root->GetGameObject();
                if (o.IsPendingDestroy()) continue;
                const size_t n = CountTree(*root);
                // With a budget of 100 and roots of 60, 70 and 30 objects, only the first goes
                // this frame: 70 exceeds the remaining 40, and the loop stops there. A first root
                // of 500 is taken regardless, or it would never go.
                if (!batch.empty() && n > budget) break;
                batch.push_back(&o);
                job.destroyed += n;
                budget -= std::min(budget, n);
            }
            // Destroying waits until the walk over the scene's root list has ended.
            for (GameObject* o : batch) _engine.Destroy(o);
            // No root is left that is not already pending destruction, so the scene itself can be
            // unloaded.
            if (batch.empty()) {
                _engine.UnloadScene(job.op->sceneHandle);
                job.stage = Job::Stage::Wait;
            }
        }
        // Roots added after the count can push destroyed past total, hence the clamp; a scene that
        // began empty shows 0.9 instead of dividing by zero.
        job.op->progress = job.total ? 0.9f * static_cast<float>(std::min(job.destroyed, job.total)) /
                                           static_cast<float>(job.total)
                                     : 0.9f;
        return false;
    }
    // Wait: the scene is forgotten at a destroy point.
    if (scene) return false;
    job.op->progress = 1;
    return true;
}

}  // namespace tb
