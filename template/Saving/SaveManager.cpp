#include "template/Saving/SaveManager.h"

#include <string>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"
#include "template/Saving/SaveSystem.h"

namespace Template {

void SaveManager::Awake() {
    if (!Claim()) return;  // a duplicate leaves the file alone
    Init();
}

void SaveManager::OnApplicationPause(bool /*paused*/) {
    SaveGame();
}

void SaveManager::OnApplicationQuit() {
    SaveGame();
}

void SaveManager::Init() {
    saveObjects.clear();
    std::vector<ISaveLoad*> found;
    GetGameObject().GetEngine().FindAll<ISaveLoad>(found);
    for (ISaveLoad* participant : found) {
        auto* component = dynamic_cast<tb::Component*>(participant);
        TB_ASSERT(component != nullptr, "FindAll only lists components");
        saveObjects.emplace_back(component);
    }

    SaveSystem::SetDirectory(tb::Application::PersistentDataPath());
    if (isSavingOn && ReadFile()) {
        LoadGame();
        return;
    }
    saveData = SaveData{};
    ResetGame();
    LoadGame();
}

bool SaveManager::ReadFile() {
    LoadResult<SaveData> stored = SaveSystem::Load<SaveData>(RECORD_NAME);
    if (stored.status == LoadStatus::Loaded) {
        saveData = std::move(stored.value);
        return true;
    }
    if (stored.status == LoadStatus::NoFile) return false;  // the first run
    if (!stored.IsFault()) {
        // The file is there but could not be read (permission, an I/O error): its bytes may be a good
        // record. Writing over it would lose that, so it is kept as it is and nothing is saved.
        _keepStoredFile = true;
        tb::LogWarning("Save file " + stored.Describe() +
                       ". It is left as it is: this run starts from the reset values and saves nothing.");
        return false;
    }

    std::string message = "Save file " + stored.Describe() + ". ";
    FileResult aside = SaveSystem::MoveAside(RECORD_NAME);
    if (aside) {
        message += "It was moved to " + aside.path.string() + "; the game starts from the reset values.";
    } else {
        _keepStoredFile = true;
        message += "It could not be moved aside (" + aside.reason +
                   ") and is left untouched: this run starts from the reset values and saves nothing.";
    }
    tb::LogWarning(message);
    return false;
}

template <class Fn>
void SaveManager::ForEachParticipant(Fn&& fn) {
    for (const tb::Ref<tb::Component>& handle : saveObjects) {
        if (auto* participant = dynamic_cast<ISaveLoad*>(handle.Get())) fn(*participant);
    }
}

void SaveManager::LoadGame() {
    if (!saveData) return;
    ForEachParticipant([this](ISaveLoad& participant) { participant.Load(*saveData); });
}

void SaveManager::SaveGame() {
    if (!saveData) return;
    ForEachParticipant([this](ISaveLoad& participant) { participant.Save(*saveData); });
    WriteFile();
}

void SaveManager::ResetGame() {
    if (!saveData) return;
    ForEachParticipant([this](ISaveLoad& participant) { participant.Reset(*saveData); });
    WriteFile();
}

void SaveManager::WriteFile() {
    if (_keepStoredFile) return;
    FileResult written = SaveSystem::Save(RECORD_NAME, *saveData);
    if (written) {
        _lastWriteError.clear();
        return;
    }
    // A full disk fails every save alike: said once, and again only when the reason changes.
    std::string message = "Save file " + written.path.string() + " was not written: " + written.reason;
    if (message != _lastWriteError) tb::LogError(message);
    _lastWriteError = std::move(message);
}

}  // namespace Template
