#include "template/LevelModule/LevelManager.h"

#include <string>
#include <tuple>

#include "platform/assets/ObjectTree.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/EngineApi.h"
#include "template/Events/Events.h"
#include "template/GameStateModule/GameStateManager.h"
#include "template/Pool/PoolManager.h"

namespace Template {

void BaseLevelManager::Init() {
    int editorIndex = 0;
    if (IsThereLevelOnEditor(editorIndex)) {
        originalLevel = editorIndex + 1;
        fakeLevel = editorIndex + 1;
        _currentLevelIndex = editorIndex;
        ++_loadSerial;
        LevelEvents::OnLevelLoaded.Raise(editorIndex + 1);
        return;
    }
    LoadLevelWithIndex(originalLevel - 1);
}

std::pair<int, int> BaseLevelManager::NextLevelNumbers() {
    int original = originalLevel + 1;
    const int fake = fakeLevel + 1;
    const int count = GetLevelCount();
    if (settings.randomAfterLast && fake > count) {
        if (!_drawnNext) _drawnNext = tb::Random::Range(settings.resetLevel, count + 1);
        original = *_drawnNext;
    }
    if (!settings.randomAfterLast && original > count) original = settings.resetLevel;
    return {original, fake};
}

std::optional<int> BaseLevelManager::ForeseenNextIndex() {
    const int count = GetLevelCount();
    int original = originalLevel + 1;
    if (settings.randomAfterLast && fakeLevel + 1 > count) {
        if (!_drawnNext) return std::nullopt;  // not drawn yet: drawing it now would move the random sequence
        original = *_drawnNext;
    }
    if (!settings.randomAfterLast && original > count) original = settings.resetLevel;
    if (original < 1 || original > count) return std::nullopt;
    return original - 1;
}

void BaseLevelManager::LoadNextLevel() {
    std::tie(originalLevel, fakeLevel) = NextLevelNumbers();
    _drawnNext.reset();
    const int count = GetLevelCount();
    if (count > 0 && (originalLevel < 1 || originalLevel > count)) {
        // A resetLevel outside the list would leave the player without a level.
        tb::LogError("'" + GetName() + "': settings.resetLevel " + std::to_string(settings.resetLevel) +
                     " is outside the level list (1 to " + std::to_string(count) + "); playing level 1");
        originalLevel = 1;
    }
    if (_currentLevelIndex != -1) UnLoadCurrentLevel();
    LoadLevelWithIndex(originalLevel - 1);
}

void BaseLevelManager::ReLoadCurrentLevel() {
    UnLoadCurrentLevel();
    LoadLevelWithIndex(originalLevel - 1);
}

void BaseLevelManager::Reset(SaveData& saveData) {
    saveData.originalLevel = originalLevel;
    saveData.fakeLevel = fakeLevel;
}

void BaseLevelManager::Load(SaveData& saveData) {
    const int original = saveData.originalLevel;
    const int fake = saveData.fakeLevel;
    if (original == 0 && fake == 0) return;  // a record from before levels were kept
    const int count = GetLevelCount();
    if (original >= 1 && original <= count && fake >= original && fake <= MAX_SHOWN_LEVEL) {
        originalLevel = original;
        fakeLevel = fake;
        return;
    }
    tb::LogWarning("Save file: level " + std::to_string(original) + " (shown as " + std::to_string(fake) +
                   ") is not a level of '" + GetName() + "' (1 to " + std::to_string(count) +
                   ", shown at least as the level); starting at level 1");
    originalLevel = 1;
    fakeLevel = 1;
}

void BaseLevelManager::Save(SaveData& saveData) {
    int original = originalLevel;
    int fake = fakeLevel;
    // A level won and not yet left is behind the player: a relaunch goes on with the next one.
    const GameStateManager* game = GetGameObject().GetEngine().FindFirstActive<GameStateManager>();
    if (_currentLevelIndex != -1 && game && game->currentState == GameState::Completed) {
        std::tie(original, fake) = NextLevelNumbers();
        if (original < 1 || original > GetLevelCount()) original = 1;
    }
    saveData.originalLevel = original;
    saveData.fakeLevel = fake;
}

void BaseLevelManager::LoadLevelWithIndex(int index) {
    _currentLevelIndex = index;
    ++_loadSerial;
    LevelEvents::OnLevelLoaded.Raise(fakeLevel);
}

struct PrefabLevelManager::Ahead {
    int index = -1;
    const tb::Prefab* prefab = nullptr;
    const tb::detail::ObjectTree* tree = nullptr;  // the template's tree the build reads
    uint64_t epoch = 0;                            // the resource cache's, when it started
    int scene = 0;                                 // where the objects wait, unawake
    std::unique_ptr<tb::detail::TreeBuild> build;
    bool posing = false, posed = false;   // its world poses are being (have been) worked out
    std::vector<tb::ObjectRef> poseWalk;  // the objects whose poses are still to work out, and below
};

PrefabLevelManager::PrefabLevelManager() = default;

PrefabLevelManager::~PrefabLevelManager() = default;

void PrefabLevelManager::OnEnable() {
    GameStateEvents::OnLevelCompleted.Subscribe(this, &PrefabLevelManager::HandleLevelCompleted);
    GameStateEvents::OnLevelFailed.Subscribe(this, &PrefabLevelManager::HandleLevelFailed);
}

void PrefabLevelManager::OnDisable() {
    GameStateEvents::OnLevelCompleted.Unsubscribe(this, &PrefabLevelManager::HandleLevelCompleted);
    GameStateEvents::OnLevelFailed.Unsubscribe(this, &PrefabLevelManager::HandleLevelFailed);
    _wantAhead.reset();
}

void PrefabLevelManager::OnDestroy() {
    DropAhead();
}

void PrefabLevelManager::HandleLevelCompleted() {
    _wantAhead = ForeseenNextIndex();
}

void PrefabLevelManager::HandleLevelFailed() {
    if (_currentLevelIndex >= 0) _wantAhead = _currentLevelIndex;
}

std::optional<int> PrefabLevelManager::BuildingAhead() const {
    if (!_ahead) return std::nullopt;
    return _ahead->index;
}

bool PrefabLevelManager::AheadStillValid() const {
    // An emptied cache freed the template; a reloaded one has a new tree.
    return _ahead && _ahead->epoch == tb::Resources::Epoch() && &_ahead->prefab->Tree() == _ahead->tree &&
           GetGameObject().GetEngine().FindScene(_ahead->scene) && !_ahead->build->Broken();
}

void PrefabLevelManager::DropAhead() {
    if (!_ahead) return;
    tb::Engine& engine = GetGameObject().GetEngine();
    if (engine.FindScene(_ahead->scene)) {
        engine.SetSceneLoading(_ahead->scene, false);
        engine.UnloadScene(_ahead->scene);
    }
    _ahead.reset();
}

void PrefabLevelManager::BuildAhead(int index) {
    DropAhead();
    if (index < 0 || index >= GetLevelCount()) return;
    tb::Prefab* prefab = levelPrefabs[static_cast<size_t>(index)];
    // A template not read yet is left to its load, which says what is wrong with it, when.
    if (!prefab || !tb::Resources::ReadyAhead(*prefab) || prefab->Tree().roots.empty()) return;
    tb::Engine& engine = GetGameObject().GetEngine();
    auto ahead = std::make_unique<Ahead>();
    ahead->index = index;
    ahead->prefab = prefab;
    ahead->tree = &prefab->Tree();
    ahead->epoch = tb::Resources::Epoch();
    ahead->scene = engine.CreateScene("Level built ahead");
    engine.SetSceneLoading(ahead->scene, true);
    ahead->build = std::make_unique<tb::detail::TreeBuild>(engine, *ahead->tree, nullptr, ahead->scene);
    _ahead = std::move(ahead);
}

void PrefabLevelManager::Update() {
    if (_wantAhead) {
        const int index = *_wantAhead;
        _wantAhead.reset();
        BuildAhead(index);
    }
    if (!_ahead) return;
    if (!AheadStillValid()) {
        DropAhead();
        return;
    }
    if (_ahead->build->ReadyToWake()) {
        if (_ahead->posed) return;
        // Whole and unawake: its world poses are worked out now, POSE_AHEAD_BUDGET objects a frame,
        // rather than on the frame it starts in. They come from its own local poses only (its roots
        // have no parent, and moving them among the active scene's roots leaves them be), so they
        // are the values that frame would work out; whatever its waking moves is worked out again.
        Ahead& ahead = *_ahead;
        if (!ahead.posing) {
            ahead.posing = true;
            if (const tb::SceneInfo* waiting = GetGameObject().GetEngine().FindScene(ahead.scene))
                for (const tb::Transform* root : waiting->roots)
                    ahead.poseWalk.emplace_back(&root->GetGameObject());
        }
        for (size_t n = 0; n < POSE_AHEAD_BUDGET && !ahead.poseWalk.empty(); ++n) {
            const tb::GameObject* o = ahead.poseWalk.back().Get();
            ahead.poseWalk.pop_back();
            if (!o) continue;
            const tb::Transform& t = o->GetTransform();
            (void)t.Rotation();  // works out the cached world values when stale
            for (const tb::Transform* child : t.Children())
                ahead.poseWalk.emplace_back(&child->GetGameObject());
        }
        if (ahead.poseWalk.empty()) ahead.posed = true;
        ++_buildAheadFrames;
        return;
    }
    _ahead->build->Step(BUILD_AHEAD_BUDGET);
    ++_buildAheadFrames;
}

void PrefabLevelManager::UnLoadCurrentLevel() {
    if (tb::GameObject* level = _currentLevelPrefab.Get()) {
        GetGameObject().GetEngine().Destroy(level);
        // Pooled pieces still out in the level (boxes on the belt, trays and parts of toys that did
        // not leave) go back to their pools instead of going with it. Not while the scene itself goes.
        if (!GetGameObject().IsPendingDestroyInHierarchy())
            if (PoolManager* pools = PoolManager::instance()) pools->ReclaimFromDestroyed();
    }
    _currentLevelPrefab.Reset();
}

void PrefabLevelManager::LoadLevelWithIndex(int index) {
    // A bad index or an empty entry would read past the list: refuse the load and say why.
    const int count = GetLevelCount();
    if (index < 0 || index >= count) {
        tb::LogError("level index " + std::to_string(index) + " is outside the level list (" +
                     std::to_string(count) + " levels); check resetLevel and levelPrefabs of '" + GetName() +
                     "'");
        return;
    }
    tb::Prefab* prefab = levelPrefabs[static_cast<size_t>(index)];
    if (!prefab) {
        tb::LogError("levelPrefabs[" + std::to_string(index) + "] of '" + GetName() + "' is empty");
        return;
    }
    // A level file read on first use that turns out malformed: its one error is logged and the level
    // stays unloaded (no level event, so nothing waits for a level that is not there). The load still
    // counts as one, so that Retry or Next can leave it.
    if (!prefab->Ready()) {
        _currentLevelIndex = index;
        ++_loadSerial;
        return;
    }
    const tb::Id self = GetId();
    _wantAhead.reset();
    BaseLevelManager::LoadLevelWithIndex(index);
    if (!tb::detail::ResolveComponent(self)) return;
    if (_ahead && _ahead->index == index && AheadStillValid()) {
        // Built ahead: made whole, moved among the active scene's roots (last, as a new copy would
        // be) and woken.
        std::unique_ptr<Ahead> ahead = std::move(_ahead);
        tb::detail::TreeBuild& build = *ahead->build;
        while (!build.ReadyToWake() && !build.Broken()) build.Step(SIZE_MAX);
        tb::Engine& engine = GetGameObject().GetEngine();
        const tb::SceneInfo* waiting = engine.FindScene(ahead->scene);
        if (!build.Broken() && waiting && waiting->roots.size() == 1) {
            tb::GameObject& root = waiting->roots.front()->GetGameObject();
            engine.MoveToScene(&root, engine.ActiveScene());
            engine.SetSceneLoading(ahead->scene, false);
            engine.UnloadScene(ahead->scene);  // empty now
            build.Finish();
            _currentLevelPrefab = build.Alive().empty() ? nullptr : build.Alive().front();
        } else {
            _ahead = std::move(ahead);
            DropAhead();
            _currentLevelPrefab = tb::Instantiate(*prefab, nullptr);
        }
    } else {
        DropAhead();
        _currentLevelPrefab = tb::Instantiate(*prefab, nullptr);
    }
    // The next level's file is read and checked on a worker while this one is played, so that
    // Next finds it ready (Retry is this level, read already).
    if (const std::optional<int> next = ForeseenNextIndex())
        if (const tb::Prefab* following = levelPrefabs[static_cast<size_t>(*next)])
            tb::Resources::CompileAhead(*following);
}

bool PrefabLevelManager::IsThereLevelOnEditor(int& levelIndex) {
    if (LevelPrefab* placed = GetGameObject().GetEngine().FindFirstActive<LevelPrefab>()) {
        levelIndex = placed->index;
        _currentLevelPrefab = &placed->GetGameObject();
        return true;
    }
    levelIndex = 0;
    return false;
}

}  // namespace Template
