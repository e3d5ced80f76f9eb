#pragma once
// The engine's public face: scenes, objects, finds, the frame step, services and routines. What
// game code, tools and tests call. The frame order, and the engine's own workings shared by its
// source files, are in Engine.h; a change there rebuilds only the engine.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/EngineService.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

namespace tb {

namespace detail {
// One address per service type, shared by Service<T> and FindService<T>.
template <class T>
inline const char SERVICE_KEY = 0;
}  // namespace detail

struct SceneInfo {
    int handle = 0;
    std::string name;
    std::vector<Transform*> roots;
    bool unloading = false;
    bool loading = false;  // its objects are still being made over frames: finds pass over it
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine made last of those still alive (engines may end in any order); handles resolve
    // through it.
    static Engine* Current();

    // --- Scenes -----------------------------------------------------------------------------
    int CreateScene(std::string name);  // a new loaded scene; the first one becomes active
    int ActiveScene();
    void SetActiveScene(int handle);
    const SceneInfo* FindScene(int handle) const;
    const SceneInfo* FindSceneByName(std::string_view name) const;
    const std::vector<std::unique_ptr<SceneInfo>>& Scenes() const;
    // Marks a scene whose objects are being made over frames (SceneManager): finds pass over it.
    void SetSceneLoading(int handle, bool loading);
    // Destroys every object of the scene at the destroy point, then forgets the scene.
    void UnloadScene(int handle);
    // Moves a root object (and its children) into another scene.
    void MoveToScene(GameObject* root, int handle);

    // --- Objects ----------------------------------------------------------------------------
    // A new object under `parent` (or a root of the active scene). Active objects wake at once.
    // `moreComponents`: room made at once for that many components besides the transform.
    GameObject* CreateObject(std::string name = "GameObject", Transform* parent = nullptr, bool active = true,
                             size_t moreComponents = 0);
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);
    GameObject* Resolve(ObjectRef ref) const { return ref.Get(); }
    GameObject* ResolveObject(Id id) const;
    Component* ResolveComponent(Id id) const;
    size_t ObjectCount() const;

    // --- Finds ------------------------------------------------------------------------------
    // Calls fn for every object of every loaded scene (not those still loading or unloading), depth first in
    // child order; fn returns false to stop.
    void ForEachObject(const std::function<bool(GameObject&)>& fn) const;
    // First component of kind T that is enabled on an object active in the hierarchy. With
    // skipPendingDestroy, objects that go at the end of this frame (a replaced level) are passed over.
    template <class T>
    T* FindFirstActive(bool skipPendingDestroy = false) const {
        T* found = nullptr;
        ForEachObject([&](GameObject& o) {
            if (!o.ActiveInHierarchy()) return true;
            if (skipPendingDestroy && o.IsPendingDestroyInHierarchy()) return true;
            for (size_t i = 0; i < o.ComponentCount(); ++i) {
                Component* c = o.ComponentAt(i);
                if (auto* t = ComponentAs<T>(c); t && c->Enabled()) {
                    found = t;
                    return false;
                }
            }
            return true;
        });
        return found;
    }
    // Every component of kind T in all loaded scenes, inactive ones included.
    template <class T>
    void FindAll(std::vector<T*>& out) const {
        ForEachObject([&](GameObject& o) {
            o.GetComponents<T>(out);
            return true;
        });
    }

    // --- Frame loop -------------------------------------------------------------------------
    void Step(float dt);
    const TimeState& GetTime() const;
    void SetTimeScale(float scale);
    void SetApplicationPaused(bool paused);
    void Quit();
    bool IsQuitting() const;

    // --- Services ---------------------------------------------------------------------------
    template <class T>
    T& Service() {
        const void* key = &detail::SERVICE_KEY<T>;
        if (IEngineService* found = FindServiceByKey(key)) return static_cast<T&>(*found);
        return static_cast<T&>(AddService(key, std::make_unique<T>(*this)));
    }
    template <class T>
    T* FindService() const {
        return static_cast<T*>(FindServiceByKey(&detail::SERVICE_KEY<T>));
    }

    // --- Routines (used through Component) ---------------------------------------------------
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(Id owner);
    bool IsRoutineRunning(RoutineHandle handle) const;

private:
    friend class Component;
    friend class GameObject;
    friend class Transform;
    friend struct Routine::promise_type;

    IEngineService* FindServiceByKey(const void* key) const;
    IEngineService& AddService(const void* key, std::unique_ptr<IEngineService> service);

    // Everything the engine holds and the steps it is made of (Engine.h, for the engine's own
    // source files), so that a change to them rebuilds only the engine.
    struct State;
    std::unique_ptr<State> _s;
};

}  // namespace tb
