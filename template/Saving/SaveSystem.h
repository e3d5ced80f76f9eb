#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/nrbf/Nrbf.h"
#include "template/Saving/SaveFile.h"
#include "template/Saving/SaveRecord.h"

namespace Template {

enum class LoadStatus : uint8_t {
    Loaded,      // the record was read
    NoFile,      // nothing stored under that name: the normal first run
    Unreadable,  // the file (or the save directory) could not be opened or read: it may be whole
    Corrupt,     // the file's bytes are not a valid stored record
    WrongType,   // the file holds a well-formed record of another class or shape, or no record
    NotAFile,    // the name is taken by a directory, FIFO, device or socket
};
std::string_view Name(LoadStatus status);

template <class T>
struct LoadResult {
    LoadStatus status = LoadStatus::NoFile;
    std::optional<T> value;  // the stored record when Loaded, otherwise the caller's nullVal
    std::filesystem::path path;
    std::string reason;      // empty for Loaded and NoFile
    std::size_t offset = 0;  // byte offset of the fault, for Corrupt and WrongType

    // What is stored is no record: the caller should set it aside and start afresh. An Unreadable file
    // is not one of these: its bytes were never seen, so it is kept and must not be written over.
    bool IsFault() const {
        return status == LoadStatus::Corrupt || status == LoadStatus::WrongType ||
               status == LoadStatus::NotAFile;
    }

    // One line for a log, e.g. "/data/SaveData.quorl: Corrupt at byte 12: unexpected end of input in ...".
    std::string Describe() const {
        std::string text = path.string() + ": " + std::string(Name(status));
        if (status == LoadStatus::Corrupt || status == LoadStatus::WrongType) {
            text += " at byte " + std::to_string(offset);
        }
        if (!reason.empty()) text += ": " + reason;
        return text;
    }
};

// Stores records one file each, "<directory>/<name>.<extensionName>", as MS-NRBF streams.
// Main thread only.
class SaveSystem {
public:
    static constexpr std::string_view extensionName = "quorl";
    // A stored record is a few hundred bytes; anything past this is not one and is not read further.
    static constexpr std::size_t MAX_FILE_SIZE = 1 << 20;
    // How many set-aside copies of one damaged file are kept before MoveAside gives up.
    static constexpr int MAX_SET_ASIDE_COPIES = 100;

    // The persistent data directory. Until it is set, Save and Load fail.
    static void SetDirectory(std::filesystem::path directory) { _directory = std::move(directory); }
    static const std::filesystem::path& Directory() { return _directory; }

    // Where a record of that name is stored; fails for an unset directory or a name that is empty,
    // "." or "..", or holds a path separator or NUL.
    static FileResult PathFor(std::string_view name);

    // Writes the record, replacing any stored one without ever leaving a partial file.
    template <SaveRecord T>
    static FileResult Save(std::string_view name, const T& value) {
        FileResult where = PathFor(name);
        if (!where) return where;
        std::vector<uint8_t> bytes = tb::nrbf::Write(value.ToRecord());
        if (bytes.empty()) return {false, where.path, "the record is too large to store"};
        return WriteFileAtomically(where.path, bytes);
    }

    // Reads the stored record. Without a file the result is NoFile with nullVal; a file that cannot be
    // read or used is reported (Unreadable, Corrupt, WrongType, NotAFile), also with nullVal, and left
    // where it is.
    template <SaveRecord T>
    static LoadResult<T> Load(std::string_view name, std::optional<T> nullVal = std::nullopt) {
        LoadResult<T> result{LoadStatus::Unreadable, std::move(nullVal), {}, {}, 0};
        FileResult where = PathFor(name);
        result.path = where.path;
        if (!where) {
            result.reason = where.reason;
            return result;
        }
        FileBytes file = ReadWholeFile(where.path, MAX_FILE_SIZE);
        switch (file.status) {
            case ReadStatus::Read:
                break;
            case ReadStatus::Missing:
                result.status = LoadStatus::NoFile;
                return result;
            case ReadStatus::TooLarge:
                result.status = LoadStatus::Corrupt;
                result.offset = MAX_FILE_SIZE;
                result.reason = file.reason;
                return result;
            case ReadStatus::NotAFile:
                result.status = LoadStatus::NotAFile;
                result.reason = file.reason;
                return result;
            case ReadStatus::Failed:
                result.reason = file.reason;
                return result;
        }
        tb::nrbf::Result parsed = tb::nrbf::Read(file.bytes, T::RecordShape());
        if (!parsed.Ok()) {
            result.status = parsed.error.kind == tb::nrbf::ErrorKind::Mismatch ? LoadStatus::WrongType
                                                                               : LoadStatus::Corrupt;
            result.offset = parsed.error.offset;
            result.reason = parsed.error.reason;
            if (result.status == LoadStatus::WrongType) result.reason = "not a save: " + result.reason;
            return result;
        }
        std::optional<T> value = T::FromRecord(*parsed.value);
        if (!value) {
            result.status = LoadStatus::WrongType;
            result.reason = "not a save: the stored " + parsed.value->className + " does not fit the record";
            return result;
        }
        result.status = LoadStatus::Loaded;
        result.value = std::move(value);
        return result;
    }

    // Renames the stored file to "<name>.<extensionName>.corrupt-<n>" (smallest free n), so a damaged
    // file is kept for inspection and the next Save starts a fresh one. Never deletes a file.
    static FileResult MoveAside(std::string_view name);

private:
    inline static std::filesystem::path _directory;
};

}  // namespace Template
