#pragma once
// Field values between JSON and registered types. Reading is done in two steps so that content can
// be checked once and applied many times: ReadFieldSet checks a JSON object against a type and
// gives a FieldSet (the fields it names, with typed values, asset references already loaded and
// scene references still as paths); ApplyFieldSet writes a FieldSet into an object and cannot fail.
// Fields a file leaves out keep the values the constructor gave them.
// Also: JSON text parsing with line/column and duplicate-key errors, and writing fields to JSON.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/reflect/TypeRegistry.h"

namespace tb {

// One content problem: the file at fault, the field path inside it and what is wrong.
struct ContentError {
    std::string file;     // e.g. "content/Levels/Level1.json"
    std::string path;     // e.g. "root.children[0].components[1].fields.speed"; empty for the whole file
    std::string message;  // e.g. "expected a number, got \"fast\""
    std::string
        usedBy;  // the chain of files that referenced the faulty one, e.g. " (used by a.json: fields.x)"

    bool IsSet() const { return !message.empty(); }
    // "file: path: message (used by ...)"
    std::string Text() const;
};

struct FieldEntry;

// A typed value read from JSON for a field of a given FieldType.
struct FieldValue {
    FieldKind kind = FieldKind::Bool;
    bool boolean = false;
    int64_t integer = 0;               // Int, Enum
    double number = 0;                 // Float, Double
    std::string text;                  // String; a scene reference's path while unresolved
    std::array<float, 4> vec{};        // Vec2..Vec4, Color (r, g, b, a), Quat (Euler degrees x, y, z)
    std::vector<FieldValue> items;     // List
    std::vector<FieldEntry> fields;    // Record: the fields the file gave
    const TypeInfo* record = nullptr;  // Record: its registered type
    // ObjectRef / ComponentRef once resolved: the object's node in its tree (-1: none) and the
    // component's index on it (-1: the transform).
    int node = -1;
    int component = -1;
    // Unresolved scene reference: the path is in `text`, the field path in `site`.
    bool pending = false;
    std::string site;
    const FieldType* refType = nullptr;
    Asset* asset = nullptr;  // AssetRef (nullptr: none)
};

struct FieldEntry {
    const FieldInfo* field = nullptr;
    FieldValue value;
};

using FieldSet = std::vector<FieldEntry>;

struct FieldReadContext {
    std::string file;  // shown in errors
    // Object and component references are allowed (templates and scenes); they are left pending.
    bool sceneRefs = false;
    // Loads an asset referenced by path from the field at `site`; nullptr with `error` set on failure.
    std::function<Asset*(std::string_view path, const std::string& site, ContentError& error)> loadAsset;
    // For fields marked WhenUsed: gives an asset of type `target` that loads on first use, when it can
    // (templates), else loads it as loadAsset does. Unset: such fields load at once.
    std::function<Asset*(std::string_view path, std::type_index target, const std::string& site,
                         ContentError& error)>
        loadWhenUsed;
    bool whenUsed = false;  // reading a field marked WhenUsed
};

// Where resolved scene references point when a FieldSet is applied.
struct FieldApplyContext {
    std::function<GameObject*(int node)> object;
    std::function<Component*(int node, int component)> component;
};

// Reads the fields of `type` named by the JSON object `json` (an error for unknown names and wrong
// value types). `path` is the JSON path of `json`, used in errors.
bool ReadFieldSet(const TypeInfo& type, const nlohmann::json& json, const std::string& path,
                  const FieldReadContext& context, FieldSet& out, ContentError& error);
// Reads one value of field type `type`.
bool ReadFieldValue(const FieldType& type, const nlohmann::json& json, const std::string& path,
                    const FieldReadContext& context, FieldValue& out, ContentError& error);

// Writes the entries into `object` (an object of `type`), in order. Lists are replaced as a whole;
// records are merged field by field. Scene references need `context` (otherwise they are cleared).
void ApplyFieldSet(const TypeInfo& type, void* object, const FieldSet& set,
                   const FieldApplyContext* context = nullptr);
void ApplyFieldValue(const FieldType& type, const FieldValue& value, void* field,
                     const FieldApplyContext* context);

// The entries of `set` with those for one field folded into one, at the place of its last entry:
// applying the result does what applying `set` in order does (a later value replaces an earlier one
// as a whole, lists included; records merge field by field, so their fields fold the same way).
FieldSet FoldFieldSet(const FieldSet& set);

// Calls fn for every scene reference value inside the set (nested lists and records included).
void ForEachSceneRef(FieldSet& set, const std::function<void(FieldValue&)>& fn);

// Every field of `object` (an object of `type`) as JSON, in the form ReadFieldSet reads. Object and
// component references are written as paths from `root` (null when there is no root or the target
// is outside it).
nlohmann::json WriteFields(const TypeInfo& type, const void* object, const Transform* root = nullptr);

// Parses JSON text (comments allowed). Syntax errors give "line L, column C: ..."; a key given twice
// in one object is an error too, since only one of the two would count, and so are values nested
// more than 512 levels deep.
bool ParseJson(std::string_view text, const std::string& file, nlohmann::json& out, ContentError& error);

// A short quote of a JSON value for messages: "fast", 12, [1, 2, ...], {...}.
std::string JsonSnippet(const nlohmann::json& json);
// " (did you mean "x"?)" for the candidate closest to `word`, or "" when none is close.
std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates);
// Joins a field path: JoinPath("a.b", "c") == "a.b.c", JoinPath("", "c") == "c".
std::string JoinPath(const std::string& path, std::string_view key);
std::string IndexPath(const std::string& path, size_t index);

}  // namespace tb
