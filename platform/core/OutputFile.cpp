/*
 * Writes a file through an ostream whose buffer sits on a raw descriptor and remembers the first
 * errno. Open picks the target, writes to Stream collect in the buffer, and Commit flushes,
 * closes, looks at the remembered error and only then renames the temporary file over the name.
 * Callers check Open before they use Stream, which dereferences a null pointer until then, and
 * learn from Commit whether the bytes arrived.
 */
#include "platform/core/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <streambuf>
#include <system_error>
#include <vector>

namespace tb {

// A stream buffer over a descriptor that keeps the first error a write gave.
class OutputFile::Buffer : public std::streambuf {
public:
    explicit Buffer(int fd) : _fd(fd), _space(1 << 16) { setp(_space.data(), _space.data() + _space.size()); }
    ~Buffer() override { Close(); }

    int Error() const { return _error; }
    int Fd() const { return _fd; }
    // Writes out what is buffered, going on after short writes and interrupted calls. Once an
    // error is set, it writes nothing more and returns false. The buffer is emptied either way, so
    // bytes that failed are dropped.
    bool Drain() {
        const char* at = pbase();
        while (at < pptr() && _error == 0) {
            const ssize_t done = ::write(_fd, at, static_cast<std::size_t>(pptr() - at));
            if (done < 0 && errno == EINTR) continue;
            if (done < 0)
                _error = errno;
            else if (done == 0)
                _error = ENOSPC;
            else
                at += done;
        }
        setp(_space.data(), _space.data() + _space.size());
        return _error == 0;
    }
    void Close() {
        if (_fd < 0) return;
        Drain();
        // The close can report a late write error, which counts only if no earlier one was kept.
        if (::close(_fd) != 0 && _error == 0 && errno != EINTR) _error = errno;
        _fd = -1;
    }
    void Fail(int error) {
        if (_error == 0) _error = error;
    }

protected:
    // Called when the buffer is full. Drain has emptied it, so there is room for the character
    // that did not fit.
    int_type overflow(int_type ch) override {
        if (!Drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    int _fd;
    std::vector<char> _space;
    int _error = 0;
};

OutputFile::OutputFile() = default;

OutputFile::~OutputFile() {
    // The stream points at the buffer and goes first; the buffer then closes its descriptor before
    // the file is unlinked.
    _stream.reset();
    _buffer.reset();
    if (!_temp.empty()) ::unlink(_temp.c_str());
}

// The choice made here is what Commit and WriteAt go by later: a temporary file sets _temp,
// writing in place sets _removeOnFailure, and an existing name that is not a regular file sets
// neither, so it is neither renamed nor removed.
bool OutputFile::Open(const std::filesystem::path& path, std::string& error, bool inPlace) {
    _path = path;
    _temp.clear();
    _removeOnFailure = false;
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    int fd = -1;
    if (exists && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) {
            error = "cannot write '" + path.string() + "': it is a directory";
            return false;
        }
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    } else if (inPlace) {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        _removeOnFailure = fd >= 0;
    } else {
        _temp = path;
        _temp += ".part-" + std::to_string(::getpid());
        // O_NOFOLLOW makes the open fail if a symbolic link already has the temporary name,
        // instead of writing through it.
        fd = ::open(_temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) _temp.clear();
    }
    if (fd < 0) {
        error = "cannot write '" + path.string() + "': " + std::generic_category().message(errno);
        return false;
    }
    _buffer = std::make_unique<Buffer>(fd);
    _stream = std::make_unique<std::ostream>(_buffer.get());
    return true;
}

bool OutputFile::IsOpen() const {
    return _stream != nullptr;
}

std::ostream& OutputFile::Stream() {
    return *_stream;
}

bool OutputFile::WriteAt(long long offset, const void* bytes, std::size_t count) {
    if (!_buffer || (_temp.empty() && !_removeOnFailure)) return false;
    // Buffered bytes must reach the file first: a header still in the buffer would otherwise be
    // written later, over the patch made here. pwrite leaves the file position alone, so the
    // stream goes on where it was.
    if (!_buffer->Drain()) return false;
    const ssize_t done = ::pwrite(_buffer->Fd(), bytes, count, offset);
    if (done == static_cast<ssize_t>(count)) return true;
    _buffer->Fail(done < 0 ? errno : ENOSPC);
    return false;
}

bool OutputFile::Commit(std::string& error) {
    if (!_buffer) {
        error = "cannot write '" + _path.string() + "': it was never opened";
        return false;
    }
    _stream->flush();
    _buffer->Close();
    // Read before the buffer is destroyed, and after Close, which may have added an error.
    int failure = _buffer->Error();
    _stream.reset();
    _buffer.reset();
    if (failure == 0 && !_temp.empty() && ::rename(_temp.c_str(), _path.c_str()) != 0) failure = errno;
    if (failure != 0) {
        if (!_temp.empty()) ::unlink(_temp.c_str());
        if (_removeOnFailure) ::unlink(_path.c_str());
        _temp.clear();
        error = "cannot write '" + _path.string() + "': " + std::generic_category().message(failure);
        return false;
    }
    _temp.clear();
    return true;
}

}  // namespace tb
