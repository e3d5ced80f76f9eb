#pragma once

// File operations under the save system: whole-file reads with a size cap, crash-safe replacement and
// setting a damaged file aside. POSIX only (the game's targets are all POSIX).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace Template {

struct FileResult {
    bool ok = false;
    std::filesystem::path path;  // the file written, or where a set-aside file went
    std::string reason;          // why it failed; empty on success

    explicit operator bool() const { return ok; }
};

enum class ReadStatus : uint8_t { Read, Missing, Failed, TooLarge };

struct FileBytes {
    ReadStatus status = ReadStatus::Failed;
    std::vector<uint8_t> bytes;
    std::string reason;
};

// The temporary file a replacement of `path` is written to first: same directory, ".tmp" appended.
std::filesystem::path TempPathFor(const std::filesystem::path& path);

// Replaces the file at `path` with `bytes`: writes the temporary file, flushes it to disk, renames it
// over `path` and flushes the directory. A crash at any point leaves either the old or the new file
// whole; on failure the old file is untouched and the temporary file is removed.
FileResult WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// Reads the whole file. Missing means no file exists there; TooLarge means it holds more than maxSize
// bytes (nothing beyond maxSize + 1 bytes is read).
FileBytes ReadWholeFile(const std::filesystem::path& path, std::size_t maxSize);

// Renames `path` to "<path>.<tag>-<n>" with the smallest n from 1 to maxCopies that is free. Never
// deletes or overwrites a file.
FileResult MoveFileAside(const std::filesystem::path& path, std::string_view tag, int maxCopies);

}  // namespace Template
