/*
 * Moves reflected values between JSON, an intermediate FieldValue/FieldSet form and live objects.
 * Text goes through ParseJson, then ReadFieldSet or ReadFieldValue checks the JSON against the
 * type descriptions and fills the intermediate form, and ApplyFieldSet writes that into an object;
 * WriteFields goes straight from object to JSON. Scene references are read as pending paths, and
 * ForEachSceneRef reaches them so that they can be resolved before anything is applied. Reading
 * stops at the first problem and reports it as a ContentError holding the file, the path inside it
 * and a message.
 */
#include "platform/reflect/FieldJson.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/core/Printable.h"
#include "platform/scene/Transform.h"

namespace tb {

using nlohmann::json;

namespace {

// Deeper nesting than this in one value is treated as bad content rather than recursed into.
constexpr int MAX_VALUE_DEPTH = 32;

// Fills the error and returns false, so that a reader can write "return Fail(...)". The last
// member, usedBy, starts empty.
bool Fail(ContentError& error, const FieldReadContext& context, const std::string& path,
          std::string message) {
    error = ContentError{context.file, path, std::move(message), ""};
    return false;
}

// Tail for "expected ..." messages; JsonSnippet keeps the quoted value short however large it is.
std::string Got(const json& j) {
    return ", got " + JsonSnippet(j);
}

// Falls back to the compiler's own name for an unregistered type, so a message can still be built;
// RegisteredTarget asserts instead.
std::string TypeName(std::type_index type) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    return info ? info->Name() : std::string(type.name());
}

// A field whose enum or record type is not registered is a mistake in the program, not in the
// content, so this asserts rather than filling a ContentError.
const TypeInfo& RegisteredTarget(const FieldType& type, TypeKind kind) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type.target);
    TB_ASSERT(info != nullptr && info->Kind() == kind,
              std::string("a field's ") + (kind == TypeKind::Enum ? "enum" : "record") + " type (" +
                  type.target.name() + ") is not registered");
    return *info;
}

std::string EnumChoices(const TypeInfo& info) {
    std::string s;
    for (auto& [name, value] : info.EnumValues()) s += (s.empty() ? "" : ", ") + name;
    return s;
}

std::vector<std::string> EnumNames(const TypeInfo& info) {
    std::vector<std::string> names;
    for (auto& [name, value] : info.EnumValues()) names.push_back(name);
    return names;
}

std::vector<std::string> FieldNames(const TypeInfo& info) {
    std::vector<std::string> names;
    info.ForEachField([&](const FieldInfo& f) { names.push_back(f.name); });
    return names;
}

// Accepts an array of exactly `count` numbers; `count` must not exceed 4, the size of `out`. On
// failure `out` may already hold the first few numbers, so callers must not use it then.
bool ReadNumbers(const json& j, size_t count, std::array<float, 4>& out) {
    if (!j.is_array() || j.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!j[i].is_number()) return false;
        const double d = j[i].get<double>();
        // Written as a negated <= so that NaN fails too. The test comes before the cast because a
        // double beyond float's range has no defined conversion to float.
        if (!(std::abs(d) <= FLT_MAX)) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads "#RRGGBB" or "#RRGGBBAA" into channels from 0 to 1. "#FF8000" gives 255/255 = 1, 128/255 =
// about 0.502 and 0, with alpha left at 1.
bool ReadHexColor(std::string_view s, std::array<float, 4>& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // Alpha must be preset, because the six-digit form runs the loop three times and leaves out[3]
    // alone.
    out = {1, 1, 1, 1};
    // Pair i sits at characters 1 + 2i and 2 + 2i, after the '#'. With 7 characters i runs from 0
    // to 2, with 9 from 0 to 3.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        const int hi = HexDigit(s[1 + i * 2]);
        const int lo = HexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return true;
}

// Declared ahead because ReadSetAt and ReadValueAt call each other for records within records.
bool ReadValueAt(const FieldType& type, const json& j, const std::string& path,
                 const FieldReadContext& context, FieldValue& out, ContentError& error, int depth);

// Checks the limits that belong to the field rather than to its type: the range of an Int and the
// number of entries of a list, bounds included. ReadSetAt calls it after the value is read; a
// value read through ReadFieldValue has no FieldInfo of its own and skips it.
bool WithinLimits(const FieldInfo& field, const FieldValue& value, const std::string& path,
                  const FieldReadContext& context, ContentError& error) {
    if (value.kind == FieldKind::Int && (value.integer < field.minValue || value.integer > field.maxValue))
        return Fail(error, context, path,
                    std::to_string(value.integer) + " is outside the allowed range " +
                        std::to_string(field.minValue) + " to " + std::to_string(field.maxValue));
    if (value.kind == FieldKind::List) {
        const size_t n = value.items.size();
        if (n < field.minEntries)
            return Fail(error, context, path,
                        "expected at least " + std::to_string(field.minEntries) +
                            (field.minEntries == 1 ? " entry" : " entries") + ", got " + std::to_string(n));
        if (n > field.maxEntries)
            return Fail(error, context, path,
                        "expected at most " + std::to_string(field.maxEntries) + " entries, got " +
                            std::to_string(n));
    }
    return true;
}

// Reads a JSON object into one entry per key, and leaves fields the object does not name out of
// the set, so applying it later does not touch them. On failure `out` keeps the entries read
// before the bad one.
bool ReadSetAt(const TypeInfo& type, const json& j, const std::string& path, const FieldReadContext& context,
               FieldSet& out, ContentError& error, int depth) {
    if (!j.is_object())
        return Fail(error, context, path, "expected an object with fields of " + type.Name() + Got(j));
    // nlohmann::json keeps object keys sorted, so entries and the first error found follow key
    // order, not the order in the file.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string fieldPath = JoinPath(path, it.key());
        const FieldInfo* field = type.FindField(it.key());
        if (!field)
            return Fail(error, context, fieldPath,
                        "unknown field \"" + it.key() + "\" on " + type.Name() +
                            DidYouMean(it.key(), FieldNames(type)));
        FieldEntry entry;
        entry.field = field;
        bool read;
        // From a whenUsed field downwards, asset references go to loadWhenUsed. The switch is made
        // on a copy of the context, so fields beside this one keep the caller's setting, while all
        // nested values inherit the copy.
        if (field->whenUsed && context.loadWhenUsed && !context.whenUsed) {
            FieldReadContext later = context;
            later.whenUsed = true;
            // Depth grows here, once per field, for records as well; that is why the Record case
            // of ReadValueAt hands its depth on unchanged.
            read = ReadValueAt(*field->type, it.value(), fieldPath, later, entry.value, error, depth + 1);
        } else {
            read = ReadValueAt(*field->type, it.value(), fieldPath, context, entry.value, error, depth + 1);
        }
        if (!read) return false;
        if (!WithinLimits(*field, entry.value, fieldPath, context, error)) return false;
        out.push_back(std::move(entry));
    }
    return true;
}

// Reads one value by the kind its type asks for, recursing for lists and records. `out` should
// come in fresh: a null reference or an empty Box returns true after setting nothing but the kind.
bool ReadValueAt(const FieldType& type, const json& j, const std::string& path,
                 const FieldReadContext& context, FieldValue& out, ContentError& error, int depth) {
    // Depth 32 is still read and 33 is refused. The test stands before the switch so that records
    // and lists which contain their own kind are stopped as well.
    if (depth > MAX_VALUE_DEPTH) return Fail(error, context, path, "values nested too deeply");
    out.kind = type.kind;
    switch (type.kind) {
        case FieldKind::Bool:
            if (!j.is_boolean()) return Fail(error, context, path, "expected true or false" + Got(j));
            out.boolean = j.get<bool>();
            return true;
        case FieldKind::Int: {
            bool ok = false;
            // The unsigned case must come first, since is_number_integer is also true for unsigned
            // numbers. Read as int64_t, 18446744073709551615 would turn into -1 and pass the range
            // test below.
            if (j.is_number_unsigned()) {
                const uint64_t u = j.get<uint64_t>();
                ok = u <= static_cast<uint64_t>(INT_MAX);
                out.integer = static_cast<int64_t>(u);
            } else if (j.is_number_integer()) {
                const int64_t i = j.get<int64_t>();
                ok = i >= INT_MIN && i <= INT_MAX;
                out.integer = i;
            } else if (j.is_number_float()) {
                const double d = j.get<double>();
                // A number written with a fraction or exponent counts as whole when it has no
                // fractional part: 3.0 and 1e3 pass, 3.5 does not.
                ok = std::floor(d) == d && d >= INT_MIN && d <= INT_MAX;
                // The cast is made only after the range test, because converting a double that
                // does not fit into int64_t is undefined.
                out.integer = ok ? static_cast<int64_t>(d) : 0;
            }
            if (!ok) return Fail(error, context, path, "expected a whole number" + Got(j));
            return true;
        }
        case FieldKind::Float:
        case FieldKind::Double:
            if (!j.is_number()) return Fail(error, context, path, "expected a number" + Got(j));
            out.number = j.get<double>();
            // Only Float is held to float's range, because ApplyFieldValue narrows it with a cast;
            // a Double is stored as read.
            if (type.kind == FieldKind::Float && !(std::abs(out.number) <= FLT_MAX))
                return Fail(error, context, path, "number out of range" + Got(j));
            return true;
        case FieldKind::String:
            if (!j.is_string()) return Fail(error, context, path, "expected a string" + Got(j));
            out.text = j.get<std::string>();
            return true;
        case FieldKind::Enum: {
            const TypeInfo& info = RegisteredTarget(type, TypeKind::Enum);
            if (!j.is_string())
                return Fail(
                    error, context, path,
                    "expected a " + info.Name() + " name (one of " + EnumChoices(info) + ")" + Got(j));
            const std::string name = j.get<std::string>();
            // EnumValue puts the number straight into out.integer, so the intermediate form holds
            // the value and not the name.
            if (!info.EnumValue(name, out.integer)) {
                std::string hint = DidYouMean(name, EnumNames(info));
                // The full list of choices is given only when no name is close enough to suggest.
                if (hint.empty()) hint = "; one of " + EnumChoices(info);
                return Fail(error, context, path, "unknown " + info.Name() + " \"" + name + "\"" + hint);
            }
            return true;
        }
        case FieldKind::Vec2:
            if (!ReadNumbers(j, 2, out.vec)) return Fail(error, context, path, "expected [x, y]" + Got(j));
            return true;
        case FieldKind::Vec3:
            if (!ReadNumbers(j, 3, out.vec)) return Fail(error, context, path, "expected [x, y, z]" + Got(j));
            return true;
        case FieldKind::Vec4:
            if (!ReadNumbers(j, 4, out.vec))
                return Fail(error, context, path, "expected [x, y, z, w]" + Got(j));
            return true;
        // out.vec holds the three angles as written; they become a quaternion in ApplyFieldValue,
        // and WriteValue turns a quaternion back into angles.
        case FieldKind::Quat:
            if (!ReadNumbers(j, 3, out.vec))
                return Fail(error, context, path, "expected Euler angles [x, y, z] in degrees" + Got(j));
            return true;
        case FieldKind::Color: {
            bool ok;
            if (j.is_string()) {
                ok = ReadHexColor(j.get<std::string>(), out.vec);
            } else {
                // With three numbers ReadNumbers does not write the fourth slot, so opaque alpha
                // is set first: [1, 0, 0] reads as (1, 0, 0, 1).
                out.vec[3] = 1;
                // The count is 3 only for an array of three. Everything else asks for 4, so a
                // wrong length or a value that is not an array fails inside ReadNumbers.
                ok = ReadNumbers(j, j.is_array() && j.size() == 3 ? 3 : 4, out.vec);
            }
            if (!ok)
                return Fail(error, context, path,
                            "expected [r, g, b, a], [r, g, b] or \"#RRGGBB(AA)\"" + Got(j));
            return true;
        }
        case FieldKind::List:
            // A Box travels as a list of none or one. The path stays the same, with no "[0]",
            // because the content shows no list there.
            if (type.single) {
                // A Box: the record itself, or null for none.
                if (j.is_null()) return true;
                out.items.resize(1);
                return ReadValueAt(*type.element, j, path, context, out.items[0], error, depth + 1);
            }
            if (!j.is_array()) return Fail(error, context, path, "expected a list [...]" + Got(j));
            // Sized once, before the loop, so each item is read into its final place and needs no
            // move.
            out.items.resize(j.size());
            for (size_t i = 0; i < j.size(); ++i)
                if (!ReadValueAt(*type.element, j[i], IndexPath(path, i), context, out.items[i], error,
                                 depth + 1))
                    return false;
            return true;
        case FieldKind::Record:
            out.record = &RegisteredTarget(type, TypeKind::Record);
            // ReadSetAt adds one to the depth for each field, so adding one here too would count
            // every record twice.
            return ReadSetAt(*out.record, j, path, context, out.fields, error, depth);
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: {
            // null is accepted before the sceneRefs check, so an empty reference may be written
            // even where references are not allowed.
            if (j.is_null()) return true;
            const bool object = type.kind == FieldKind::ObjectRef;
            if (!j.is_string() || j.get<std::string>().empty())
                return Fail(error, context, path,
                            object ? "expected an object path such as \"Slots/Slot1\", or null" + Got(j)
                                   : "expected a component path such as \"Slots/Slot1:" +
                                         TypeName(type.target) + "\", or null" + Got(j));
            if (!context.sceneRefs)
                return Fail(error, context, path,
                            "references to objects and components work only inside templates and scenes");
            // The path is kept as text, since its target cannot be looked up here. `site` keeps
            // where in the content it stood, and refType points at the FieldType itself, which
            // must outlive this value.
            out.pending = true;
            out.text = j.get<std::string>();
            out.site = path;
            out.refType = &type;
            return true;
        }
        case FieldKind::AssetRef: {
            if (j.is_null()) return true;
            const std::string want = TypeName(type.target);
            if (!j.is_string() || j.get<std::string>().empty())
                return Fail(error, context, path,
                            "expected the resource path of a " + want + ", or null" + Got(j));
            if (!context.loadAsset)
                return Fail(error, context, path, "asset references cannot be loaded here");
            // Both flags are needed: without a loadWhenUsed function, assets below a whenUsed
            // field go through loadAsset like the others.
            Asset* asset = context.whenUsed && context.loadWhenUsed
                               ? context.loadWhenUsed(j.get<std::string>(), type.target, path, error)
                               : context.loadAsset(j.get<std::string>(), path, error);
            // No Fail here: both loaders are handed `error`, and a new message would overwrite
            // what they put there.
            if (!asset) return false;
            // The path may lead to an asset of another kind, so the loaded object itself is
            // checked before setAsset can receive it.
            if (!type.acceptsAsset(asset))
                return Fail(error, context, path,
                            "\"" + j.get<std::string>() + "\" is of type " + TypeName(typeid(*asset)) +
                                ", expected " + want);
            out.asset = asset;
            return true;
        }
    }
    // Each case above returns, so this is reached only by a kind the switch does not list.
    return Fail(error, context, path, "unsupported field kind");
}

// Shortest text that reads back as the same float, so that 0.92f is written 0.92.
double FloatForJson(float f) {
    // Widening 0.92f directly would give 0.9200000166893..., and the JSON would show those digits.
    // Printing the float's shortest text, "0.92", and parsing that as a double gives the double
    // that prints as 0.92.
    char buffer[32];
#if defined(__cpp_lib_to_chars) || !defined(__EMSCRIPTEN__)
    auto result = std::to_chars(buffer, buffer + sizeof buffer, f);
    double d = f;
    std::from_chars(buffer, result.ptr, d);
    return d;
#else
    // The browser toolchain's library has no floating-point to_chars: the fewest digits that read
    // back as the same float.
    for (int digits = 6; digits < 9; ++digits) {
        // Six, seven, then eight digits are tried, and the first text that reads back as f wins.
        // If none does, the plain widening below still reads back as the same float.
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(f));
        if (std::strtof(buffer, nullptr) == f) return std::strtod(buffer, nullptr);
    }
    return f;
#endif
}

json FloatArray(const float* v, size_t n) {
    json a = json::array();
    for (size_t i = 0; i < n; ++i) a.push_back(FloatForJson(v[i]));
    return a;
}

// Names from below the root down to the target, joined with "/". The walk goes upwards and puts
// each name in front: "Slot1" first, then "Slots/Slot1". The root itself is "."; an empty result
// means a null argument or a target outside the root, which WriteValue writes as null.
std::string PathFromRoot(const Transform* target, const Transform* root) {
    if (!root || !target) return {};
    if (target == root) return ".";
    std::string path;
    for (const Transform* t = target; t; t = t->Parent()) {
        if (t == root) return path;
        path = t->GetGameObject().name + (path.empty() ? "" : "/") + path;
    }
    return {};  // not under the root
}

// The counterpart of ReadValueAt, reading the live field through its type's accessors. `root` is
// the transform that object and component paths start from; with a null root such references are
// written as null.
json WriteValue(const FieldType& type, const void* field, const Transform* root) {
    switch (type.kind) {
        case FieldKind::Bool:
            return *static_cast<const bool*>(field);
        case FieldKind::Int:
            return *static_cast<const int*>(field);
        case FieldKind::Float:
            return FloatForJson(*static_cast<const float*>(field));
        case FieldKind::Double:
            return *static_cast<const double*>(field);
        case FieldKind::String:
            return *static_cast<const std::string*>(field);
        case FieldKind::Enum: {
            const int64_t v = type.getEnum(field);
            const std::string* name = RegisteredTarget(type, TypeKind::Enum).EnumName(v);
            return name ? json(*name) : json(v);
        }
        case FieldKind::Vec2:
            return FloatArray(&static_cast<const Vec2*>(field)->x, 2);
        case FieldKind::Vec3:
            return FloatArray(&static_cast<const Vec3*>(field)->x, 3);
        case FieldKind::Vec4:
            return FloatArray(&static_cast<const Vec4*>(field)->x, 4);
        case FieldKind::Quat: {
            const Vec3 e = EulerFromQuat(*static_cast<const Quat*>(field));
            return FloatArray(&e.x, 3);
        }
        case FieldKind::Color:
            return FloatArray(&static_cast<const Color*>(field)->r, 4);
        case FieldKind::List: {
            // An empty Box is written as null and a full one as its content without brackets, the
            // forms the single case of ReadValueAt takes.
            if (type.single)
                return type.size(field) ? WriteValue(*type.element, type.atConst(field, 0), root)
                                        : json(nullptr);
            json a = json::array();
            const size_t n = type.size(field);
            for (size_t i = 0; i < n; ++i)
                a.push_back(type.getBit ? json(type.getBit(field, i))
                                        : WriteValue(*type.element, type.atConst(field, i), root));
            return a;
        }
        case FieldKind::Record:
            return WriteFields(RegisteredTarget(type, TypeKind::Record), field, root);
        case FieldKind::ObjectRef: {
            const GameObject* o = type.getObject(field);
            const std::string path = o ? PathFromRoot(&o->GetTransform(), root) : "";
            return path.empty() ? json(nullptr) : json(path);
        }
        case FieldKind::ComponentRef: {
            const Component* c = type.getComponent(field);
            if (!c) return nullptr;
            const std::string path = PathFromRoot(&c->GetTransform(), root);
            const TypeInfo* info = TypeRegistry::Instance().TypeOf(*c);
            // A component outside the root, or of an unregistered type, has no text that could
            // name it, so the reference becomes null.
            if (path.empty() || !info) return nullptr;
            // The n-th component of its type on the object is written "Type[n]" (n > 0).
            const GameObject& o = c->GetGameObject();
            size_t same = 0;
            // Counts the components of the very same registered type that stand before this one.
            // With two before it, the result ends in "[2]"; the first is written without a number.
            for (size_t i = 0; i < o.ComponentCount() && o.ComponentAt(i) != c; ++i)
                if (TypeRegistry::Instance().TypeOf(*o.ComponentAt(i)) == info) ++same;
            std::string selector = info->Name();
            if (same > 0) selector += "[" + std::to_string(same) + "]";
            return path + ":" + selector;
        }
        case FieldKind::AssetRef: {
            const Asset* a = type.getAsset(field);
            return a ? json(a->ResourcePath()) : json(nullptr);
        }
    }
    return nullptr;
}

// Edits (insert, delete, change, swap of neighbours) from a to b, ignoring case.
size_t EditDistance(std::string_view a, std::string_view b) {
    auto same = [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    };
    const size_t w = b.size() + 1;
    std::vector<size_t> d((a.size() + 1) * w);
    for (size_t i = 0; i <= a.size(); ++i) d[i * w] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t best = std::min({d[(i - 1) * w + j] + 1, d[i * w + j - 1] + 1,
                                    d[(i - 1) * w + j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            // Two neighbours in swapped order cost one edit, counted from the cell two back on
            // both sides: "psoition" to "position" is 1 and not 2. Both indices must be above 1,
            // or that cell would lie outside the table.
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                best = std::min(best, d[(i - 2) * w + j - 2] + 1);
            d[i * w + j] = best;
        }
    return d[a.size() * w + b.size()];
}

// Thrown out of the parser callback through json::parse and caught in ParseJson. It does not
// derive from json::exception, so the handlers for the library's own errors do not take it.
struct DuplicateKey {
    std::string path;
    std::string key;
};

// Values nested deeper than this are refused while parsing: nothing the content needs comes near,
// and code that walks a value (quoting it in a message among others) must not run out of stack.
constexpr size_t MAX_JSON_DEPTH = 512;
struct TooDeep {
    std::string path;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

std::string ContentError::Text() const {
    // Paths and messages quote the file's keys and values: a huge or binary one must not flood the
    // message, so both are shortened and escaped here, whatever built them.
    std::string s = Printable(file, 400);
    if (!path.empty()) s += ": " + Printable(path, 200);
    // usedBy follows the message with no separator, so it has to bring its own.
    s += ": " + Printable(message, 300) + Printable(usedBy, 400);
    return s;
}

bool ReadFieldSet(const TypeInfo& type, const json& j, const std::string& path,
                  const FieldReadContext& context, FieldSet& out, ContentError& error) {
    return ReadSetAt(type, j, path, context, out, error, 0);
}

bool ReadFieldValue(const FieldType& type, const json& j, const std::string& path,
                    const FieldReadContext& context, FieldValue& out, ContentError& error) {
    return ReadValueAt(type, j, path, context, out, error, 0);
}

// Writes one read value into the field at `field`, which must really be of the C++ type that
// `type` describes, since the pointer is cast without a check. `context` may be null; object and
// component references are then set to null.
void ApplyFieldValue(const FieldType& type, const FieldValue& v, void* field,
                     const FieldApplyContext* context) {
    // A pending value still holds only a path. Passing it on would quietly set the reference to
    // null, so it stops here.
    TB_ASSERT(!v.pending, "a scene reference was applied before it was resolved");
    switch (type.kind) {
        case FieldKind::Bool:
            *static_cast<bool*>(field) = v.boolean;
            return;
        case FieldKind::Int:
            *static_cast<int*>(field) = static_cast<int>(v.integer);
            return;
        case FieldKind::Float:
            *static_cast<float*>(field) = static_cast<float>(v.number);
            return;
        case FieldKind::Double:
            *static_cast<double*>(field) = v.number;
            return;
        case FieldKind::String:
            *static_cast<std::string*>(field) = v.text;
            return;
        case FieldKind::Enum:
            type.setEnum(field, v.integer);
            return;
        case FieldKind::Vec2:
            *static_cast<Vec2*>(field) = Vec2(v.vec[0], v.vec[1]);
            return;
        case FieldKind::Vec3:
            *static_cast<Vec3*>(field) = Vec3(v.vec[0], v.vec[1], v.vec[2]);
            return;
        case FieldKind::Vec4:
            *static_cast<Vec4*>(field) = Vec4(v.vec[0], v.vec[1], v.vec[2], v.vec[3]);
            return;
        case FieldKind::Quat:
            *static_cast<Quat*>(field) = QuatFromEuler(Vec3(v.vec[0], v.vec[1], v.vec[2]));
            return;
        case FieldKind::Color:
            *static_cast<Color*>(field) = Color{v.vec[0], v.vec[1], v.vec[2], v.vec[3]};
            return;
        case FieldKind::List:
            // The list takes exactly the size of the value before items are written, so entries
            // beyond it go, and an empty value clears a list or Box.
            type.resize(field, v.items.size());
            for (size_t i = 0; i < v.items.size(); ++i) {
                if (type.setBit) {
                    type.setBit(field, i, v.items[i].boolean);
                } else {
                    ApplyFieldValue(*type.element, v.items[i], type.at(field, i), context);
                }
            }
            return;
        case FieldKind::Record:
            // Only the fields named in the value are written; the record's other fields keep what
            // they hold.
            ApplyFieldSet(v.record ? *v.record : RegisteredTarget(type, TypeKind::Record), field, v.fields,
                          context);
            return;
        case FieldKind::ObjectRef:
            type.setObject(field, v.node >= 0 && context ? context->object(v.node) : nullptr);
            return;
        case FieldKind::ComponentRef:
            type.setComponent(field,
                              v.node >= 0 && context ? context->component(v.node, v.component) : nullptr);
            return;
        case FieldKind::AssetRef:
            type.setAsset(field, v.asset);
            return;
    }
}

// Entries are applied in order, so when a field occurs twice the later one lands on top; for a
// record the two merge field by field. FoldFieldSet relies on the same rule.
void ApplyFieldSet(const TypeInfo& type, void* object, const FieldSet& set,
                   const FieldApplyContext* context) {
    for (const FieldEntry& entry : set) {
        void* owner = type.OwnerOf(*entry.field, object);
        ApplyFieldValue(*entry.field->type, entry.value, entry.field->access(owner), context);
    }
}

// Leaves one entry per field with the same effect when applied. A later value replaces an earlier
// one, lists included, but records merge: a:{x:1}, b:2, a:{x:5, y:3} becomes b:2, a:{x:5, y:3}.
// Each result stands where the field's last entry stood.
FieldSet FoldFieldSet(const FieldSet& set) {
    FieldSet out;
    for (size_t i = 0; i < set.size(); ++i) {
        const FieldInfo* field = set[i].field;
        bool later = false;
        for (size_t j = i + 1; j < set.size() && !later; ++j) later = set[j].field == field;
        if (later) continue;  // folded into the last entry for the field
        if (field->type->kind != FieldKind::Record) {
            out.push_back(set[i]);
            continue;
        }
        // Every entry's fields, in order, folded in their turn.
        FieldSet merged;
        // Entry i is the last for its field, so looking from 0 to i finds them all. They are
        // joined oldest first, so that the fold of the merged set lets the newest win.
        for (size_t j = 0; j <= i; ++j)
            if (set[j].field == field)
                merged.insert(merged.end(), set[j].value.fields.begin(), set[j].value.fields.end());
        FieldEntry entry;
        entry.field = field;
        entry.value.kind = FieldKind::Record;
        entry.value.record = set[i].value.record;
        entry.value.fields = FoldFieldSet(merged);
        out.push_back(std::move(entry));
    }
    return out;
}

namespace {
// References can sit inside lists and records at any depth. fn gets null references too, whose
// `pending` was never set by the reader, and may change the value in place.
void ForEachRefIn(FieldValue& v, const std::function<void(FieldValue&)>& fn) {
    switch (v.kind) {
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
            fn(v);
            break;
        case FieldKind::List:
            for (FieldValue& item : v.items) ForEachRefIn(item, fn);
            break;
        case FieldKind::Record:
            for (FieldEntry& e : v.fields) ForEachRefIn(e.value, fn);
            break;
        default:
            break;
    }
}
}  // namespace

void ForEachSceneRef(FieldSet& set, const std::function<void(FieldValue&)>& fn) {
    for (FieldEntry& e : set) ForEachRefIn(e.value, fn);
}

json WriteFields(const TypeInfo& type, const void* object, const Transform* root) {
    json out = json::object();
    type.ForEachField([&](const FieldInfo& f) {
        // OwnerOf and access work on non-const pointers; the const is cast away for them only, as
        // WriteValue just reads the field.
        void* owner = type.OwnerOf(f, const_cast<void*>(object));
        out[f.name] = WriteValue(*f.type, f.access(owner), root);
    });
    return out;
}

// On success fills `out` and returns true; on failure fills `error`, sets `out` to null and
// returns false. Comments in the text are allowed.
bool ParseJson(std::string_view text, const std::string& file, json& out, ContentError& error) {
    // Tracks where the parser is, to reject a key given twice in one object (nlohmann keeps the last).
    struct Frame {
        bool array = false;
        // Index of the entry last begun in an array; -1 until the first one, so that counting up
        // gives 0.
        long index = -1;
        std::string key;
        std::set<std::string> keys;
    };
    std::vector<Frame> stack;
    // The path of the innermost open object or array itself: each outer frame adds the key or
    // index it is at, and the last frame is left out.
    auto where = [&]() {
        std::string path;
        for (size_t i = 0; i + 1 < stack.size(); ++i)
            path = stack[i].array ? IndexPath(path, static_cast<size_t>(stack[i].index))
                                  : JoinPath(path, stack[i].key);
        return path;
    };
    // The path of the value being read when the parser stopped (its list index is not counted yet).
    auto whereNext = [&]() {
        // For {"a": [1, 1e309]} the callback has counted only the 1 when the number fails, so the
        // array's index is 0 and the path must be a[1]. In an object the key is already known and
        // needs no correction.
        std::string path;
        for (const Frame& f : stack)
            path = f.array ? IndexPath(path, static_cast<size_t>(f.index + 1)) : JoinPath(path, f.key);
        return path;
    };
    json::parser_callback_t callback = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                // An object or array is also an entry of the array around it, so it is counted
                // there before its own frame is pushed.
                if (!stack.empty() && stack.back().array) ++stack.back().index;
                if (stack.size() >= MAX_JSON_DEPTH) {
                    // where() leaves out the last frame, so three frames give a path of two steps
                    // instead of one with hundreds.
                    stack.resize(3);  // the path names where the deep value starts
                    throw TooDeep{where()};
                }
                stack.push_back(Frame{event == json::parse_event_t::array_start, -1, {}, {}});
                break;
            case json::parse_event_t::key: {
                std::string key = parsed.get<std::string>();
                // The check must come at the key event: once the object is finished, the first of
                // two equal keys is already lost. where() then names the object that holds the
                // key.
                if (!stack.back().keys.insert(key).second) throw DuplicateKey{where(), key};
                stack.back().key = std::move(key);
                break;
            }
            case json::parse_event_t::value:
                if (!stack.empty() && stack.back().array) ++stack.back().index;
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                if (!stack.empty()) stack.pop_back();
                break;
        }
        return true;
    };
    // The specific library errors must be caught before json::exception, their base class, which
    // takes what is left.
    try {
        out = json::parse(text.begin(), text.end(), callback, /*allow_exceptions=*/true,
                          /*ignore_comments=*/true);
        return true;
    } catch (const DuplicateKey& d) {
        error = ContentError{file, d.path, "key \"" + Printable(d.key, 60) + "\" is given twice", ""};
    } catch (const TooDeep& d) {
        error = ContentError{
            file, d.path, "values nested more than " + std::to_string(MAX_JSON_DEPTH) + " levels deep", ""};
    } catch (const json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..." -> "line 3,
        // column 5: ..."
        std::string what = e.what();
        const size_t at = what.find(" at line ");
        if (at != std::string::npos) {
            // Skips " at " and keeps "line ...". Without a line number only the bracketed prefix
            // is cut off.
            what = what.substr(at + 4);
        } else if (const size_t colon = what.find("] "); colon != std::string::npos) {
            what = what.substr(colon + 2);
        }
        error = ContentError{file, "", what, ""};
    } catch (const json::out_of_range& e) {
        // "[json.exception.out_of_range.406] number overflow parsing '1e309'": name the field.
        std::string what = e.what();
        if (const size_t at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
        if (const size_t at = what.find("number overflow parsing "); at != std::string::npos)
            what = "number " + what.substr(at + 24) + " is too large";
        error = ContentError{file, whereNext(), what, ""};
    } catch (const json::exception& e) {
        error = ContentError{file, "", e.what(), ""};
    }
    // Reached from every handler, so a caller's earlier content in `out` does not survive a failed
    // parse.
    out = json();
    return false;
}

// Short text of a value for messages. [1, 2] is quoted in full; a list with more than four
// entries, or with a list or object in it, shows as "[...]".
std::string JsonSnippet(const json& j) {
    // Lists and objects are quoted only when small and flat (dumping is recursive; content may be deep).
    if (j.is_structured()) {
        const bool flat = j.size() <= 4 &&
                          std::none_of(j.begin(), j.end(), [](const json& e) { return e.is_structured(); });
        if (!flat) return j.is_array() ? "[...]" : "{...}";
    }
    // The replace handler swaps invalid UTF-8 for a substitute character; by default dump would
    // throw, and building an error message must not fail.
    std::string s = j.dump(-1, ' ', false, json::error_handler_t::replace);
    constexpr size_t MAX = 40;
    // 37 characters and three dots make the limit of 40.
    if (s.size() > MAX) s = s.substr(0, MAX - 3) + "...";
    return s;
}

// Returns a hint to append to a message, or an empty string when nothing is near. On a tie the
// earlier candidate stays, because a later one must be strictly closer.
std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates) {
    const std::string* best = nullptr;
    // One above the largest distance accepted. A word of 6 letters gives max(1, 2) + 1 = 3, so up
    // to two edits pass; words under 6 letters allow one.
    size_t bestDistance = std::max<size_t>(1, word.size() / 3) + 1;
    for (const std::string& c : candidates) {
        const size_t d = EditDistance(word, c);
        if (d < bestDistance) {
            bestDistance = d;
            best = &c;
        }
    }
    return best ? " (did you mean \"" + *best + "\"?)" : "";
}

// At the top level the path is empty and the key stands alone, so paths have no leading dot:
// "items", then "items[2]", then "items[2].speed".
std::string JoinPath(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string IndexPath(const std::string& path, size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

}  // namespace tb
