/*
 * Edits toy entries inside a level file while leaving the rest of its text, comments and layout
 * included, as it was. Load and Parse check the whole file, then FindToys records where each toy
 * object begins and ends together with its parsed JSON. Toy reads a record from that JSON, SetToy
 * splices a changed one into the text and scans again, and Save writes the text out through a
 * temporary file. Toy indexes follow the order of the entries in the file.
 */
#include "LevelFileText.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/reflect/FieldJson.h"

namespace Toybelt {
namespace {

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

// An index in this table is also the index in ToyRecord::parts; Toy and SetToy both depend on
// that.
constexpr const auto& PART_PATHS = TOY_PART_PATHS;

int PartIndex(const std::string& path) {
    for (size_t i = 0; i < PART_PATHS.size(); ++i)
        if (path == PART_PATHS[i]) return static_cast<int>(i);
    return -1;
}

// An override that only switches one of the five parts on or off.
int PartSwitch(const ojson& o, bool& active) {
    // Exactly two keys are required, so an override that switches a part and sets something else
    // too is not taken for a plain switch, and SetToy carries it over untouched.
    if (!o.is_object() || o.size() != 2 || !o.contains("path") || !o["path"].is_string() ||
        !o.contains("active") || !o["active"].is_boolean())
        return -1;
    active = o["active"].get<bool>();
    return PartIndex(o["path"].get<std::string>());
}

std::string Number(double v) {
    // Narrowed to float first, since the aim is the shortest text for the float, not for the
    // double. A whole value such as 2.0 is written as "2"; the limit keeps the cast to an integer
    // in range.
    const float f = static_cast<float>(v);
    if (std::nearbyint(f) == f && std::fabs(f) < 1e9f) return std::to_string(static_cast<long long>(f));
    // The shortest decimal that reads back as the same float ("0.1", not "0.100000001").
    char buffer[32];
    // Tries one more digit each time: 1.25 fails as "1" and "1.2" and passes as "1.25". Nine
    // significant digits are enough for any float, so the loop ends with a faithful text.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(f));
        if (std::strtof(buffer, nullptr) == f) break;
    }
    return buffer;
}

}  // namespace

std::string OneLineJson(const ojson& value) {
    switch (value.type()) {
        case ojson::value_t::object: {
            std::string s = "{";
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first) s += ", ";
                first = false;
                // The key goes through dump so that quotes and backslashes in it are escaped. The
                // ordered JSON type keeps the keys in the order the file had them.
                s += ojson(it.key()).dump() + ": " + OneLineJson(it.value());
            }
            return s + "}";
        }
        case ojson::value_t::array: {
            std::string s = "[";
            for (size_t i = 0; i < value.size(); ++i) s += (i ? ", " : "") + OneLineJson(value[i]);
            return s + "]";
        }
        case ojson::value_t::number_float:
            return Number(value.get<double>());
        default:
            return value.dump();
    }
}

bool LevelFileText::Load(const fs::path& file, std::string& error) {
    // Binary mode keeps line endings as they are, so Save can write back the same bytes.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(file, text.str(), error);
}

bool LevelFileText::Parse(const fs::path& file, std::string text, std::string& error) {
    _file = file;
    _text = std::move(text);
    nlohmann::json whole;
    tb::ContentError parseError;
    // The parsed result is not used further. This step is here to refuse broken JSON with a proper
    // message, as the brace scan in FindToys reports no syntax errors.
    if (!tb::ParseJson(_text, file.string(), whole, parseError)) {
        error = parseError.Text();
        return false;
    }
    return FindToys(error);
}

bool LevelFileText::FindToys(std::string& error) {
    // Every object of the text, found by its braces outside strings and comments.
    _toys.clear();
    std::vector<size_t> open;
    std::vector<std::pair<size_t, size_t>> objects;
    const std::string& t = _text;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '"') {
            // Skips to the closing quote so that braces inside strings do not count; a backslash
            // also skips the next character, so an escaped quote does not end the string.
            for (++i; i < t.size() && t[i] != '"'; ++i)
                if (t[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
            while (i < t.size() && t[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
            const size_t close = t.find("*/", i + 2);
            i = close == std::string::npos ? t.size() : close + 1;
        } else if (c == '{') {
            open.push_back(i);
        } else if (c == '}' && !open.empty()) {
            // A closing brace belongs to the latest one still open. The end offset is one past the
            // brace, so end - begin is the length of the object.
            objects.emplace_back(open.back(), i + 1);
            open.pop_back();
        }
    }
    // Inner objects close first: in "{ {} }" the pair (2, 4) is found before (0, 6). Sorting by
    // start restores file order, which the toy numbers depend on.
    std::sort(objects.begin(), objects.end());
    for (const auto& [begin, end] : objects) {
        const std::string_view span(t.data() + begin, end - begin);
        // A cheap test before parsing. Objects that merely enclose a toy pass it as well, so the
        // checks below look at the object's own template.
        if (span.find(TOY_TEMPLATE_FOLDER) == std::string_view::npos) continue;
        ojson j = ojson::parse(span, nullptr, false, true);
        if (j.is_discarded() || !j.is_object() || !j.contains("template") || !j["template"].is_string())
            continue;
        if (j["template"].get<std::string>().rfind(TOY_TEMPLATE_FOLDER, 0) != 0) continue;
        // Checked here so that Toy can read the three numbers without testing them again. On an
        // error the list is emptied, leaving no partial set of toys.
        if (j.contains("position") &&
            (!j["position"].is_array() || j["position"].size() != 3 || !j["position"][0].is_number() ||
             !j["position"][1].is_number() || !j["position"][2].is_number())) {
            error = _file.string() + ": toy " + std::to_string(_toys.size() + 1) +
                    ": position: expected three numbers [x, y, z]";
            _toys.clear();
            return false;
        }
        if (j.contains("overrides") && !j["overrides"].is_array()) {
            error =
                _file.string() + ": toy " + std::to_string(_toys.size() + 1) + ": overrides: expected a list";
            _toys.clear();
            return false;
        }
        _toys.push_back({begin, end, std::move(j)});
    }
    return true;
}

ToyRecord LevelFileText::Toy(size_t i) const {
    const ojson& j = _toys.at(i).json;
    ToyRecord r;
    r.templatePath = j["template"].get<std::string>();
    if (j.contains("position"))
        r.position = {j["position"][0].get<float>(), j["position"][1].get<float>(),
                      j["position"][2].get<float>()};
    if (j.contains("overrides"))
        for (const ojson& o : j["overrides"]) {
            bool active = true;
            // When several overrides switch the same part, the last one in the list decides.
            if (const int part = PartSwitch(o, active); part >= 0)
                r.parts[static_cast<size_t>(part)] = active;
        }
    return r;
}

std::string LevelFileText::ToyName(size_t i) const {
    const ojson& j = _toys.at(i).json;
    return j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
}

void LevelFileText::SetToy(size_t i, const ToyRecord& record) {
    // An unchanged toy returns before its text is touched, so its original formatting and comments
    // survive.
    if (Toy(i) == record) return;
    Entry& e = _toys.at(i);
    ojson j = e.json;
    j["template"] = record.templatePath;
    // An entry without a position gets one only when the toy is off the origin.
    if (j.contains("position") || record.position.x != 0 || record.position.y != 0 || record.position.z != 0)
        j["position"] = ojson::array({record.position.x, record.position.y, record.position.z});
    ojson overrides = ojson::array();
    if (j.contains("overrides"))
        for (const ojson& o : j["overrides"]) {
            bool active = true;
            if (PartSwitch(o, active) < 0) overrides.push_back(o);
        }
    // Only missing parts are written, after the overrides that were carried over. A part that is
    // present needs no entry, so an old switch with active true disappears.
    for (size_t p = 0; p < PART_PATHS.size(); ++p)
        if (!record.parts[p]) overrides.push_back(ojson{{"path", PART_PATHS[p]}, {"active", false}});
    if (overrides.empty())
        j.erase("overrides");
    else
        j["overrides"] = overrides;
    // Uses the old offsets, so it has to come before the new scan; FindToys rebuilds _toys, and e
    // must not be used after that.
    _text.replace(e.begin, e.end - e.begin, OneLineJson(j));
    std::string ignored;
    FindToys(ignored);  // the entries after this one have moved
}

bool LevelFileText::Save(std::string& error) const {
    // Written beside the target so that the rename stays within one folder; the process id keeps
    // two writers from sharing a temporary file.
    const fs::path temp = _file.string() + ".saving-" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << _text;
        // Flushed before the test, because a full disk may show only when buffered data is
        // written. The block then closes the file ahead of the rename.
        out.flush();
        if (!out) {
            error = _file.string() + ": cannot write " + temp.string() + "; the file is unchanged";
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    // The file keeps its permissions (a read-only group bit, a shared checkout's mode).
    if (const fs::file_status old = fs::status(_file, ec); !ec && fs::exists(old))
        fs::permissions(temp, old.permissions(), ec);
    fs::rename(temp, _file, ec);
    if (ec) {
        // The message is built before the removal, which reuses ec and would overwrite the reason.
        error = _file.string() + ": cannot replace the file (" + ec.message() + "); the file is unchanged";
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace Toybelt
