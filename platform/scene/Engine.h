#pragma once
// The engine: owns every scene, object and component, and runs the frame loop.
//
// Frame order (Step(dt)), the one place it is written down:
//   1. Time: frame count +1; unscaled delta = dt; scaled delta = dt * time scale; clocks advance.
//   2. Services, phase Input: queued input (taps, keys) is delivered. The input service
//      (platform/input) applies the key, mouse and axis events queued since the last frame, so every
//      read during the frame sees the same input; taps reach their colliders.
//   3. Start: every awake, enabled component on an active object that has not started runs Start,
//      in creation order; components made during this pass start in it too. (Only components
//      enabled since the last pass are looked at.)
//   4. Update: every started, enabled component on an active object, in creation order. Components
//      added during the pass wait for the next frame; components passed to Destroy (themselves, or
//      their object or a parent of it) earlier in this frame or during the pass are skipped.
//      Components whose kind does not override Update leave the list after their first call, so
//      the pass costs what does something.
//   5. Routines: step routines whose wait is over resume, in start order.
//   6. Services, phase Update: tweens, navigation agents and other per-frame services advance.
//   7. Services, phase Physics: the dynamics world takes its fixed steps for the scaled time that has
//      passed (none, one or several; see platform/physics/DynamicsWorld.h), bodies write their poses
//      back to their transforms and trigger enter, stay and exit notifications go out. It comes after
//      Update, routines and tweens so that this frame's moves (transforms, MovePosition, velocities)
//      are simulated now, and before LateUpdate so that cameras and followers see the result.
//   8. LateUpdate: as Update (what was destroyed during Update or the routines is skipped). The
//      camera brain (platform/camerarig) moves the main camera here, after Update, routines, tweens
//      and physics have moved the virtual cameras, so the frame is drawn from where the live angle
//      stands now.
//   9. Services, phase LateUpdate (independent of one another, so their creation order does not matter):
//      - particles (ParticleWorld): every playing particle system emits and moves by the scaled
//        delta; here, after all game callbacks and physics, so effects placed this frame emit where
//        they were put and the renderer draws this frame's particles;
//      - audio (AudioSystem): this frame's plays and stops reach the backend, play states advance by
//        the unscaled delta, and the loopback backend renders exactly this frame step's samples; here,
//        after all game callbacks, so a sound asked for in a frame starts in that frame's samples.
//      - scene loading (SceneManager): the per-frame budget of additive loads and unloads; here,
//        after the frame's game logic, so that a scene finished in this frame wakes whole (and
//        announces itself) before the destroy point and starts on the next frame.
//  10. Destroy point (end of frame): every object and component passed to Destroy this frame goes,
//      with what their callbacks destroy in turn. For each: OnDisable for its enabled components
//      (parents before children), then OnDestroy for awake components (children before parents,
//      each object's components in order), then the storage is freed and every handle reads missing.
//
// Outside the loop:
//   - Drawing comes after Step (one or several steps per drawn frame): the window or a --shot
//     gathers what the scene shows (CollectDrawList, platform/render/DrawList.h; billboard sources
//     are asked then) and draws it. Nothing draws during Step, so a picture shows the state the
//     last step left, and headless runs, which draw nothing, step exactly the same.
//   - Creating an object active, or adding a component to an active object, wakes it at once:
//     Awake, then OnEnable (if enabled), component by component; parents before children.
//   - An object created inactive is not woken; it wakes when it first becomes active in the hierarchy.
//   - Deactivating an object (or a parent) runs OnDisable on its enabled components and stops their
//     routines; activating runs OnEnable (and Awake first, if never woken).
//   - DestroyImmediate runs the destroy steps at once; it is for tools and tests and is refused
//     (turned into Destroy, with an error) while a pass is running over awake components.
//   - Application notifications: SetApplicationPaused(bool) and Quit() reach every awake component
//     on an active object, in creation order.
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

    void RegisterComponent(Component* c, bool runsHooks = true);
    void WakeComponent(Component* c);
    void SetComponentEnabled(Component* c, bool enabled);
    void PropagateActive(GameObject* o, bool active);
    void DisableComponent(Component* c);
    void DestroyNow(GameObject* o);
    void DestroyComponentNow(Component* c);
    void DisableTree(GameObject* o);
    void ReenableTree(GameObject* o);
    void DestroyTree(GameObject* o);
    void FreeTree(GameObject* o);
    void Detach(Transform* t);
    void AttachRoot(Transform* t, int scene);
    static void SetSceneOfTree(Transform* t, int scene);
    SceneInfo* SceneOf(int handle);
    bool TreeHasAwake(const GameObject* o) const;
    // The component's object, or a parent of it, was passed to Destroy this frame.
    bool OnDyingObject(const Component* c) const;
    void SweepDestroyed();
    void RunRoutines();
    bool RoutineDue(const Routine::promise_type& p) const;
    void ResumeRoutine(size_t index);
    void CompactRoutines();
    void RunServices(FramePhase phase);
    template <class Fn>
    void ForEachBehaviour(Fn&& fn);
    // Update (late = false) or LateUpdate over its list; components found empty leave it.
    void RunFrameHook(bool late);
    void DropFromHookLists();

    // Everything the engine holds (objects, components, hook lists, scenes, routines, services, the
    // clock) lives in Engine.cpp, so that a change to it rebuilds only the engine.
    struct State;
    std::unique_ptr<State> _s;
};

}  // namespace tb
