#pragma once

// File operations under the save system: whole-file reads with a size cap, crash-safe replacement and
// setting a damaged file aside. POSIX only (the game's targets are all POSIX).
//
// Several processes may share one data folder (two copies of the game, a tool beside it): writers take
// a lock on the folder, each writes a temporary file of its own name, and a temporary file of any kind
// left by a crash is removed by the next writer. Every system call goes through FileCalls(), so tests
// can make any of them fail.

#include <sys/types.h>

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

// Read: the bytes are there. Missing: nothing of that name. NotAFile: the name is a directory, FIFO,
// device or socket. Failed: the file (or its folder) exists but cannot be opened or read (permission,
// an I/O error): the bytes may be perfectly good. TooLarge: more than the caller's limit.
enum class ReadStatus : uint8_t { Read, Missing, NotAFile, Failed, TooLarge };

struct FileBytes {
    ReadStatus status = ReadStatus::Failed;
    std::vector<uint8_t> bytes;
    std::string reason;
};

// The system calls of this module, each with the POSIX signature. Tests replace entries to inject
// faults; the defaults are the POSIX calls.
struct FileCallTable {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, std::size_t count);
    ssize_t (*write)(int fd, const void* buffer, std::size_t count);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};
// The table in use (main thread only).
FileCallTable& FileCalls();
// The POSIX calls, to restore or to forward to.
const FileCallTable& PosixFileCalls();

// Whether `candidate` is a temporary file of a replacement of `path`: same directory, the file's name
// followed by ".tmp" (and, for this build's writers, "-<process>-<count>").
bool IsTempPathFor(const std::filesystem::path& path, const std::filesystem::path& candidate);

// Replaces the file at `path` with `bytes`: under the folder's lock removes stale temporary files,
// writes a temporary file of this writer's own, flushes it to disk, renames it over `path` and
// flushes the directory. A crash at any point leaves either the old or the new file whole; on failure
// the old file is untouched and the temporary file is removed. Interrupted calls are retried and short
// writes continued.
FileResult WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// Reads the whole file. TooLarge means it holds more than maxSize bytes (nothing beyond maxSize + 1
// bytes is read). Opening never blocks (a FIFO in the file's place is NotAFile, not a hang).
FileBytes ReadWholeFile(const std::filesystem::path& path, std::size_t maxSize);

// Renames `path` to "<path>.<tag>-<n>" with the smallest n from 1 to maxCopies that is free. Never
// deletes or overwrites a file.
FileResult MoveFileAside(const std::filesystem::path& path, std::string_view tag, int maxCopies);

}  // namespace Template
