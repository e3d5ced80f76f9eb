#pragma once
// The save module: SaveManager keeps the player's record (SaveData) in memory and in one file,
// "<persistent data path>/SaveData.quorl". On creation it gathers the ISaveLoad participants of all
// loaded scenes (inactive ones included) and loads the stored record, or starts from the reset values
// and writes them. It writes the record again whenever the application pauses or resumes, and at quit.
// A stored file that holds no record is moved aside (kept, never deleted) with one warning, and the
// game starts from the reset values; one that cannot be read (permission, an I/O error) is left as it
// is, with one warning, and that run saves nothing. SaveSystem.h holds the file side; ISaveLoad.h the
// participants.
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Ref.h"
#include "template/Core/Singleton.h"
#include "template/Saving/ISaveLoad.h"
#include "template/Saving/SaveData.h"

namespace Template {

class SaveManager : public Singleton<SaveManager> {
public:
    // The record's name; the file is "<name>.<SaveSystem::extensionName>".
    static constexpr const char* RECORD_NAME = "SaveData";

    bool isSavingOn = false;           // whether the stored file is read at start
    std::optional<SaveData> saveData;  // the record in memory; nothing until started
    // Participants in the order found; each implements ISaveLoad. A destroyed one reads missing and
    // is skipped.
    std::vector<tb::Ref<tb::Component>> saveObjects;

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void Init();
    void LoadGame();
    void SaveGame();
    void ResetGame();
    // Writes the record to the file; a failure is logged.
    void WriteFile();
    // Reads the stored record into saveData; false when there is none to use (a damaged file has
    // then been dealt with).
    bool ReadFile();
    template <class Fn>
    void ForEachParticipant(Fn&& fn);

    // Set when the stored file could not be read, or was damaged and could not be moved aside: it is
    // then never written over.
    bool _keepStoredFile = false;
    // The last write failure reported, so that one that repeats is not reported at every pause.
    std::string _lastWriteError;
};

}  // namespace Template
