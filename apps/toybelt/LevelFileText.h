#pragma once
// A level file as its designer wrote it, changed toy by toy in place. The text keeps its comments,
// its layout and every entry that was not changed byte for byte; a changed toy's entry is written
// again on one line in the files' own style, with its keys in their order:
//   {"template": "Templates/Toys/Toy_Red", "name": "Toy1", "position": [-2.25, 0, 0],
//    "overrides": [{"path": "Gfx/PartHolder/Head", "active": false}]}
// A toy entry is any object whose "template" is one of Templates/Toys/; its colour is that template
// (Toy_<Colour>), its parts the five "Gfx/PartHolder/<Part>" objects, missing where an override sets
// "active": false. Other overrides of the entry are kept as they are.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/Math.h"

namespace Toybelt {

inline constexpr const char* TOY_TEMPLATE_FOLDER = "Templates/Toys/";
// The objects of a toy's five parts (Head, LeftArm, RightArm, LeftLeg, RightLeg) under its root.
inline constexpr std::array<const char*, 5> TOY_PART_PATHS{
    "Gfx/PartHolder/Head", "Gfx/PartHolder/LeftArm", "Gfx/PartHolder/RightArm", "Gfx/PartHolder/LeftLeg",
    "Gfx/PartHolder/RightLeg"};

struct ToyRecord {
    std::string templatePath;                                   // "Templates/Toys/Toy_Red"
    tb::Vec3 position{0, 0, 0};                                 // local, as in the file
    std::array<bool, 5> parts{{true, true, true, true, true}};  // by ToyPartType: present

    bool operator==(const ToyRecord& o) const {
        return templatePath == o.templatePath && position.x == o.position.x && position.y == o.position.y &&
               position.z == o.position.z && parts == o.parts;
    }
};

class LevelFileText {
public:
    // Reads and parses the file; false with one line naming the file (and line) when it cannot.
    bool Load(const std::filesystem::path& file, std::string& error);
    // The same from a text in memory (`file` names it in messages and is where Save writes).
    bool Parse(const std::filesystem::path& file, std::string text, std::string& error);

    size_t ToyCount() const { return _toys.size(); }
    // Toy i (in the order of the file) as the text says.
    ToyRecord Toy(size_t i) const;
    std::string ToyName(size_t i) const;
    // Writes toy i's entry anew from `record`; nothing when the entry already says so.
    void SetToy(size_t i, const ToyRecord& record);

    const std::string& Text() const { return _text; }
    const std::filesystem::path& File() const { return _file; }
    // Writes the text to a temporary file beside the file, then renames it over the file, so the
    // file is either the old one or the new one, never half written. False with one line on failure.
    bool Save(std::string& error) const;

private:
    struct Entry {
        size_t begin = 0, end = 0;  // the object's text: [begin, end)
        nlohmann::ordered_json json;
    };
    bool FindToys(std::string& error);

    std::filesystem::path _file;
    std::string _text;
    std::vector<Entry> _toys;
};

// The entry's text as a level file writes it: one line, ", " between items and ": " after keys.
std::string OneLineJson(const nlohmann::ordered_json& value);

}  // namespace Toybelt
