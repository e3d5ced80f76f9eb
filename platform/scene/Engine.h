#pragma once
// The engine: owns every scene, object and component, and runs the frame loop. Its public face
// (what game code, tools and tests call) is EngineApi.h; this header adds what only the engine's
// own source files need, so the frame order below and the engine's workings can change without
// rebuilding its users.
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
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/scene/EngineApi.h"

namespace tb {

// Everything the engine holds (objects, components, hook lists, scenes, routines, services, the
// clock) and the steps its public operations are made of. Only the engine's own source files see
// it (Engine.cpp, Transform.cpp): adding a field or a step rebuilds them alone.
struct Engine::State {
    struct ObjectSlot {
        std::unique_ptr<GameObject> object;
        uint32_t generation = 0;
    };
    struct ComponentSlot {
        Component* component = nullptr;
        uint32_t generation = 0;
    };
    struct RoutineEntry {
        Routine::Handle handle;
        Id owner;
        uint32_t serial = 0;
        bool dead = false;
    };

    explicit State(Engine& owner) : engine(owner) {}

    Engine& engine;
    std::vector<ObjectSlot> objects;
    std::vector<uint32_t> freeObjects;
    std::vector<ComponentSlot> components;
    std::vector<uint32_t> freeComponents;
    // Children of the objects the disable and destroy walks are in, one run per level of the walk
    // (kept between frames, so that a destroy allocates nothing once it has grown).
    std::vector<Id> walk;
    std::vector<Id> behaviours;   // creation order, compacted at the destroy point
    std::vector<Id> updates;      // components whose kind may do something in Update, creation order
    std::vector<Id> lateUpdates;  // the same for LateUpdate
    std::vector<Id> toStart;      // enabled since the last Start pass and not started
    // Kinds found to do nothing in Update / LateUpdate; new components of these kinds skip the list.
    std::unordered_set<std::type_index> emptyUpdateKinds;
    std::unordered_set<std::type_index> emptyLateUpdateKinds;
    // The same as Component::EMPTY_* bits, by the address of a kind's type_info (filled as kinds are
    // registered), so that registering a component hashes and compares no type names.
    std::unordered_map<const std::type_info*, uint8_t> emptyHooksByKind;
    uint64_t nextComponentSerial = 1;
    bool listsHoldDestroyed = false;  // something was freed since the lists were last compacted
    std::vector<Id> pendingObjects;
    std::vector<Id> pendingComponents;
    std::vector<Id> spareDying, spareDyingObjects;  // kept room of SweepDestroyed's lists
    std::vector<std::unique_ptr<SceneInfo>> scenes;
    std::vector<RoutineEntry> routines;
    std::vector<std::pair<const void*, std::unique_ptr<IEngineService>>> services;
    TimeState time;
    size_t liveObjects = 0;
    int activeScene = 0;
    int nextSceneHandle = 1;
    int traversal = 0;  // > 0 while a pass over awake components is running
    uint32_t nextRoutineSerial = 1;
    uint32_t runningRoutine = 0;
    bool quitting = false;
    bool shuttingDown = false;

    GameObject* ResolveObject(Id id) const {
        if (id.index >= objects.size()) return nullptr;
        const ObjectSlot& s = objects[id.index];
        return s.generation == id.generation ? s.object.get() : nullptr;
    }
    Component* ResolveComponent(Id id) const {
        if (id.index >= components.size()) return nullptr;
        const ComponentSlot& s = components[id.index];
        return s.generation == id.generation ? s.component : nullptr;
    }

    // Objects and components
    void RegisterComponent(Component* c, bool runsHooks = true);
    void WakeComponent(Component* c);
    void SetComponentEnabled(Component* c, bool enabled);
    void PropagateActive(GameObject* o, bool active);
    void DisableComponent(Component* c);

    // Scenes and the hierarchy
    SceneInfo* SceneOf(int handle);
    void Detach(Transform* t);
    void AttachRoot(Transform* t, int scene);
    static void SetSceneOfTree(Transform* t, int scene);

    // Destroying
    void DestroyNow(GameObject* o);
    void DestroyComponentNow(Component* c);
    void DisableTree(GameObject* o);
    void ReenableTree(GameObject* o);
    void DestroyTree(GameObject* o);
    void FreeTree(GameObject* o);
    bool TreeHasAwake(const GameObject* o) const;
    // The component's object, or a parent of it, was passed to Destroy this frame.
    bool OnDyingObject(const Component* c) const;
    // The destroy point: what was passed to Destroy goes, with what its callbacks destroy in turn.
    void SweepDestroyed();

    // The frame
    void RunServices(FramePhase phase);
    template <class Fn>
    void ForEachBehaviour(Fn&& fn);
    // Update (late = false) or LateUpdate over its list; components found empty leave it.
    void RunFrameHook(bool late);

    // Routines
    void RunRoutines();
    bool RoutineDue(const Routine::promise_type& p) const;
    void ResumeRoutine(size_t index);
    void CompactRoutines();
};

}  // namespace tb
