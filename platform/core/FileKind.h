#pragma once
// What a path names, told before a file is opened: a folder, a named pipe or a device in a file's
// place would otherwise be read as an empty or missing file, or block on open, or never end
// (/dev/zero). Readers of content, level and replay files check with KindOf first and say what they
// found in the words Describe gives.
#include <filesystem>
#include <string>

namespace tb {

enum class FileKind { Missing, Regular, Folder, Pipe, Device, Socket, Other };

// Follows symbolic links (a link to a regular file is Regular); Missing for a dangling link too.
FileKind KindOf(const std::filesystem::path& path);

// "a folder", "a named pipe (FIFO)", "a device", "a socket", "not a regular file"; "no such file"
// for Missing, "a regular file" for Regular.
std::string Describe(FileKind kind);

}  // namespace tb
