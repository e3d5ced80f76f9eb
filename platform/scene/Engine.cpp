/*
 * Keeps a world of scenes, objects and components in reusable slots addressed by index and
 * generation, and drives hooks, routines and services one frame at a time from Step. Activity
 * changes run through PropagateActive to WakeComponent and DisableComponent, while Destroy only
 * queues and SweepDestroyed later does the teardown. Hooks may create, disable or destroy things
 * in the middle of a walk, so loops go by index and look ids up again before going on. A traversal
 * count above zero marks that a pass, service or routine step is running. The static Time calls
 * and the id look-ups go to the current engine.
 */
#include "platform/scene/Engine.h"

#include <algorithm>
#include <atomic>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Log.h"

namespace tb {
namespace {

// Null while no engine is alive; the static calls below each have a fallback for that.
Engine* g_current = nullptr;
// One counter serves objects and components of all engines, so two ids with the same index still
// differ in generation until the counter wraps.
std::atomic<uint32_t> g_generation{0};

// Live engines in creation order; the last one is current. Engines may end in any order. Never
// freed, so that engines ending during static destruction still find it.
std::vector<Engine*>& LiveEngines() {
    // Made on the first call, so an engine built during static initialisation finds the list
    // ready.
    static auto* engines = new std::vector<Engine*>();
    return *engines;
}

// Small margin so that a wait of exactly N frames of a fixed step is not missed by rounding.
constexpr double WAIT_EPSILON = 1e-6;

}  // namespace

// The atomic increment gives each caller its own number. At the top of the range, 4294967295 wraps
// to 0, which is skipped, and the second increment returns 1.
uint32_t NextGeneration() {
    uint32_t g = ++g_generation;
    if (g == 0) g = ++g_generation;  // 0 is the null id
    return g;
}

namespace detail {
// Only the current engine is asked; a component living in an older engine that is still alive is
// not looked for there.
Component* ResolveComponent(Id id) {
    return g_current ? g_current->ResolveComponent(id) : nullptr;
}
GameObject* ResolveObject(Id id) {
    return g_current ? g_current->ResolveObject(id) : nullptr;
}
Id IdOf(const Component* c) {
    return c->GetId();
}
Id IdOf(const GameObject* o) {
    return o->GetId();
}
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Time

float Time::DeltaTime() {
    return g_current ? g_current->GetTime().deltaTime : 0.0f;
}
float Time::UnscaledDeltaTime() {
    return g_current ? g_current->GetTime().unscaledDeltaTime : 0.0f;
}
float Time::TimeScale() {
    // Falls back to 1 and not 0, so that values multiplied by the scale stay as they are without
    // an engine.
    return g_current ? g_current->GetTime().timeScale : 1.0f;
}
// Without an engine the request is dropped. The range check is in Engine::SetTimeScale.
void Time::SetTimeScale(float scale) {
    if (g_current) g_current->SetTimeScale(scale);
}
double Time::TimeSinceStart() {
    return g_current ? g_current->GetTime().time : 0.0;
}
double Time::UnscaledTimeSinceStart() {
    return g_current ? g_current->GetTime().unscaledTime : 0.0;
}
int64_t Time::FrameCount() {
    return g_current ? g_current->GetTime().frameCount : 0;
}

// ---------------------------------------------------------------------------------------------
// Component and GameObject

Transform& Component::GetTransform() const {
    // _object is null until CreateObject or Attach sets it, so a component's constructor must not
    // call this or the other methods here that go through the object.
    return *_object->_transform;
}
const std::string& Component::GetName() const {
    return _object->name;
}

// Asking for the present value runs no hooks. The flag itself is left for
// State::SetComponentEnabled to write, because that refuses the change for transforms.
void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _object->_engine->_s->SetComponentEnabled(this, enabled);
}

// Reads the two switches and not _enabledNow, so it can already be true during Awake, before
// OnEnable; that is what lets Awake start a routine.
bool Component::IsActiveAndEnabled() const {
    return _enabled && _object->_activeInHierarchy;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return _object->_engine->StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) {
    _object->_engine->StopRoutine(handle);
}
void Component::StopAllRoutines() {
    _object->_engine->StopRoutinesOf(_id);
}

GameObject::~GameObject() = default;

// An object is active in the hierarchy when its own switch and its parent's hierarchy state are
// both on. Switching a child on under an inactive parent therefore only stores _activeSelf:
// PropagateActive is asked for false, finds it already so and returns. When the parent comes on
// later, its walk reads the stored switch and wakes the child.
void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    Transform* parent = _transform->Parent();
    const bool parentActive = parent ? parent->GetGameObject()._activeInHierarchy : true;
    _engine->_s->PropagateActive(this, parentActive && active);
}

// Takes ownership of a component, which must not be null. On an inactive object it is only
// registered; Awake then waits for PropagateActive to turn the object on.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_object = this;
    _components.push_back(std::move(component));
    // The id has to exist before a hook runs, since WakeComponent uses it to find out whether
    // Awake destroyed the component.
    _engine->_s->RegisterComponent(c);
    if (_activeInHierarchy) _engine->_s->WakeComponent(c);
}

// ---------------------------------------------------------------------------------------------
// Engine: what it holds

// ---------------------------------------------------------------------------------------------
// Engine: construction

Engine::Engine() : _s(std::make_unique<State>(*this)) {
    LiveEngines().push_back(this);
    g_current = this;
}

// Objects go first, while the services still exist, so OnDisable and OnDestroy can use them.
// Remaining routine frames follow, then the services from last added to first. The engine leaves
// the live list only at the end.
Engine::~Engine() {
    _s->shuttingDown = true;
    // Everything still alive goes through the normal destroy steps, scene by scene.
    for (auto& scene : _s->scenes) {
        // Destroy only queues the object, so the roots list does not change under this loop.
        for (Transform* root : scene->roots) Destroy(&root->GetGameObject());
    }
    _s->SweepDestroyed();
    // A coroutine handle does not own its frame: clearing the list alone would leak the frames.
    for (auto& entry : _s->routines)
        if (entry.handle) entry.handle.destroy();
    _s->routines.clear();
    while (!_s->services.empty()) _s->services.pop_back();
    std::vector<Engine*>& live = LiveEngines();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    g_current = live.empty() ? nullptr : live.back();
}

Engine* Engine::Current() {
    return g_current;
}

const std::vector<std::unique_ptr<SceneInfo>>& Engine::Scenes() const {
    return _s->scenes;
}

size_t Engine::ObjectCount() const {
    return _s->liveObjects;
}

const TimeState& Engine::GetTime() const {
    return _s->time;
}

bool Engine::IsQuitting() const {
    return _s->quitting;
}

// Compares key addresses in the order of adding. If a key was added twice, the earlier service is
// the one found, though both receive frame phases.
IEngineService* Engine::FindServiceByKey(const void* key) const {
    for (auto& [k, service] : _s->services)
        if (k == key) return service.get();
    return nullptr;
}

IEngineService& Engine::AddService(const void* key, std::unique_ptr<IEngineService> service) {
    _s->services.emplace_back(key, std::move(service));
    // The reference is to the service itself and not to the list entry, so it stays valid when the
    // list grows.
    return *_s->services.back().second;
}

// ---------------------------------------------------------------------------------------------
// Scenes

int Engine::CreateScene(std::string name) {
    auto scene = std::make_unique<SceneInfo>();
    scene->handle = _s->nextSceneHandle++;
    scene->name = std::move(name);
    _s->scenes.push_back(std::move(scene));
    // 0 stands for no active scene, so the first scene made becomes the active one.
    if (_s->activeScene == 0) _s->activeScene = _s->scenes.back()->handle;
    return _s->scenes.back()->handle;
}

// The stored handle may be 0 after UnloadScene or name a scene that the sweep has dropped, so it
// is repaired here, on use. The first scene not being unloaded takes over; if there is none, a new
// one is created, which gives CreateObject a place for a root.
int Engine::ActiveScene() {
    if (_s->activeScene == 0 || !_s->SceneOf(_s->activeScene)) {
        _s->activeScene = 0;
        for (auto& s : _s->scenes)
            if (!s->unloading) {
                _s->activeScene = s->handle;
                break;
            }
        if (_s->activeScene == 0) _s->activeScene = CreateScene("Untitled");
    }
    return _s->activeScene;
}

void Engine::SetActiveScene(int handle) {
    if (_s->SceneOf(handle)) _s->activeScene = handle;
}

SceneInfo* Engine::State::SceneOf(int handle) {
    for (auto& s : scenes)
        if (s->handle == handle) return s.get();
    return nullptr;
}

const SceneInfo* Engine::FindScene(int handle) const {
    for (auto& s : _s->scenes)
        if (s->handle == handle) return s.get();
    return nullptr;
}

// Skips scenes being unloaded, so a scene loaded again under the same name is found instead of the
// old one still waiting for the sweep.
const SceneInfo* Engine::FindSceneByName(std::string_view name) const {
    for (auto& s : _s->scenes)
        if (s->name == name && !s->unloading) return s.get();
    return nullptr;
}

// While the flag is set, ForEachObject passes over the scene.
void Engine::SetSceneLoading(int handle, bool loading) {
    if (SceneInfo* scene = _s->SceneOf(handle)) scene->loading = loading;
}

// Queues the roots and keeps the entry; SweepDestroyed drops the scene once its roots list is
// empty. A second call does nothing. Clearing the active handle makes the next ActiveScene call
// choose another scene.
void Engine::UnloadScene(int handle) {
    SceneInfo* scene = _s->SceneOf(handle);
    if (!scene || scene->unloading) return;
    scene->unloading = true;
    for (Transform* root : scene->roots) Destroy(&root->GetGameObject());
    if (_s->activeScene == handle) _s->activeScene = 0;
}

// Works on roots only, as a child shares the scene of its parent. Detach has to come first: it
// finds the old roots list through the object's _scene, which AttachRoot overwrites.
void Engine::MoveToScene(GameObject* root, int handle) {
    if (!root || root->_transform->Parent() || !_s->SceneOf(handle)) return;
    _s->Detach(root->_transform);
    _s->AttachRoot(root->_transform, handle);
}

// The handle must name an existing scene, because the look-up result is used unchecked.
void Engine::State::AttachRoot(Transform* t, int scene) {
    SceneOf(scene)->roots.push_back(t);
    SetSceneOfTree(t, scene);
}

// Each object stores its scene handle itself, so a move has to rewrite the whole subtree.
void Engine::State::SetSceneOfTree(Transform* t, int scene) {
    t->_object->_scene = scene;
    for (Transform* c : t->_children) SetSceneOfTree(c, scene);
}

// Takes the transform out of its parent's children or, for a root, out of its scene's roots; the
// others keep their order. _scene keeps its old value, so the caller has to attach the transform
// again or free the object.
void Engine::State::Detach(Transform* t) {
    if (Transform* p = t->_parent) {
        auto& v = p->_children;
        v.erase(std::remove(v.begin(), v.end(), t), v.end());
        t->_parent = nullptr;
    } else if (SceneInfo* s = SceneOf(t->_object->_scene)) {
        auto& v = s->roots;
        v.erase(std::remove(v.begin(), v.end(), t), v.end());
    }
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject* Engine::CreateObject(std::string name, Transform* parent, bool active, size_t moreComponents) {
    uint32_t index;
    if (!_s->freeObjects.empty()) {
        index = _s->freeObjects.back();
        _s->freeObjects.pop_back();
    } else {
        index = static_cast<uint32_t>(_s->objects.size());
        _s->objects.emplace_back();
    }
    State::ObjectSlot& slot = _s->objects[index];
    // A new generation makes ids of the slot's former object stale: if slot 5 held generation 12
    // and is reused with 40, {5, 12} no longer equals {5, 40}.
    slot.generation = NextGeneration();
    slot.object.reset(new GameObject());
    GameObject* o = slot.object.get();
    o->_id = {index, slot.generation};
    o->_engine = this;
    o->name = std::move(name);
    o->_activeSelf = active;
    ++_s->liveObjects;

    auto transform = std::make_unique<Transform>();
    o->_transform = transform.get();
    transform->_object = o;
    // Room for the transform and the announced components, so that attaching them does not
    // reallocate the list.
    o->_components.reserve(1 + moreComponents);
    o->_components.push_back(std::move(transform));
    // Registered without hooks, the transform gets an id and a serial but enters none of the
    // per-frame lists.
    _s->RegisterComponent(o->_transform, false);

    // Parent and scene are linked before the object is activated, so that activation finds it in
    // its place.
    if (parent) {
        o->_scene = parent->_object->_scene;
        parent->_children.push_back(o->_transform);
        o->_transform->_parent = parent;
    } else {
        _s->AttachRoot(o->_transform, ActiveScene());
    }
    const bool parentActive = parent ? parent->_object->_activeInHierarchy : true;
    // PropagateActive returns at once when the state already matches, so the object has to start
    // as inactive for the call below to do its work. Under an inactive parent it stays off until
    // the parent comes on.
    o->_activeInHierarchy = false;
    if (active && parentActive) _s->PropagateActive(o, true);
    return o;
}

GameObject* Engine::ResolveObject(Id id) const {
    return _s->ResolveObject(id);
}

Component* Engine::ResolveComponent(Id id) const {
    return _s->ResolveComponent(id);
}

// Gives a component its slot, id and creation serial, then enters it in the behaviour list and in
// those per-frame lists its kind is not known to leave empty.
void Engine::State::RegisterComponent(Component* c, bool runsHooks) {
    uint32_t index;
    if (!freeComponents.empty()) {
        index = freeComponents.back();
        freeComponents.pop_back();
    } else {
        index = static_cast<uint32_t>(components.size());
        components.emplace_back();
    }
    ComponentSlot& slot = components[index];
    slot.generation = NextGeneration();
    slot.component = c;
    c->_id = {index, slot.generation};
    c->_serial = nextComponentSerial++;
    if (!runsHooks) return;
    behaviours.push_back(c->_id);
    const std::type_info& kind = typeid(*c);
    // This map is keyed by the type_info address, which is quick to look up. One kind can have
    // several type_info objects, for example across shared libraries, so a new address is checked
    // against the sets, which compare the types themselves.
    auto known = emptyHooksByKind.find(&kind);
    if (known == emptyHooksByKind.end()) {
        uint8_t empty = 0;
        if (emptyUpdateKinds.contains(kind)) empty |= Component::EMPTY_UPDATE;
        if (emptyLateUpdateKinds.contains(kind)) empty |= Component::EMPTY_LATE_UPDATE;
        known = emptyHooksByKind.emplace(&kind, empty).first;
    }
    // A kind met for the first time has no bits set and joins both lists; its first run shows
    // whether the hook is empty. For a kind already known as empty, the component gets the mark
    // right away.
    if (!(known->second & Component::EMPTY_UPDATE))
        updates.push_back(c->_id);
    else
        c->_emptyHooks |= Component::EMPTY_UPDATE;
    if (!(known->second & Component::EMPTY_LATE_UPDATE))
        lateUpdates.push_back(c->_id);
    else
        c->_emptyHooks |= Component::EMPTY_LATE_UPDATE;
}

// Runs Awake once in a component's life and OnEnable each time it comes on. Awake also runs for a
// component whose own switch is off, as long as its object is being activated; OnEnable then waits
// for the switch.
void Engine::State::WakeComponent(Component* c) {
    const Id id = c->_id;
    if (!c->_awake) {
        // Set before the call, so that a hook which leads back here does not run Awake twice.
        c->_awake = true;
        c->Awake();
        // Awake may have destroyed the component. Comparing the look-up result with c does not
        // read the possibly freed memory.
        if (ResolveComponent(id) != c) return;
    }
    // The state is read only now because Awake may have changed it. If Awake turned the component
    // off and on again, the inner call already ran OnEnable, and _enabledNow prevents a second
    // one.
    if (c->_enabled && !c->_enabledNow && c->_object->_activeInHierarchy && !c->_pendingDestroy) {
        c->_enabledNow = true;
        // Queued before OnEnable, after which c may be gone. Going off and on before Start can put
        // the id in the list twice; Step skips the second entry because _started is set by then.
        if (!c->_started && c != c->_object->_transform) toStart.push_back(id);
        c->OnEnable();
    }
}

// Does nothing unless the component was really on, so OnDisable pairs with OnEnable. The flag is
// cleared before the hook, which stops a nested call from running it again, and the component's
// routines are stopped before OnDisable.
void Engine::State::DisableComponent(Component* c) {
    if (!c->_enabledNow) return;
    c->_enabledNow = false;
    engine.StopRoutinesOf(c->_id);
    c->OnDisable();
}

void Engine::State::SetComponentEnabled(Component* c, bool enabled) {
    if (dynamic_cast<Transform*>(c)) return;  // a transform is always on
    // On an inactive object only the switch is stored; PropagateActive acts on it when the object
    // comes on.
    c->_enabled = enabled;
    if (enabled) {
        if (c->_object->_activeInHierarchy) WakeComponent(c);
    } else {
        DisableComponent(c);
    }
}

// Sets the object's state, then handles its components, then its children. The flag is written
// before the hooks, so they see the new state and a hook that sets the opposite one is not turned
// away by the first check.
void Engine::State::PropagateActive(GameObject* o, bool active) {
    if (o->_activeInHierarchy == active) return;
    o->_activeInHierarchy = active;
    const Id id = o->_id;
    // Index loops: callbacks may add components or children while we walk.
    for (size_t i = 0; i < o->_components.size(); ++i) {
        Component* c = o->_components[i].get();
        if (active) {
            WakeComponent(c);
        } else {
            DisableComponent(c);
        }
        // Outside a frame pass DestroyImmediate frees at once, so the object may be gone after a
        // hook.
        if (ResolveObject(id) != o) return;
        if (o->_activeInHierarchy != active)
            return;  // a callback flipped it back; that call finished the work
    }
    for (size_t i = 0; i < o->_transform->_children.size(); ++i) {
        GameObject* child = o->_transform->_children[i]->_object;
        // A child whose own switch is off gets false here, already has that state and returns at
        // once, so its subtree stays off.
        PropagateActive(child, active && child->_activeSelf);
        if (ResolveObject(id) != o || o->_activeInHierarchy != active) return;
    }
}

// Only marks and queues; hooks and freeing come with the next sweep. Null, stale ids and repeated
// calls are ignored.
void Engine::Destroy(GameObject* o) {
    if (!o || o->_pendingDestroy || ResolveObject(o->_id) != o) return;
    o->_pendingDestroy = true;
    _s->pendingObjects.push_back(o->_id);
}

void Engine::Destroy(Component* c) {
    if (!c || c->_pendingDestroy || ResolveComponent(c->_id) != c) return;
    // An object's code reaches its transform without a null check, so the transform must live as
    // long as the object.
    if (c == c->_object->_transform) {
        LogError("a transform cannot be destroyed on its own; destroy its object");
        return;
    }
    c->_pendingDestroy = true;
    _s->pendingComponents.push_back(c->_id);
}

// The transform is left out because it wakes with its object without doing a behaviour's work. A
// tree with no other awake component has no hook that could be running, so it may be freed even
// during a pass.
bool Engine::State::TreeHasAwake(const GameObject* o) const {
    for (auto& c : o->_components)
        if (c->_awake && c.get() != o->_transform) return true;
    for (Transform* child : o->_transform->_children)
        if (TreeHasAwake(child->_object)) return true;
    return false;
}

void Engine::DestroyImmediate(GameObject* o) {
    if (!o || ResolveObject(o->_id) != o) return;
    // Freeing an awake tree now could delete the component whose hook is on the call stack, so the
    // request is queued instead.
    if (_s->traversal > 0 && _s->TreeHasAwake(o)) {
        LogError("DestroyImmediate during a frame pass; use Destroy (deferred to the end of the frame)");
        Destroy(o);
        return;
    }
    _s->DestroyNow(o);
}

void Engine::DestroyImmediate(Component* c) {
    if (!c || ResolveComponent(c->_id) != c) return;
    if (c == c->_object->_transform) {
        LogError("a transform cannot be destroyed on its own; destroy its object");
        return;
    }
    // A component that is not awake has no hook running, so it can go at once even during a pass.
    if (_s->traversal > 0 && c->_awake) {
        LogError("DestroyImmediate during a frame pass; use Destroy (deferred to the end of the frame)");
        Destroy(c);
        return;
    }
    _s->DestroyComponentNow(c);
}

// First step of a teardown: turns components off from the top down. It leaves _activeInHierarchy
// as it is, which the re-enabling below depends on.
void Engine::State::DisableTree(GameObject* o) {
    const Id id = o->_id;
    if (o->_activeInHierarchy) {
        for (size_t i = 0; i < o->_components.size(); ++i) {
            DisableComponent(o->_components[i].get());
            // A callback may have taken the object out of the dying tree (back to its pool).
            if (ResolveObject(id) != o || !o->IsPendingDestroyInHierarchy()) return;
        }
    }
    if (ResolveObject(id) != o) return;
    // Callbacks may re-parent children while we walk: go over the children as they were, and only
    // those still in the tree.
    const size_t first = walk.size();
    // walk is one stack shared by all levels of the recursion. A level that starts at 0 with three
    // children owns entries 0 to 2; its first child works from 3 upwards and shrinks the list back
    // to 3. Ids and indices are used because deeper levels can reallocate the list and hooks can
    // free the children.
    for (Transform* child : o->_transform->_children) walk.push_back(child->_object->_id);
    const size_t end = walk.size();
    for (size_t i = first; i < end; ++i) {
        GameObject* child = ResolveObject(walk[i]);
        if (child && child->_transform->_parent == o->_transform) DisableTree(child);
        if (ResolveObject(id) != o) {
            walk.resize(first);
            return;
        }
    }
    // A child that left the tree and is still active in its new place gets its components back on.
    for (size_t i = first; i < end; ++i) {
        GameObject* child = ResolveObject(walk[i]);
        if (child && !child->IsPendingDestroyInHierarchy() && child->_activeInHierarchy) ReenableTree(child);
    }
    walk.resize(first);
}

// PropagateActive cannot do this work: the object still counts as active, so it would return at
// once. Components that are already on are not affected, as WakeComponent checks _enabledNow.
void Engine::State::ReenableTree(GameObject* o) {
    const Id id = o->_id;
    for (size_t i = 0; i < o->_components.size(); ++i) {
        WakeComponent(o->_components[i].get());
        if (ResolveObject(id) != o || !o->_activeInHierarchy) return;
    }
    for (size_t i = 0; i < o->_transform->_children.size(); ++i) {
        GameObject* child = o->_transform->_children[i]->_object;
        if (child->_activeInHierarchy) ReenableTree(child);
        if (ResolveObject(id) != o || !o->_activeInHierarchy) return;
    }
}

// Second step: runs OnDestroy on children before their parent, and only for components that were
// awake. No memory is freed here, so the hooks can still reach the rest of the tree.
void Engine::State::DestroyTree(GameObject* o) {
    o->_pendingDestroy = true;
    const size_t first = walk.size();
    for (Transform* child : o->_transform->_children) walk.push_back(child->_object->_id);
    const size_t end = walk.size();
    for (size_t i = first; i < end; ++i) {
        GameObject* child = ResolveObject(walk[i]);
        if (child && child->_transform->_parent == o->_transform) DestroyTree(child);
    }
    walk.resize(first);
    for (size_t i = 0; i < o->_components.size(); ++i) {
        Component* c = o->_components[i].get();
        c->_pendingDestroy = true;
        // Joined the tree during the disable walk (a callback added it): it still gets OnDisable.
        if (c->_enabledNow) DisableComponent(c);
        // Needed besides DisableComponent, which returns early for a component that is not on.
        engine.StopRoutinesOf(c->_id);
        if (c->_awake) {
            // Cleared first, so that OnDestroy cannot run twice for one component.
            c->_awake = false;
            c->OnDestroy();
        }
    }
}

// Last step: gives back the slots and the memory. It runs no lifecycle hooks.
void Engine::State::FreeTree(GameObject* o) {
    // Children first; each child is detached from `o` as it goes.
    while (!o->_transform->_children.empty()) FreeTree(o->_transform->_children.back()->_object);
    Detach(o->_transform);
    for (auto& c : o->_components) {
        engine.StopRoutinesOf(c->_id);
        // With the pointer cleared the id finds nothing. The per-frame lists may still hold it
        // until SweepDestroyed compacts them, so the index can be reused before that and only the
        // generation tells the two apart.
        components[c->_id.index].component = nullptr;
        freeComponents.push_back(c->_id.index);
    }
    listsHoldDestroyed = true;
    const uint32_t index = o->_id.index;
    // Moved out of the slot so that the id no longer finds the object and the index can already be
    // reused while the component destructors run.
    std::unique_ptr<GameObject> owned = std::move(objects[index].object);
    freeObjects.push_back(index);
    --liveObjects;
    owned.reset();
}

// Disables the whole tree before the first OnDestroy and frees it after the last, so no hook meets
// a half-freed tree. A hook may itself destroy the object, hence the check after each step.
void Engine::State::DestroyNow(GameObject* o) {
    const Id id = o->_id;
    o->_pendingDestroy = true;
    DisableTree(o);
    if (ResolveObject(id) != o) return;
    // Attach wakes components only on active objects, so one added from OnDestroy is not woken.
    o->_activeInHierarchy = false;
    DestroyTree(o);
    if (ResolveObject(id) != o) return;
    FreeTree(o);
}

// The same order as for a tree, for one component: OnDisable, OnDestroy, slot, memory. The id is
// copied first because c may be gone after a hook.
void Engine::State::DestroyComponentNow(Component* c) {
    const Id id = c->_id;
    c->_pendingDestroy = true;
    DisableComponent(c);
    if (ResolveComponent(id) != c) return;
    engine.StopRoutinesOf(id);
    if (c->_awake) {
        c->_awake = false;
        c->OnDestroy();
    }
    if (ResolveComponent(id) != c) return;
    GameObject* o = c->_object;
    // The slot is cleared before the component is erased, so a look-up made from its destructor
    // finds nothing.
    components[id.index].component = nullptr;
    freeComponents.push_back(id.index);
    listsHoldDestroyed = true;
    auto it = std::find_if(o->_components.begin(), o->_components.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
    if (it != o->_components.end()) o->_components.erase(it);
}

void Engine::State::SweepDestroyed() {
    // Callbacks run here may destroy more; keep going until nothing is pending.
    while (!pendingComponents.empty() || !pendingObjects.empty()) {
        // The pending lists swap places with kept spares, so both keep their room.
        std::vector<Id> dyingComponents = std::move(spareDying);
        dyingComponents.clear();
        // Takes the batch out before hooks run: what they destroy goes to the emptied pending list
        // and waits for the next round, so the list being walked does not change.
        dyingComponents.swap(pendingComponents);
        for (Id id : dyingComponents)
            if (Component* c = ResolveComponent(id)) DestroyComponentNow(c);
        dyingComponents.clear();
        spareDying = std::move(dyingComponents);
        std::vector<Id> dyingObjects = std::move(spareDyingObjects);
        dyingObjects.clear();
        // An entry may already have gone with an earlier one. With a parent queued ahead of its
        // child, the child is freed with the parent and its id then finds nothing.
        dyingObjects.swap(pendingObjects);
        for (Id id : dyingObjects)
            if (GameObject* o = ResolveObject(id)) DestroyNow(o);
        dyingObjects.clear();
        spareDyingObjects = std::move(dyingObjects);
    }
    // Forget unloaded scenes once empty.
    std::erase_if(scenes,
                  [](const std::unique_ptr<SceneInfo>& s) { return s->unloading && s->roots.empty(); });
    // The lists are compacted only when something was freed (not every frame).
    if (listsHoldDestroyed) {
        // Stale ids do no harm before this, as the passes look each one up and skip those not
        // found. toStart is left out because Step empties it itself.
        auto gone = [this](Id id) { return ResolveComponent(id) == nullptr; };
        std::erase_if(behaviours, gone);
        std::erase_if(updates, gone);
        std::erase_if(lateUpdates, gone);
        listsHoldDestroyed = false;
    }
}

// Visits parents before children, including inactive objects, and stops altogether when fn returns
// false. It walks the live lists, so fn must not add, remove or re-parent objects.
void Engine::ForEachObject(const std::function<bool(GameObject&)>& fn) const {
    std::function<bool(Transform*)> walk = [&](Transform* t) {
        if (!fn(*t->_object)) return false;
        for (Transform* c : t->_children)
            if (!walk(c)) return false;
        return true;
    };
    for (auto& s : _s->scenes) {
        if (s->unloading || s->loading) continue;
        for (Transform* root : s->roots)
            if (!walk(root)) return;
    }
}

// ---------------------------------------------------------------------------------------------
// Frame loop

template <class Fn>
void Engine::State::ForEachBehaviour(Fn&& fn) {
    ++traversal;
    // The count is fixed at the start, so components made by a callback are not visited. Access is
    // by index because the list may grow meanwhile.
    const size_t count = behaviours.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = ResolveComponent(behaviours[i]);
        if (!c || c->_pendingDestroy || !c->_awake) continue;
        fn(c);
    }
    --traversal;
}

// Destroy marks only the object passed to it, not its components or children, so a component has
// to ask through its object whether it is about to go.
bool Engine::State::OnDyingObject(const Component* c) const {
    // Cheap in the usual frame: nothing passed to Destroy yet.
    return !pendingObjects.empty() && c->_object->IsPendingDestroyInHierarchy();
}

void Engine::SetTimeScale(float scale) {
    // Written as a negation so that NaN is refused too. At 0 the scaled clock and the waits on it
    // stand still while the unscaled ones go on.
    if (!(scale >= 0)) {
        LogError("time scale must be zero or more; kept " + std::to_string(_s->time.timeScale));
        return;
    }
    _s->time.timeScale = scale;
}

// Services run in the order they were added; one added during the phase still gets it, as the size
// is read each time round.
void Engine::State::RunServices(FramePhase phase) {
    ++traversal;
    for (size_t i = 0; i < services.size(); ++i) services[i].second->OnFramePhase(phase);
    --traversal;
}

void Engine::Step(float dt) {
    // Turns negative steps and NaN into 0, so the clocks never run backwards.
    if (!(dt >= 0)) dt = 0;
    // 1. Time
    _s->time.frameCount += 1;
    // With a dt of 0.02 and a scale of 0.5, the scaled clock advances by 0.01 and the unscaled one
    // by 0.02.
    _s->time.unscaledDeltaTime = dt;
    _s->time.deltaTime = dt * _s->time.timeScale;
    _s->time.time += _s->time.deltaTime;
    _s->time.unscaledTime += dt;
    // 2. Input
    _s->RunServices(FramePhase::Input);
    // 3. Start: what was enabled since the last pass, in creation order (the list may grow while we
    // walk it; new components start in this pass too). A component disabled again before its
    // Start leaves the list; its next OnEnable puts it back.
    if (!_s->toStart.empty()) {
        // Ids that no longer resolve count as serial 0 and sort to the front, where the loop skips
        // them.
        auto byCreation = [this](Id a, Id b) {
            const Component* ca = ResolveComponent(a);
            const Component* cb = ResolveComponent(b);
            return (ca ? ca->_serial : 0) < (cb ? cb->_serial : 0);
        };
        if (!std::is_sorted(_s->toStart.begin(), _s->toStart.end(), byCreation))
            std::stable_sort(_s->toStart.begin(), _s->toStart.end(), byCreation);
        ++_s->traversal;
        for (size_t i = 0; i < _s->toStart.size(); ++i) {
            Component* c = ResolveComponent(_s->toStart[i]);
            // Also drops the second entry of a component that was queued twice, since it has
            // started by then.
            if (!c || c->_started || !c->_awake || c->_pendingDestroy || !c->IsActiveAndEnabled()) continue;
            c->_started = true;
            c->Start();
        }
        --_s->traversal;
        _s->toStart.clear();
    }
    // 4. Update
    _s->RunFrameHook(false);
    // 5. Routines
    _s->RunRoutines();
    // 6. Services
    _s->RunServices(FramePhase::Update);
    // 7. Physics
    _s->RunServices(FramePhase::Physics);
    // 8. LateUpdate
    _s->RunFrameHook(true);
    // 9. Services
    _s->RunServices(FramePhase::LateUpdate);
    // 10. Destroy point
    _s->SweepDestroyed();
    // The sweep marks the routines of destroyed owners as dead; this frees their frames in the
    // same frame.
    _s->CompactRoutines();
}

// Runs Update or LateUpdate over its list, then drops the kinds whose hook turned out to be the
// empty base version.
void Engine::State::RunFrameHook(bool late) {
    std::vector<Id>& ids = late ? lateUpdates : updates;
    const uint8_t emptyBit = late ? Component::EMPTY_LATE_UPDATE : Component::EMPTY_UPDATE;
    bool foundEmpty = false;
    ++traversal;
    const size_t count = ids.size();  // added during the pass: next frame
    for (size_t i = 0; i < count; ++i) {
        Component* c = ResolveComponent(ids[i]);
        // _started matters for a component enabled after this frame's Start pass, for example from
        // an Update: it gets Start first, in the next frame, and only then its first Update.
        if (!c || c->_pendingDestroy || !c->_awake || !c->_started || !c->IsActiveAndEnabled() ||
            OnDyingObject(c))
            continue;
        if (late)
            c->LateUpdate();
        else
            c->Update();
        // c can still be read here: with traversal above zero, DestroyImmediate defers the
        // destruction of awake components.
        if (c->_emptyHooks & emptyBit) foundEmpty = true;
    }
    --traversal;
    if (!foundEmpty) return;
    // A kind found empty leaves the list with all its components, now and when made later.
    auto& kinds = late ? emptyLateUpdateKinds : emptyUpdateKinds;
    // First pass: removes the components that reported themselves and records their kinds, also
    // under any other type_info address known for the same kind.
    std::erase_if(ids, [&](Id id) {
        Component* c = ResolveComponent(id);
        if (!c) return true;
        if (c->_emptyHooks & emptyBit) {
            const std::type_info& kind = typeid(*c);
            if (kinds.insert(kind).second)
                for (auto& [known, empty] : emptyHooksByKind)
                    if (*known == kind) empty |= emptyBit;
            return true;
        }
        return false;
    });
    // Second pass: removes the rest of those kinds, such as disabled components whose hook did not
    // run. The look-up needs no null check because the first pass removed ids that find nothing.
    std::erase_if(ids, [&](Id id) {
        Component* c = ResolveComponent(id);
        if (!kinds.contains(typeid(*c))) return false;
        c->_emptyHooks |= emptyBit;
        return true;
    });
}

void Engine::SetApplicationPaused(bool paused) {
    _s->ForEachBehaviour([paused](Component* c) {
        // Asks only about the object, so components switched off on an active object are told as
        // well.
        if (c->_object->_activeInHierarchy) c->OnApplicationPause(paused);
    });
    // Carries out what the hooks destroyed without waiting for a Step, which may not come while
    // paused.
    _s->SweepDestroyed();
}

void Engine::Quit() {
    // Set before the hooks, so that they already see IsQuitting as true.
    _s->quitting = true;
    _s->ForEachBehaviour([](Component* c) {
        if (c->_object->_activeInHierarchy) c->OnApplicationQuit();
    });
}

// ---------------------------------------------------------------------------------------------
// Routines

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = WaitKind::Scaled;
    // Stored as a point in time, not a countdown: waiting 0.5 seconds at 2.0 gives 2.5, which
    // RoutineDue compares with the clock.
    until = Time::TimeSinceStart() + static_cast<double>(w.seconds);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUnscaledSeconds w) {
    wait = WaitKind::Unscaled;
    until = Time::UnscaledTimeSinceStart() + static_cast<double>(w.seconds);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitFrame) {
    wait = WaitKind::Frame;
    // Due only once the frame count is higher, so a routine started in Update is not resumed by
    // the routine pass of the same frame.
    frame = Time::FrameCount();
    return {};
}

// Starts the inner routine at once and makes the outer one wait for its serial. If no engine or
// owner is found, the wait stays None and the outer routine goes on at the next pass.
std::suspend_always Routine::promise_type::await_transform(Routine&& nested) {
    wait = WaitKind::None;
    Engine* engine = Engine::Current();
    if (!engine) return {};
    // The nested routine belongs to the same owner as this one.
    Id owner;
    for (auto& e : engine->_s->routines)
        if (e.serial == serial) owner = e.owner;
    Component* c = engine->ResolveComponent(owner);
    if (!c) return {};
    // Runs the inner routine's first step inside this call, which may grow the routine list; so
    // the outer routine is known by serial and no entry reference is kept.
    RoutineHandle h = engine->StartRoutine(*c, std::move(nested));
    if (!h.IsNull() && engine->IsRoutineRunning(h)) {
        wait = WaitKind::Nested;
        nested = Routine();
        this->nested = h.serial;
    } else {
        // Finished within its first step: carry on next frame.
        wait = WaitKind::Frame;
        frame = Time::FrameCount();
    }
    return {};
}

// Release hands the coroutine frame to the engine, which from then on has to destroy it, also when
// the start is refused.
RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!owner.IsActiveAndEnabled() || owner._pendingDestroy) {
        LogError("routine not started: '" + owner.GetName() + "' is inactive or disabled");
        h.destroy();
        return {};
    }
    const uint32_t serial = _s->nextRoutineSerial++;
    // Has to be set before the first step, in which a nested routine looks up its owner by this
    // serial.
    h.promise().serial = serial;
    _s->routines.push_back({h, owner._id, serial, false});
    _s->ResumeRoutine(_s->routines.size() - 1);
    return {serial};
}

// A dead entry counts as ended even though its frame may still exist.
bool Engine::IsRoutineRunning(RoutineHandle handle) const {
    if (handle.IsNull()) return false;
    for (auto& e : _s->routines)
        if (e.serial == handle.serial) return !e.dead;
    return false;
}

// Only marks the entry, so a routine may stop itself: its current step runs on to the next
// suspension and is not resumed after that.
void Engine::StopRoutine(RoutineHandle handle) {
    for (auto& e : _s->routines)
        if (e.serial == handle.serial) e.dead = true;
}

void Engine::StopRoutinesOf(Id owner) {
    for (auto& e : _s->routines)
        if (e.owner == owner) e.dead = true;
}

bool Engine::State::RoutineDue(const Routine::promise_type& p) const {
    switch (p.wait) {
        case WaitKind::None:
            return true;
        case WaitKind::Frame:
            return time.frameCount > p.frame;
        case WaitKind::Scaled:
            // A clock at 2.4999995 counts as having reached 2.5, because the margin lifts it to
            // 2.5000005.
            return time.time + WAIT_EPSILON >= p.until;
        case WaitKind::Unscaled:
            return time.unscaledTime + WAIT_EPSILON >= p.until;
        case WaitKind::Nested:
            // True when the inner routine finished, was stopped or is no longer listed. The inner
            // one stands later in the list, so if it ends in a routine pass, the outer one goes on
            // in the next frame.
            return !engine.IsRoutineRunning({p.nested});
    }
    return true;
}

void Engine::State::ResumeRoutine(size_t index) {
    // The entry may move while the routine runs (it can start others); keep the handle by value.
    Routine::Handle h = routines[index].handle;
    const uint32_t serial = routines[index].serial;
    // One routine can start another within its step, so the previous serial is kept and put back.
    // CompactRoutines spares the frame whose serial is set here.
    const uint32_t outer = runningRoutine;
    runningRoutine = serial;
    ++traversal;
    h.resume();
    --traversal;
    runningRoutine = outer;
    for (auto& e : routines)
        if (e.serial == serial && h.done()) e.dead = true;
}

// Routines started during the pass lie beyond count; they had their first step in StartRoutine and
// are next checked in the following frame.
void Engine::State::RunRoutines() {
    const size_t count = routines.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& e = routines[i];
        if (e.dead) continue;
        if (!ResolveComponent(e.owner)) {
            e.dead = true;
            continue;
        }
        if (!RoutineDue(e.handle.promise())) continue;
        // The entry reference must not be used after this call, since the routine may start others
        // and move the list.
        ResumeRoutine(i);
    }
    CompactRoutines();
}

void Engine::State::CompactRoutines() {
    // Frames of dead routines are destroyed here, never while they run.
    for (auto& e : routines) {
        if (e.dead && e.handle && e.serial != runningRoutine) {
            e.handle.destroy();
            // The emptied handle marks the entry for removal below; a dead routine that is still
            // running keeps its handle and goes in a later call.
            e.handle = {};
        }
    }
    std::erase_if(routines, [](const RoutineEntry& e) { return !e.handle; });
}

}  // namespace tb
