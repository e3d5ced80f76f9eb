/*
 * Reads and writes the player's settings as a small JSON object in a given folder. Loading reports
 * a bad file through a warning and default settings, so the caller still gets a usable result.
 * Saving builds the file from the struct alone and does not read the old one, so fields this code
 * does not know are not carried over.
 */
#include "template/Saving/PlayerSettings.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace Template {

namespace {

std::string Prefix(const std::filesystem::path& path) {
    return "Settings file " + path.string() + ": ";
}

}  // namespace

std::filesystem::path PlayerSettingsPath(const std::filesystem::path& folder) {
    return folder / PlayerSettings::FILE_NAME;
}

// The outcome is in the result: warning is empty when the file was read or simply absent, and
// settings differ from the defaults only after every check has passed.
PlayerSettingsFile LoadPlayerSettings(const std::filesystem::path& folder) {
    PlayerSettingsFile result;
    result.path = PlayerSettingsPath(folder);
    const std::string fallback = "; every setting starts from its default";
    const FileBytes file = ReadWholeFile(result.path, PlayerSettings::MAX_FILE_SIZE);
    switch (file.status) {
        case ReadStatus::Missing:
            // No file is a normal start, so this returns without a warning; path is already filled
            // in for a later save.
            return result;
        case ReadStatus::Read:
            break;
        case ReadStatus::Failed:
            // The file exists but its contents are unknown, so keep tells the caller not to
            // overwrite it. SavePlayerSettings does not look at this flag.
            result.keep = true;
            result.warning = Prefix(result.path) + "cannot be read (" + file.reason +
                             "); it is left as it is and every setting starts from its default";
            break;
        case ReadStatus::NotAFile:
            result.warning = Prefix(result.path) + "is not a file (" + file.reason + ")" + fallback;
            break;
        case ReadStatus::TooLarge:
            result.warning = Prefix(result.path) + "is larger than " +
                             std::to_string(PlayerSettings::MAX_FILE_SIZE) + " bytes, not a settings file" +
                             fallback;
            break;
    }
    if (file.status == ReadStatus::Read) {
        // The final false turns parse exceptions off: broken text, or an empty file, gives a
        // discarded value that the first check below catches.
        const nlohmann::json json =
            nlohmann::json::parse(file.bytes.begin(), file.bytes.end(), nullptr, false);
        PlayerSettings read;
        if (json.is_discarded()) {
            result.warning = Prefix(result.path) + "is not JSON" + fallback;
        } else if (!json.is_object()) {
            result.warning = Prefix(result.path) + "is not a JSON object" + fallback;
        } else if (const auto field = json.find("showSymbols"); field != json.end() && !field->is_boolean()) {
            // Nothing is converted: 1, "true" and null all end here, while an absent field is
            // accepted and leaves the setting unset.
            result.warning = Prefix(result.path) + "field 'showSymbols' is " + field->dump() +
                             ", not true or false" + fallback;
        } else {
            // Fields of another version of the game are passed over.
            if (field != json.end()) read.showSymbols = field->get<bool>();
            result.settings = read;
        }
    }
    if (!result.warning.empty()) tb::LogWarning(result.warning);
    return result;
}

FileResult SavePlayerSettings(const std::filesystem::path& folder, const PlayerSettings& settings) {
    nlohmann::json json = nlohmann::json::object();
    // An unset choice is left out, not written as false, so it is still unset after the next load.
    // With nothing set the file is {} and a newline.
    if (settings.showSymbols) json["showSymbols"] = *settings.showSymbols;
    const std::string text = json.dump(2) + "\n";
    // The pointer and size refer to text's own buffer, so text has to stay alive and unchanged
    // until the write returns.
    return WriteFileAtomically(PlayerSettingsPath(folder),
                               {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

}  // namespace Template
