#pragma once
// Shared by the tests of the save manager and its participants: a fresh persistent data directory per
// test, direct access to the stored file, and a participant that records the calls it receives.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/nrbf/Nrbf.h"
#include "platform/scene/EngineApi.h"
#include "template/Saving/ISaveLoad.h"
#include "template/Saving/SaveData.h"
#include "template/Saving/SaveManager.h"
#include "template/Saving/SaveSystem.h"
#include "template/Saving/Vector3Saver.h"

namespace Template::save_test {

namespace fs = std::filesystem;

// Every call a Recorder receives, as "<object name>:<Reset|Load|Save>".
inline std::vector<std::string> g_calls;

class Recorder : public tb::Component, public ISaveLoad {
public:
    void Reset(SaveData&) override { g_calls.push_back(GetName() + ":Reset"); }
    void Load(SaveData&) override { g_calls.push_back(GetName() + ":Load"); }
    void Save(SaveData&) override { g_calls.push_back(GetName() + ":Save"); }
};

// The record a reset gives when the tutorial manager takes part.
inline SaveData FreshRecord() {
    SaveData data;
    data.tutorials = std::vector<bool>(SaveData::TUTORIAL_COUNT, false);
    return data;
}

class SaveTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "toybelt-savemanager-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _directory = pattern;
        tb::Application::SetPersistentDataPath(_directory);
        g_calls.clear();
    }
    void TearDown() override {
        tb::Application::SetPersistentDataPath({});
        SaveSystem::SetDirectory({});
        std::error_code ignored;
        fs::remove_all(_directory, ignored);
    }

    const fs::path& Directory() const { return _directory; }
    fs::path File() const { return _directory / "SaveData.quorl"; }

    void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> ReadBytes(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Store(const SaveData& data) const { WriteBytes(File(), tb::nrbf::Write(data.ToRecord())); }
    // The stored record as the file holds it; nullopt when it cannot be read back.
    std::optional<SaveData> Stored() const {
        tb::nrbf::Result parsed = tb::nrbf::Read(ReadBytes(File()), SaveData::RecordShape());
        if (!parsed.Ok()) return std::nullopt;
        return SaveData::FromRecord(*parsed.value);
    }
    // The stored file's inode: writes replace the file, so an unchanged inode means no write.
    ino_t FileInode() const {
        struct stat info {};
        return ::stat(File().c_str(), &info) == 0 ? info.st_ino : 0;
    }

    // A save manager made the way a scene makes one: fields set, then woken.
    SaveManager* StartSaveManager(bool savingOn, const char* name = "SaveManager") {
        tb::GameObject* object = engine.CreateObject(name, nullptr, false);
        auto* manager = object->AddComponent<SaveManager>();
        manager->isSavingOn = savingOn;
        object->SetActive(true);
        return manager;
    }
    template <class T>
    T* AddTo(const char* name, bool active = true, tb::Transform* parent = nullptr) {
        return engine.CreateObject(name, parent, active)->AddComponent<T>();
    }

    tb::Engine engine;

private:
    fs::path _directory;
};

}  // namespace Template::save_test
