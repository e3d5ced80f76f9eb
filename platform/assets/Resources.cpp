#include "platform/assets/Resources.h"

#include <algorithm>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "platform/assets/ObjectTree.h"
#include "platform/assets/Prefab.h"
#include "platform/core/FileKind.h"
#include "platform/core/Log.h"

namespace tb {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A template read and checked on a worker thread ahead of its first use.
struct AheadResult {
    std::unique_ptr<detail::ObjectTree> tree;  // set when it compiled
    ContentError error;                        // set when it did not
    bool handedBack = false;  // the worker met what only the game thread may do: read it on first use
};

struct State {
    // The type registry a worker reads is made before the cache, so that it outlives it (and the
    // workers it waits for).
    State() { TypeRegistry::Instance(); }
    fs::path root;
    // Guards `cache` and the Prefabs' trees while a worker reads a template ahead. Held only for a
    // look-up or an insertion, never across a file's load.
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> cache;
    // Reads under way or done and not yet taken, by template; the game thread alone starts and
    // takes them. Last, so that they are waited for before the cache goes.
    struct Ahead {
        std::future<AheadResult> worker;
        std::optional<AheadResult> result;  // once taken from the worker
        AheadResult& Result() {
            if (!result) result = worker.get();
            return *result;
        }
    };
    std::map<const Prefab*, Ahead> ahead;
};

State& S() {
    static State state;
    return state;
}

// Resource paths being loaded on this thread, outermost first (to find reference cycles).
thread_local std::vector<std::string> t_loading;
// Set on a worker thread that reads a template ahead; it then hands back, rather than read, a
// template found for later use (reading one changes a Prefab others hold).
thread_local bool t_ahead = false;
thread_local bool t_handedBack = false;

// Waits for every read ahead and drops its result (the cache or the files changed under it).
void DropReadsAhead() {
    State& s = S();
    for (auto& [prefab, ahead] : s.ahead)
        if (ahead.worker.valid()) ahead.worker.wait();
    s.ahead.clear();
}

constexpr std::string_view EXTENSION = ".json";

// "GameSettings/ToySettings" (a trailing ".json" is accepted); false for paths that would leave
// the content folder or have empty parts.
bool Normalize(std::string_view path, std::string& out) {
    if (path.size() >= EXTENSION.size() && path.substr(path.size() - EXTENSION.size()) == EXTENSION)
        path.remove_suffix(EXTENSION.size());
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        const std::string_view part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = slash + 1;
    }
    out = std::string(path);
    return true;
}

// A resource path that Normalize refuses because it names a place outside the content folder (an
// absolute path, or one whose ".." parts climb above the folder): the message says so, with the
// file it would have read.
bool OutsideMessage(std::string_view path, std::string& message) {
    std::string file(path);
    if (!file.ends_with(EXTENSION)) file += EXTENSION;
    fs::path where;
    if (!path.empty() && path.front() == '/') {
        where = fs::path(file).lexically_normal();
    } else {
        const fs::path inside = fs::path(file).lexically_normal();
        if (inside.empty() || *inside.begin() != "..") return false;
        std::error_code ec;
        where = (fs::absolute(S().root, ec) / inside).lexically_normal();
    }
    std::error_code ec;
    message = "\"";
    message.append(path);
    message += "\" lies outside the content folder (";
    message += where.generic_string();
    if (!fs::exists(where, ec)) message += ", which does not exist either";
    message += "); content paths are relative to the content folder, such as \"Templates/Toy\"";
    return true;
}

std::string LastPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TypeNameOf(const std::type_info& type) {
    const TypeInfo* info = TypeRegistry::Instance().Find(std::type_index(type));
    return info ? info->Name() : std::string(type.name());
}

}  // namespace

namespace {
uint64_t g_failedLoads = 0;
}

void Resources::SetRoot(fs::path root) {
    if (root == S().root) return;
    ClearCache();  // waits for the reads ahead, which read the root
    g_failedLoads = 0;
    S().root = std::move(root);
}

const fs::path& Resources::Root() {
    return S().root;
}

std::string Resources::DisplayPath(std::string_view path) {
    std::string file(path);
    if (file.size() < EXTENSION.size() || file.substr(file.size() - EXTENSION.size()) != EXTENSION)
        file += EXTENSION;
    return S().root.empty() ? file : (S().root / file).generic_string();
}

bool Resources::ReadJson(std::string_view path, json& out, bool& missing, ContentError& error) {
    missing = false;
    std::string key;
    if (!Normalize(path, key)) {
        missing = true;
        return false;
    }
    const std::string display = DisplayPath(key);
    const fs::path file = S().root / (key + std::string(EXTENSION));
    const FileKind kind = KindOf(file);
    if (kind == FileKind::Missing) {
        missing = true;
        return false;
    }
    if (kind != FileKind::Regular) {
        error = ContentError{display, "", "is " + Describe(kind) + ", not a content file", ""};
        return false;
    }
    if (std::string why; !InsideRoot(file, why)) {
        error = ContentError{display, "", why, ""};
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        error = ContentError{display, "", "cannot be read", ""};
        return false;
    }
    return ParseJson(text.str(), display, out, error);
}

void Resources::RefuseOutside(std::string_view path, LoadResult& result) {
    std::string message;
    if (!OutsideMessage(path, message)) {
        result.missing = true;
        return;
    }
    result.outside = true;
    result.error = ContentError{DisplayPath(path), "", message, ""};
}

bool Resources::InsideRoot(const fs::path& file, std::string& why) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::absolute(S().root, ec), ec);
    if (ec) return true;
    const fs::path real = fs::weakly_canonical(fs::absolute(file, ec), ec);
    if (ec) return true;
    const fs::path relative = real.lexically_relative(root);
    if (!relative.empty() && *relative.begin() != "..") return true;
    why = "is a symbolic link that leads out of the content folder (to " + real.generic_string() +
          "); content files lie inside it";
    return false;
}

Resources::LoadResult Resources::TryLoad(std::string_view path) {
    LoadResult result;
    std::string key;
    if (!Normalize(path, key)) {
        RefuseOutside(path, result);
        return result;
    }
    State& s = S();
    Asset* cached = nullptr;
    bool later = false;
    {
        std::lock_guard lock(s.mutex);
        if (auto it = s.cache.find(key); it != s.cache.end()) {
            cached = it->second.get();
            auto* prefab = dynamic_cast<Prefab*>(cached);
            later = prefab && prefab->_whenUsed;
        }
    }
    if (cached) {
        if (later) {
            if (t_ahead) {
                t_handedBack = true;
                result.error = ContentError{DisplayPath(key), "", "is read on first use", ""};
                return result;
            }
            if (!CompileWhenUsed(static_cast<Prefab&>(*cached), result.error)) return result;
        }
        result.asset = cached;
        return result;
    }
    if (std::find(t_loading.begin(), t_loading.end(), key) != t_loading.end()) {
        std::string chain;
        for (auto it = std::find(t_loading.begin(), t_loading.end(), key); it != t_loading.end(); ++it)
            chain += *it + " -> ";
        result.error = ContentError{DisplayPath(t_loading.back()), "", "reference cycle: " + chain + key, ""};
        result.cycle = true;
        return result;
    }
    json j;
    if (!ReadJson(key, j, result.missing, result.error)) return result;
    t_loading.push_back(key);
    std::unique_ptr<Asset> asset = Construct(j, key, result.error);
    t_loading.pop_back();
    if (!asset) return result;
    asset->_resourcePath = key;
    std::lock_guard lock(s.mutex);
    // A worker reading ahead may have loaded the same file meanwhile: the first one kept is used.
    result.asset = s.cache.emplace(key, std::move(asset)).first->second.get();
    return result;
}

Resources::LoadResult Resources::LoadWhenUsed(std::string_view path) {
    LoadResult result;
    std::string key;
    if (!Normalize(path, key)) {
        RefuseOutside(path, result);
        return result;
    }
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (auto it = s.cache.find(key); it != s.cache.end()) {
        result.asset = it->second.get();
        return result;
    }
    std::error_code ec;
    if (!fs::is_regular_file(s.root / (key + std::string(EXTENSION)), ec)) {
        result.missing = true;
        return result;
    }
    auto prefab = std::make_unique<Prefab>();
    prefab->_whenUsed = true;
    prefab->_resourcePath = key;
    result.asset = prefab.get();
    s.cache.emplace(key, std::move(prefab));
    return result;
}

namespace {

// Reads the template file at `key` and compiles it into `tree` (the key on the loading stack while
// it compiles, so references back to it are seen as a cycle).
bool CompileTemplateTree(const std::string& key, detail::ObjectTree& tree, ContentError& error) {
    json j;
    bool missing = false;
    if (!Resources::ReadJson(key, j, missing, error)) {
        if (missing) error = ContentError{Resources::DisplayPath(key), "", "no such template file", ""};
        return false;
    }
    if (!j.is_object() || !j.contains("type") || j["type"] != "Prefab") {
        error =
            ContentError{Resources::DisplayPath(key), "type", "a template file has \"type\": \"Prefab\"", ""};
        return false;
    }
    t_loading.push_back(key);
    const bool ok = detail::CompileTemplateFile(j, Resources::DisplayPath(key), LastPart(key), tree, error);
    t_loading.pop_back();
    return ok;
}

#ifndef __EMSCRIPTEN__
// The body of a read ahead, on its worker thread (the browser build has none: see CompileAhead).
AheadResult ReadAhead(const std::string& key) {
    t_ahead = true;
    t_handedBack = false;
    AheadResult result;
    try {
        auto tree = std::make_unique<detail::ObjectTree>();
        if (CompileTemplateTree(key, *tree, result.error)) {
            tree->Form();  // what copies are made from, made here too
            result.tree = std::move(tree);
        }
    } catch (const std::exception&) {
        t_handedBack = true;  // out of memory, or the like: the game thread tries it again
    }
    result.handedBack = t_handedBack;
    t_loading.clear();
    return result;
}
#endif

}  // namespace

bool Resources::CompileWhenUsed(Prefab& prefab, ContentError& error) {
    if (!prefab._whenUsed) return true;
    const std::string key = prefab.ResourcePath();
    State& s = S();
    if (std::find(t_loading.begin(), t_loading.end(), key) != t_loading.end()) {
        std::string chain;
        for (auto it = std::find(t_loading.begin(), t_loading.end(), key); it != t_loading.end(); ++it)
            chain += *it + " -> ";
        error = ContentError{DisplayPath(t_loading.back()), "", "reference cycle: " + chain + key, ""};
        return false;
    }
    std::unique_ptr<detail::ObjectTree> tree;
    if (auto it = s.ahead.find(&prefab); it != s.ahead.end()) {
        // Read ahead: its result is what reading it now would give (the same file, the same
        // templates), so the game goes on the same however far the worker got.
        AheadResult ahead = std::move(it->second.Result());
        s.ahead.erase(it);
        if (!ahead.handedBack) {
            if (!ahead.tree) {
                error = ahead.error;
                return false;
            }
            tree = std::move(ahead.tree);
        }
    }
    if (!tree) {
        tree = std::make_unique<detail::ObjectTree>();
        if (!CompileTemplateTree(key, *tree, error)) return false;
    }
    std::lock_guard lock(s.mutex);
    prefab._tree = std::move(tree);
    prefab._whenUsed = false;
    return true;
}

void Resources::CompileAhead(const Prefab& prefab) {
#ifdef __EMSCRIPTEN__
    (void)prefab;  // no threads in the browser build: the template is read on first use
#else
    State& s = S();
    if (t_ahead || s.ahead.count(&prefab) > 0) return;
    {
        std::lock_guard lock(s.mutex);
        if (!prefab._whenUsed) return;
    }
    detail::PrepareComponentSamples();
    const std::string key = prefab.ResourcePath();
    try {
        s.ahead[&prefab].worker = std::async(std::launch::async, [key] { return ReadAhead(key); });
    } catch (const std::system_error&) {
        // No thread to be had: it is read on first use.
    }
#endif
}

bool Resources::CompilingAhead(const Prefab& prefab) {
    return S().ahead.count(&prefab) > 0;
}

bool Resources::ReadyAhead(Prefab& prefab) {
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        if (!prefab._whenUsed) return true;
    }
    auto it = s.ahead.find(&prefab);
    if (it == s.ahead.end()) return false;
    AheadResult& ahead = it->second.Result();
    if (ahead.handedBack || !ahead.tree) return false;  // kept for the first use, which says why
    std::lock_guard lock(s.mutex);
    prefab._tree = std::move(ahead.tree);
    prefab._whenUsed = false;
    s.ahead.erase(it);
    return true;
}

bool Resources::ReloadTemplate(std::string_view path, ContentError& error) {
    std::string key;
    if (!Normalize(path, key)) {
        error = ContentError{DisplayPath(path), "", "no such template file", ""};
        return false;
    }
    State& s = S();
    DropReadsAhead();  // they may have copied the old tree
    Prefab* cached = nullptr;
    bool found = false;
    {
        std::lock_guard lock(s.mutex);
        auto it = s.cache.find(key);
        found = it != s.cache.end();
        if (found) cached = dynamic_cast<Prefab*>(it->second.get());
    }
    if (!found) {
        LoadResult loaded = TryLoad(key);
        if (loaded.asset && dynamic_cast<Prefab*>(loaded.asset)) return true;
        error = loaded.error.IsSet()
                    ? loaded.error
                    : ContentError{DisplayPath(key), "",
                                   loaded.missing ? "no such template file" : "is not a template", ""};
        return false;
    }
    if (!cached) {
        error = ContentError{DisplayPath(key), "type", "is not a template", ""};
        return false;
    }
    auto tree = std::make_unique<detail::ObjectTree>();
    if (!CompileTemplateTree(key, *tree, error)) return false;
    std::lock_guard lock(s.mutex);
    std::swap(cached->_tree, tree);
    cached->_whenUsed = false;
    return true;
}

Asset* Resources::LoadAsset(std::string_view path) {
    LoadResult result = TryLoad(path);
    if (result.error.IsSet()) {
        CountFailedLoad();
        LogError(result.error.Text());
    }
    return result.asset;
}

void Resources::CountFailedLoad() {
    ++g_failedLoads;
}

uint64_t Resources::FailedLoadCount() {
    return g_failedLoads;
}

std::unique_ptr<Asset> Resources::Construct(const json& j, const std::string& key, ContentError& error) {
    const std::string file = Resources::DisplayPath(key);
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        error = ContentError{
            file, "type",
            "a content file is an object with a \"type\": \"Prefab\", \"Scene\" or an asset type", ""};
        return nullptr;
    }
    const std::string type = j["type"].get<std::string>();
    if (type == "Prefab") {
        auto prefab = std::make_unique<Prefab>();
        if (!detail::CompileTemplateFile(j, file, LastPart(key), *prefab->_tree, error)) return nullptr;
        return prefab;
    }
    if (type == "Scene") {
        error = ContentError{file, "type", "a scene file is loaded with LoadScene, not as an asset", ""};
        return nullptr;
    }
    const TypeRegistry& reg = TypeRegistry::Instance();
    const TypeInfo* info = reg.Find(type);
    if (!info || info->Kind() != TypeKind::Asset) {
        std::vector<std::string> names = reg.Names(TypeKind::Asset);
        names.push_back("Scene");
        error = ContentError{
            file, "type",
            (info ? "\"" + type + "\" is not an asset type" : "unknown asset type \"" + type + "\"") +
                DidYouMean(type, names),
            ""};
        return nullptr;
    }
    if (!info->CanCreate()) {
        error = ContentError{file, "type", "\"" + type + "\" is abstract and cannot be loaded", ""};
        return nullptr;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "type" && it.key() != "fields") {
            error = ContentError{
                file, it.key(),
                "unknown key \"" + it.key() + "\" in an asset file (its values go in \"fields\")", ""};
            return nullptr;
        }
    FieldSet fields;
    if (j.contains("fields")) {
        FieldReadContext context;
        context.file = file;
        context.loadAsset = [&file](std::string_view path, const std::string& site, ContentError& e) {
            return detail::LoadReferencedAsset(path, file, site, e);
        };
        context.loadWhenUsed = [&file](std::string_view path, std::type_index target, const std::string& site,
                                       ContentError& e) {
            return detail::LoadReferencedAssetWhenUsed(path, target, file, site, e);
        };
        if (!ReadFieldSet(*info, j["fields"], "fields", context, fields, error)) return nullptr;
    }
    std::unique_ptr<Asset> asset = info->CreateAsset();
    ApplyFieldSet(*info, info->FromAsset(asset.get()), fields);
    return asset;
}

void Resources::ReportWrongType(const Asset& asset, const std::type_info& wanted) {
    LogError(DisplayPath(asset.ResourcePath()) + ": is of type " + TypeNameOf(typeid(asset)) + ", not " +
             TypeNameOf(wanted));
}

namespace {
uint64_t g_cacheEpoch = 1;
}

void Resources::ClearCache() {
    TB_ASSERT(t_loading.empty(), "the resource cache cannot be cleared while an asset loads");
    DropReadsAhead();
    std::lock_guard lock(S().mutex);
    S().cache.clear();
    ++g_cacheEpoch;
}

uint64_t Resources::Epoch() {
    return g_cacheEpoch;
}

bool Resources::IsCached(std::string_view path) {
    std::string key;
    if (!Normalize(path, key)) return false;
    std::lock_guard lock(S().mutex);
    return S().cache.count(key) > 0;
}

bool Resources::ValidateAll(std::string* report) {
    return Validate(false, report);
}

bool Resources::ValidateAllButWhenUsed(std::string* report) {
    return Validate(true, report);
}

bool Resources::Validate(bool deferWhenUsed, std::string* report) {
    const fs::path& root = S().root;
    std::vector<std::string> lines;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        lines.push_back("content folder not found: " + root.generic_string());
    } else {
        std::vector<std::string> keys;
        for (fs::recursive_directory_iterator it(root, ec), end; it != end && !ec; it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != EXTENSION) continue;
            std::string key = it->path().lexically_relative(root).generic_string();
            key.resize(key.size() - EXTENSION.size());
            keys.push_back(std::move(key));
        }
        std::sort(keys.begin(), keys.end());
        // Scene files first: compiling them finds the templates they defer (cached unread), which
        // are then passed over.
        if (deferWhenUsed)
            std::stable_partition(keys.begin(), keys.end(),
                                  [](const std::string& key) { return key.starts_with("Scenes/"); });
        // A file that fails because of a file it uses gives the same error as that file: report it once.
        std::set<std::string> seen;
        for (const std::string& key : keys) {
            if (deferWhenUsed) {
                std::lock_guard lock(S().mutex);
                auto it = S().cache.find(key);
                auto* prefab = it == S().cache.end() ? nullptr : dynamic_cast<Prefab*>(it->second.get());
                if (prefab && prefab->_whenUsed) continue;
            }
            ContentError error;
            json j;
            bool missing;
            if (!ReadJson(key, j, missing, error)) {
                if (missing) continue;  // a name Normalize refuses, e.g. "a..json"
            } else if (j.is_object() && j.contains("type") && j["type"] == "Scene") {
                detail::ObjectTree tree;
                std::string name;
                detail::CompileSceneFile(j, DisplayPath(key), LastPart(key), tree, name, error);
            } else {
                error = TryLoad(key).error;
            }
            if (!error.IsSet()) continue;
            if (seen.insert(error.file + "\n" + error.path + "\n" + error.message).second)
                lines.push_back(error.Text());
        }
    }
    if (report) {
        report->clear();
        for (const std::string& line : lines) *report += line + "\n";
    }
    return lines.empty();
}

// ---------------------------------------------------------------------------------------------

Asset* detail::LoadReferencedAssetWhenUsed(std::string_view path, std::type_index target,
                                           const std::string& file, const std::string& site,
                                           ContentError& error) {
    if (target != typeid(Prefab)) return LoadReferencedAsset(path, file, site, error);
    Resources::LoadResult result = Resources::LoadWhenUsed(path);
    if (result.asset) return result.asset;
    if (result.outside) {
        error = ContentError{file, site, result.error.message, ""};
        return nullptr;
    }
    error = ContentError{
        file, site,
        "no content file for \"" + std::string(path) + "\" (" + Resources::DisplayPath(path) + ")", ""};
    return nullptr;
}

Asset* detail::LoadReferencedAsset(std::string_view path, const std::string& file, const std::string& site,
                                   ContentError& error) {
    Resources::LoadResult result = Resources::TryLoad(path);
    if (result.asset) return result.asset;
    // Each kind of failure in its own arm, in the order they are told apart.
    // NOLINTNEXTLINE(bugprone-branch-clone)
    if (result.outside) {
        error = ContentError{file, site, result.error.message, ""};
    } else if (result.missing) {
        error = ContentError{
            file, site,
            "no content file for \"" + std::string(path) + "\" (" + Resources::DisplayPath(path) + ")", ""};
    } else if (result.cycle) {
        error = ContentError{file, site, result.error.message, ""};
    } else {
        error = result.error;
        error.usedBy += " (used by " + file + ": " + site + ")";
    }
    return nullptr;
}

}  // namespace tb
