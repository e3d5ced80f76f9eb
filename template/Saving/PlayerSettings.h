#pragma once
// PlayerSettings: the player's choices that the save record has no field for, kept in a small JSON
// file of their own beside the save, "<persistent data path>/Settings.json", e.g.
//     {"showSymbols": true}
// It is written the way the save is (a temporary file renamed over it under the data folder's lock,
// SaveFile.h), so a crash leaves the old file or the new one whole. A field that is absent keeps the
// default (the settings asset's value). A file that cannot be used (not JSON, not an object, a field
// of the wrong type, too large, a directory in its place) gives one warning naming the file and the
// field, and every field keeps its default; the next write replaces it. One that cannot be read at all
// (permission, an I/O error) is left as it is and never written over. The save file is never read or
// touched here.
#include <filesystem>
#include <optional>
#include <string>

#include "template/Saving/SaveFile.h"

namespace Template {

struct PlayerSettings {
    static constexpr const char* FILE_NAME = "Settings.json";
    // More than any settings file holds: anything larger is not one and is not read further.
    static constexpr std::size_t MAX_FILE_SIZE = std::size_t{64} * 1024;

    std::optional<bool> showSymbols;  // colour symbols on trays and lids; nothing: the asset's value

    bool operator==(const PlayerSettings&) const = default;
};

struct PlayerSettingsFile {
    PlayerSettings settings;  // what the file holds; every field empty when it holds nothing usable
    std::filesystem::path path;
    // The file exists but could not be read: its contents may be good, so it must not be written over.
    bool keep = false;
    // The one warning the file gave ("" for a file that was read, or none at all).
    std::string warning;
};

// Where the settings file of `folder` is.
std::filesystem::path PlayerSettingsPath(const std::filesystem::path& folder);

// Reads the settings file of `folder`; a missing file is the first run (nothing set, no warning). The
// warning is also logged.
PlayerSettingsFile LoadPlayerSettings(const std::filesystem::path& folder);

// Writes `settings` to the settings file of `folder` (the fields that are set), atomically.
FileResult SavePlayerSettings(const std::filesystem::path& folder, const PlayerSettings& settings);

}  // namespace Template
