/*
 * Maps a record name to its file in the save directory and sets a damaged file aside, going
 * through PathFor first so that an unusable name is refused before any file is touched.
 */
#include "template/Saving/SaveSystem.h"

namespace Template {

std::string_view Name(LoadStatus status) {
    switch (status) {
        case LoadStatus::Loaded:
            return "Loaded";
        case LoadStatus::NoFile:
            return "NoFile";
        case LoadStatus::Unreadable:
            return "Unreadable";
        case LoadStatus::Corrupt:
            return "Corrupt";
        case LoadStatus::WrongType:
            return "WrongType";
        case LoadStatus::NotAFile:
            return "NotAFile";
    }
    return "?";
}

FileResult SaveSystem::PathFor(std::string_view name) {
    if (_directory.empty()) return {false, {}, "the save directory is not set"};
    // A '/' could lead out of the directory, and a NUL would end the path early in the system
    // calls.
    bool plain = !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
                 name.find('\0') == std::string_view::npos;
    if (!plain) return {false, {}, "invalid record name '" + std::string(name) + "'"};
    std::filesystem::path path = _directory / std::string(name);
    // Appended, not replaced, so a name with a dot keeps it: "a.b" becomes "a.b.quorl".
    path += ".";
    path += std::string(extensionName);
    return {true, path, {}};
}

FileResult SaveSystem::MoveAside(std::string_view name) {
    FileResult where = PathFor(name);
    if (!where) return where;
    return MoveFileAside(where.path, "corrupt", MAX_SET_ASIDE_COPIES);
}

}  // namespace Template
