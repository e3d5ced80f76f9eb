#include "template/Saving/SaveFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace Template {

namespace {

int PosixOpen(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
ssize_t PosixRead(int fd, void* buffer, std::size_t count) {
    return ::read(fd, buffer, count);
}
ssize_t PosixWrite(int fd, const void* buffer, std::size_t count) {
    return ::write(fd, buffer, count);
}
int PosixFsync(int fd) {
    return ::fsync(fd);
}
int PosixRename(const char* from, const char* to) {
    return ::rename(from, to);
}

constexpr FileCallTable POSIX_CALLS{PosixOpen, PosixRead, PosixWrite, PosixFsync, PosixRename};
FileCallTable g_calls = POSIX_CALLS;

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

// Closes a descriptor when it goes out of scope, so every path out of a function closes its file.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : _fd(other._fd) { other._fd = -1; }
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    ~FileDescriptor() {
        if (_fd >= 0) ::close(_fd);
    }

    int Get() const { return _fd; }
    bool IsOpen() const { return _fd >= 0; }
    // Closes now and reports the error close gave, which for a written file can be a lost write.
    int Close() {
        int result = ::close(_fd);
        _fd = -1;
        return result == 0 || errno == EINTR ? 0 : errno;  // after EINTR the descriptor is gone too
    }

private:
    int _fd;
};

// Opens through the call table, trying again when a signal interrupted the call.
int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    for (;;) {
        int fd = g_calls.open(path, flags, mode);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

int WriteAll(int fd, std::span<const uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = g_calls.write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return ENOSPC;  // no progress and no error: the device takes no more
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

int FsyncRetrying(int fd) {
    while (g_calls.fsync(fd) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

int RenameRetrying(const char* from, const char* to) {
    while (g_calls.rename(from, to) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

FileResult Failure(const std::filesystem::path& path, std::string reason) {
    return {false, path, std::move(reason)};
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    std::filesystem::path directory = path.parent_path();
    return directory.empty() ? std::filesystem::path(".") : directory;
}

// An exclusive lock on a folder, held while one writer replaces a file in it. Writers of other
// processes wait for it; one that cannot get it within a few seconds (a stopped process holding it, a
// file system without locks) goes on unlocked, which its own temporary name keeps safe.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder)
        : _fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (!_fd.IsOpen()) return;
        constexpr int ATTEMPTS = 3000;  // 1 ms apart: about three seconds
        for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
            if (::flock(_fd.Get(), LOCK_EX | LOCK_NB) == 0) {
                _held = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            const timespec pause{0, 1'000'000};
            ::nanosleep(&pause, nullptr);
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // Closing the descriptor releases the lock.

    bool Held() const { return _held; }

private:
    FileDescriptor _fd;
    bool _held = false;
};

// The writer a temporary file's name gives ("<file>.tmp-<process>-<count>"); 0 for another name.
pid_t WriterOf(const std::filesystem::path& path, const std::filesystem::path& temp) {
    const std::string name = temp.filename().string();
    const std::size_t from = path.filename().string().size() + 5;  // past ".tmp-"
    if (name.size() <= from) return 0;
    pid_t pid = 0;
    for (std::size_t i = from; i < name.size() && name[i] != '-'; ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 100'000'000) return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// Removes the temporary files of `path` in its folder that no writer is using: this process's own
// (it writes one at a time), those of processes that have ended, and those of any other name. Under
// the folder's lock nothing else is in the middle of a write, so each is what a crashed or killed
// writer left. A symlink is removed itself (its target is not touched); a directory only when it is
// empty, and a full one is stepped around.
void RemoveStaleTemporaries(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::directory_iterator entries(FolderOf(path), error);
    if (error) return;
    for (const std::filesystem::directory_entry& entry : entries) {
        if (!IsTempPathFor(path, entry.path())) continue;
        const pid_t writer = WriterOf(path, entry.path());
        // A live writer that could not get the lock in time writes unlocked: its file stays.
        if (writer > 0 && writer != ::getpid() && (::kill(writer, 0) == 0 || errno == EPERM)) continue;
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode))
            ::rmdir(entry.path().c_str());
        else
            ::unlink(entry.path().c_str());
    }
}

// A new temporary file beside `path` that no other writer uses: the process id and a count in its
// name, created exclusively (so a name taken by anything at all is passed over, never opened).
FileDescriptor CreateTemporary(const std::filesystem::path& path, std::filesystem::path& temp, int& error) {
    static unsigned counter = 0;
    constexpr int ATTEMPTS = 16;
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        temp = path;
        temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        FileDescriptor file(
            OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
        if (file.IsOpen() || errno != EEXIST) {
            error = file.IsOpen() ? 0 : errno;
            return file;
        }
    }
    error = EEXIST;
    return FileDescriptor(-1);
}

}  // namespace

FileCallTable& FileCalls() {
    return g_calls;
}

const FileCallTable& PosixFileCalls() {
    return POSIX_CALLS;
}

bool IsTempPathFor(const std::filesystem::path& path, const std::filesystem::path& candidate) {
    if (FolderOf(candidate) != FolderOf(path)) return false;
    const std::string prefix = path.filename().string() + ".tmp";
    const std::string name = candidate.filename().string();
    return name == prefix || (name.size() > prefix.size() + 1 &&
                              name.compare(0, prefix.size(), prefix) == 0 && name[prefix.size()] == '-');
}

FileResult WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    FolderLock lock(FolderOf(path));
    if (lock.Held()) RemoveStaleTemporaries(path);

    std::filesystem::path temp;
    int openError = 0;
    FileDescriptor file = CreateTemporary(path, temp, openError);
    if (!file.IsOpen()) return Failure(path, "cannot create a new copy beside it: " + ErrnoText(openError));

    // Reasons name the step and the error, not the temporary file's name, which differs at every write.
    auto abandon = [&](const std::string& step, int error) {
        if (file.IsOpen()) file.Close();
        ::unlink(temp.c_str());
        return Failure(path, step + " the new copy beside it: " + ErrnoText(error));
    };
    if (int error = WriteAll(file.Get(), bytes)) return abandon("cannot write", error);
    if (int error = FsyncRetrying(file.Get())) return abandon("cannot flush", error);
    if (int error = file.Close()) return abandon("cannot close", error);
    if (int error = RenameRetrying(temp.c_str(), path.c_str())) {
        ::unlink(temp.c_str());
        return Failure(path, "cannot rename the new copy over it: " + ErrnoText(error));
    }

    // Make the rename itself durable. Some file systems refuse fsync on a directory; the new file is
    // already complete and in place, so that is not a failure.
    FileDescriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.IsOpen()) {
        while (::fsync(folder.Get()) != 0 && errno == EINTR) {
        }
    }
    return {true, path, {}};
}

FileBytes ReadWholeFile(const std::filesystem::path& path, std::size_t maxSize) {
    // Without blocking: opening a FIFO (or a device) for reading could wait for ever. Only a regular
    // file is read; the flag does not change how a regular file reads.
    FileDescriptor file(OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.IsOpen()) {
        int error = errno;
        if (error == ENOENT) return {ReadStatus::Missing, {}, {}};
        if (error == EISDIR || error == ENXIO) return {ReadStatus::NotAFile, {}, "not a regular file"};
        return {ReadStatus::Failed, {}, "cannot open: " + ErrnoText(error)};
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) return {ReadStatus::Failed, {}, "cannot stat: " + ErrnoText(errno)};
    if (!S_ISREG(info.st_mode)) return {ReadStatus::NotAFile, {}, "not a regular file"};

    // The size from fstat only sizes the buffer; the loop reads until end of file, up to maxSize + 1.
    FileBytes result{ReadStatus::Read, {}, {}};
    std::size_t expected = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    result.bytes.resize(std::min(expected, maxSize) + 1);
    std::size_t done = 0;
    while (done < result.bytes.size()) {
        ssize_t got = g_calls.read(file.Get(), result.bytes.data() + done, result.bytes.size() - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return {ReadStatus::Failed, {}, "cannot read: " + ErrnoText(errno)};
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
        if (done == result.bytes.size() && done <= maxSize)
            result.bytes.resize(std::min(done * 2, maxSize + 1));
    }
    if (done > maxSize) {
        return {ReadStatus::TooLarge, {}, "larger than " + std::to_string(maxSize) + " bytes"};
    }
    result.bytes.resize(done);
    return result;
}

FileResult MoveFileAside(const std::filesystem::path& path, std::string_view tag, int maxCopies) {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        return Failure(path, "no file to move aside");
    }
    for (int n = 1; n <= maxCopies; ++n) {
        std::filesystem::path target = path;
        target += ".";
        target += tag;
        target += "-";
        target += std::to_string(n);
        std::filesystem::file_status status = std::filesystem::symlink_status(target, error);
        if (error && error != std::errc::no_such_file_or_directory) {
            return Failure(path, "cannot inspect " + target.string() + ": " + error.message());
        }
        if (std::filesystem::exists(status)) continue;
        if (int renameError = RenameRetrying(path.c_str(), target.c_str())) {
            return Failure(path, "cannot rename to " + target.string() + ": " + ErrnoText(renameError));
        }
        return {true, target, {}};
    }
    return Failure(path,
                   "already " + std::to_string(maxCopies) + " set-aside copies; leaving the file in place");
}

}  // namespace Template
