#pragma once
// Level flow: which level is played, and putting it into the scene. Two numbers are kept: the
// loaded level (`originalLevel`) and the number shown to the player (`fakeLevel`); they are equal on
// the first pass through the list, after which the shown number keeps counting while the loaded one
// restarts at `resetLevel` or is drawn at random. A level load announces the shown number on
// LevelEvents::OnLevelLoaded before the level's template is instantiated.
//
// The manager keeps the player's place in the save file (an ISaveLoad participant): both numbers,
// those of the next level once the level in play is won, so that a relaunch resumes where the
// player stands. A record without numbers (zeros: written before levels were kept) starts at the
// start values; numbers that name no level of the list start at level 1 with one warning.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/scene/Ref.h"
#include "template/Core/BaseMono.h"
#include "template/Core/Modules.h"
#include "template/Saving/ISaveLoad.h"

namespace tb {
class Prefab;
}

namespace Template {

struct LevelManagerData {
    int resetLevel = 1;            // level number the sequence restarts at after the last level
    bool randomAfterLast = false;  // after the last level, draw each next level in [resetLevel, N]
};

class BaseLevelManager : public BaseMono, public IModuleInit, public ISaveLoad {
public:
    // The highest shown number a save file may hold; more is taken for a damaged file.
    static constexpr int MAX_SHOWN_LEVEL = 1000000;

    LevelManagerData settings;
    int originalLevel = 1;  // number of the loaded level, from 1
    int fakeLevel = 1;      // number shown to the player, from 1

    void Init() override;
    void LoadNextLevel();
    void ReLoadCurrentLevel();

    virtual void UnLoadCurrentLevel() = 0;
    virtual void LoadLevelWithIndex(int index);
    virtual int GetLevelCount() = 0;
    virtual bool IsThereLevelOnEditor(int& levelIndex) = 0;

    // Writes the start values (originalLevel and fakeLevel as set before the first load).
    void Reset(SaveData& saveData) override;
    // Takes both numbers from the record; see the header comment for records that name no level.
    void Load(SaveData& saveData) override;
    // Puts the numbers to resume at into the record: the level in play, or the next one once it is won.
    void Save(SaveData& saveData) override;

    int CurrentLevelIndex() const { return _currentLevelIndex; }
    // The index of the level LoadNextLevel will load, when it is known without a random draw.
    std::optional<int> ForeseenNextIndex();
    // Counts level loads (the level placed in the editor included): tells apart requests made for
    // one level from those made for the next.
    int LoadSerial() const { return _loadSerial; }

protected:
    int _currentLevelIndex = -1;
    int _loadSerial = 0;

private:
    // The numbers LoadNextLevel moves to. A random draw is made once per level and kept, so that a
    // save in between and the move itself agree.
    std::pair<int, int> NextLevelNumbers();

    std::optional<int> _drawnNext;  // the draw for the level after this one, once made
};

// Marks the root of a level template; `index` is its place in the level list (from 0).
class LevelPrefab : public BaseMono {
public:
    int index = 0;
};

// Puts a level's template into the scene. While the player looks at the end of a level (once
// OnLevelCompleted or OnLevelFailed is raised), the level Next or Retry will load is built ahead,
// a few objects a frame, in a scene of its own that finds pass over, without waking; the load
// that asks for that level then only moves it into the active scene and wakes it, so that the
// level starts on the same frame, with the same objects waking in the same order, as when it is
// built whole there. A load of another level drops what was built ahead.
class PrefabLevelManager : public BaseLevelManager {
public:
    // Units of work a frame gives to building ahead: one object made, or one component's fields set.
    static constexpr size_t BUILD_AHEAD_BUDGET = 100;
    // Objects whose world poses are worked out a frame, once the level built ahead is whole.
    static constexpr size_t POSE_AHEAD_BUDGET = 400;

    std::vector<tb::Prefab*> levelPrefabs;

    PrefabLevelManager();
    ~PrefabLevelManager() override;

    void UnLoadCurrentLevel() override;
    void LoadLevelWithIndex(int index) override;
    int GetLevelCount() override { return static_cast<int>(levelPrefabs.size()); }
    bool IsThereLevelOnEditor(int& levelIndex) override;

    tb::GameObject* CurrentLevelObject() const { return _currentLevelPrefab.Get(); }
    // The level being built ahead (its index), when one is.
    std::optional<int> BuildingAhead() const;
    // Frames in which part of a level was built ahead, since the start.
    uint64_t BuildAheadFrames() const { return _buildAheadFrames; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    struct Ahead;
    void HandleLevelCompleted();
    void HandleLevelFailed();
    // Starts building the level at `index` ahead, when its template is read already (or read ahead).
    void BuildAhead(int index);
    // Destroys what was built ahead (at the destroy point), if anything.
    void DropAhead();
    // Whether what was built ahead still stands on the template's current tree.
    bool AheadStillValid() const;

    tb::ObjectRef _currentLevelPrefab;
    std::optional<int> _wantAhead;  // the level to build ahead from the next frame on
    std::unique_ptr<Ahead> _ahead;
    uint64_t _buildAheadFrames = 0;
};

}  // namespace Template
