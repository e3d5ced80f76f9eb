#pragma once
// Content loading. The content folder holds JSON files of three kinds (see FORMAT.md beside this header):
//   - data assets {"type": "<asset type>", "fields": {...}}, loaded by resource path with
//     Resources::Load<T>("GameSettings/ToySettings") and kept for the whole run;
//   - templates {"type": "Prefab", "root": {...}} (tb::Prefab, an asset too), instantiated with
//     tb::Instantiate (Prefab.h);
//   - scenes {"type": "Scene", "objects": [...]}, loaded with tb::LoadScene (SceneFile.h).
// Types are named through tb::TypeRegistry (platform/reflect/TypeRegistry.h). A malformed file
// gives one error naming the file and the field path, and nothing is kept or built from it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/assets/Asset.h"
#include "platform/reflect/FieldJson.h"

namespace tb {

class Prefab;

class Resources {
public:
    // The content folder; the runner sets it from --content. Changing it empties the cache.
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();

    // The asset at "<root>/<path>.json", loaded on first use and the same object on every later call.
    // nullptr without a message when there is no such file (callers say what was missing); nullptr
    // with one error when the file is malformed or holds another type (then it is tried again next time).
    template <class T>
    static T* Load(std::string_view path) {
        static_assert(std::is_base_of_v<Asset, T>, "Load<T> needs a tb::Asset type");
        Asset* asset = LoadAsset(path);
        if (!asset) return nullptr;
        if (T* typed = dynamic_cast<T*>(asset)) return typed;
        ReportWrongType(*asset, typeid(T));
        return nullptr;
    }
    // As Load, for an asset of any type.
    static Asset* LoadAsset(std::string_view path);

    struct LoadResult {
        Asset* asset = nullptr;
        bool missing = false;  // no file at that path (error is empty)
        bool cycle = false;    // the asset is being loaded already, further out (a reference cycle)
        bool outside = false;  // the path names a place outside the content folder (error says where)
        ContentError error;    // set when the file is malformed or a reference cycle was found
    };
    // Load without logging: for loaders that report their own errors. A template found for later use
    // (LoadWhenUsed) is read and checked now.
    static LoadResult TryLoad(std::string_view path);
    // The template at `path` without reading it: the Prefab is cached at once and its file is read
    // and checked on first use (Instantiate, Tree), which then reports a malformed file with one
    // error. A template already loaded is returned as it is; no file: `missing`.
    static LoadResult LoadWhenUsed(std::string_view path);

    // Starts reading and checking a template found for later use (LoadWhenUsed) on a worker thread,
    // so that its first use finds it ready: that use waits for the worker if it has not finished,
    // and takes its tree, or reports its error exactly as a read on first use does (one error
    // naming the file and the field, then). Nothing is logged or counted on the worker, and the
    // game goes on the same however far the worker got. Nothing happens for a template read
    // already or being read ahead, or without threads (the browser build). Game thread only;
    // emptying the cache and reloading a template wait for the reads ahead and drop them.
    static void CompileAhead(const Prefab& prefab);
    // Whether a read ahead of the template was started and is not taken yet.
    static bool CompilingAhead(const Prefab& prefab);
    // Whether the template is read and checked, without reading it now: true for one read already,
    // or whose read ahead compiled (waited for, and taken); false, saying nothing, for one unread
    // or whose read ahead failed (its first use reads it, or reports it).
    static bool ReadyAhead(Prefab& prefab);

    // Loads every .json under the root (data assets and templates are then cached) and checks every
    // scene file, without building anything. False when any file has a problem; `report` (if given)
    // receives one line per problem.
    static bool ValidateAll(std::string* report = nullptr);
    // As ValidateAll, except the templates that the scene files under Scenes/ list in fields marked
    // WhenUsed (the level files): they are left unread, to be read and checked when first used, so
    // this costs the same however many levels there are. For a game's start.
    static bool ValidateAllButWhenUsed(std::string* report = nullptr);

    // How many times, since the root was set, a content file failed to load and that was logged (a
    // malformed data asset on Load, a malformed template on first use). The runner reads it to end a
    // run in which a file failed with a failing exit code.
    static uint64_t FailedLoadCount();

    // Reads the template file at `path` again and, when it compiles, gives the cached Prefab the new
    // tree in place (every pointer to it stays valid and later copies follow the file); a template
    // not cached yet is loaded. False with `error` (the cached one unchanged) when the file is
    // missing, malformed or not a template. Copies already made are not touched.
    static bool ReloadTemplate(std::string_view path, ContentError& error);

    // Forgets every cached asset (for tests: every pointer handed out before becomes invalid).
    static void ClearCache();
    // Changes whenever the cache is emptied, so holders of asset pointers can tell theirs are stale.
    static uint64_t Epoch();
    static bool IsCached(std::string_view path);

    // "<root>/<path>.json" as shown in messages.
    static std::string DisplayPath(std::string_view path);
    // False (with `why`, for a message after the file's name) when `file`, its symbolic links
    // followed, lies outside the content folder: content never reaches out of its folder.
    static bool InsideRoot(const std::filesystem::path& file, std::string& why);
    // Reads and parses the file of a resource path; false (with `missing` or `error`) on failure.
    static bool ReadJson(std::string_view path, nlohmann::json& out, bool& missing, ContentError& error);

private:
    friend class Prefab;
    // Reads and checks a template found by LoadWhenUsed; false with `error` (it stays unread).
    static bool CompileWhenUsed(Prefab& prefab, ContentError& error);
    static void CountFailedLoad();
    // A resource path Normalize refused: `outside` with its error when it names a place outside the
    // content folder, else `missing`.
    static void RefuseOutside(std::string_view path, LoadResult& result);
    static bool Validate(bool deferWhenUsed, std::string* report);
    static void ReportWrongType(const Asset& asset, const std::type_info& wanted);
    // Makes the asset a parsed file describes, or fails with one error.
    static std::unique_ptr<Asset> Construct(const nlohmann::json& file, const std::string& path,
                                            ContentError& error);
};

}  // namespace tb
