/*
 * Sorts a path into one of a few kinds from the mode bits that stat reports, and words each kind
 * for an error message. The path is only looked up, not opened, so asking about a FIFO cannot
 * block.
 */
#include "platform/core/FileKind.h"

#include <sys/stat.h>

namespace tb {

FileKind KindOf(const std::filesystem::path& path) {
    struct stat st {};
    // A stat that fails for another reason than an absent file, such as a folder that may not be
    // searched, also counts as Missing.
    if (::stat(path.c_str(), &st) != 0) return FileKind::Missing;
    if (S_ISREG(st.st_mode)) return FileKind::Regular;
    if (S_ISDIR(st.st_mode)) return FileKind::Folder;
    if (S_ISFIFO(st.st_mode)) return FileKind::Pipe;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return FileKind::Device;
    if (S_ISSOCK(st.st_mode)) return FileKind::Socket;
    return FileKind::Other;
}

std::string Describe(FileKind kind) {
    switch (kind) {
        case FileKind::Missing:
            return "no such file";
        case FileKind::Regular:
            return "a regular file";
        case FileKind::Folder:
            return "a folder";
        case FileKind::Pipe:
            return "a named pipe (FIFO)";
        case FileKind::Device:
            return "a device";
        case FileKind::Socket:
            return "a socket";
        case FileKind::Other:
            break;
    }
    return "not a regular file";
}

}  // namespace tb
