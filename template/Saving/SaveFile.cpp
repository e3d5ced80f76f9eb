#include "template/Saving/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace Template {

namespace {

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

// Closes a descriptor when it goes out of scope, so every path out of a function closes its file.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (_fd >= 0) ::close(_fd);
    }

    int Get() const { return _fd; }
    bool IsOpen() const { return _fd >= 0; }
    // Closes now and reports the error close gave, which for a written file can be a lost write.
    int Close() {
        int result = ::close(_fd);
        _fd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int _fd;
};

int WriteAll(int fd, std::span<const uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

int FsyncRetrying(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

FileResult Failure(const std::filesystem::path& path, std::string reason) {
    return {false, path, std::move(reason)};
}

}  // namespace

std::filesystem::path TempPathFor(const std::filesystem::path& path) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    return temp;
}

FileResult WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    const std::filesystem::path temp = TempPathFor(path);
    // A temporary file left by an earlier crash is simply truncated and reused.
    // Without blocking: a FIFO in the temporary file's place must not hang the game.
    FileDescriptor file(
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644));
    if (!file.IsOpen()) return Failure(path, "cannot create " + temp.string() + ": " + ErrnoText(errno));
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return Failure(path, "cannot create " + temp.string() + ": not a regular file");

    auto abandon = [&](const std::string& step, int error) {
        if (file.IsOpen()) file.Close();
        ::unlink(temp.c_str());
        return Failure(path, step + " " + temp.string() + ": " + ErrnoText(error));
    };
    if (int error = WriteAll(file.Get(), bytes)) return abandon("cannot write", error);
    if (int error = FsyncRetrying(file.Get())) return abandon("cannot flush", error);
    if (int error = file.Close()) return abandon("cannot close", error);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        return Failure(path,
                       "cannot rename " + temp.string() + " over " + path.string() + ": " + ErrnoText(error));
    }

    // Make the rename itself durable. Some file systems refuse fsync on a directory; the new file is
    // already complete and in place, so that is not a failure.
    std::filesystem::path directory = path.parent_path();
    if (directory.empty()) directory = ".";
    FileDescriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.IsOpen()) FsyncRetrying(folder.Get());
    return {true, path, {}};
}

FileBytes ReadWholeFile(const std::filesystem::path& path, std::size_t maxSize) {
    // Without blocking: opening a FIFO (or a device) for reading could wait for ever. Only a regular
    // file is read; the flag does not change how a regular file reads.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.IsOpen()) {
        int error = errno;
        if (error == ENOENT) return {ReadStatus::Missing, {}, {}};
        return {ReadStatus::Failed, {}, "cannot open: " + ErrnoText(error)};
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) return {ReadStatus::Failed, {}, "cannot stat: " + ErrnoText(errno)};
    if (!S_ISREG(info.st_mode)) return {ReadStatus::Failed, {}, "not a regular file"};

    // The size from fstat only sizes the buffer; the loop reads until end of file, up to maxSize + 1.
    FileBytes result{ReadStatus::Read, {}, {}};
    std::size_t expected = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    result.bytes.resize(std::min(expected, maxSize) + 1);
    std::size_t done = 0;
    while (done < result.bytes.size()) {
        ssize_t got = ::read(file.Get(), result.bytes.data() + done, result.bytes.size() - done);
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
        if (::rename(path.c_str(), target.c_str()) != 0) {
            return Failure(path, "cannot rename to " + target.string() + ": " + ErrnoText(errno));
        }
        return {true, target, {}};
    }
    return Failure(path,
                   "already " + std::to_string(maxCopies) + " set-aside copies; leaving the file in place");
}

}  // namespace Template
