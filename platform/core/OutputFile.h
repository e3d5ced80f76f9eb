#pragma once
// An output file that is written whole or not at all under its name. The bytes go to a temporary
// file beside it ("<name>.part-<process>"), which Commit renames over the name once every write and
// the close have succeeded; on any failure (a full disk, an I/O error) Commit removes it and says why,
// and the name keeps what it held before. A name that is not a regular file (a device such as
// /dev/null or /dev/full, a FIFO, a terminal) is written in place, and its errors are reported alike.
// The stream records the first error of the system calls under it, so the reason is the real one.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace tb {

class OutputFile {
public:
    OutputFile();
    ~OutputFile();  // without a Commit, the temporary file is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False with `error` ("cannot write 'NAME': reason") when the file cannot be made. `inPlace`: the
    // bytes go straight under the name as they are written (so a crash keeps what was written so
    // far), and a failed write removes the file.
    bool Open(const std::filesystem::path& path, std::string& error, bool inPlace = false);
    bool IsOpen() const;
    std::ostream& Stream();
    // Writes `count` bytes at `offset` from the start (a header completed at the end). Only for a
    // regular file; false otherwise.
    bool WriteAt(long long offset, const void* bytes, std::size_t count);
    // Flushes and closes; on success the file is in place under its name. False with `error`
    // ("cannot write 'NAME': No space left on device") when any write failed.
    bool Commit(std::string& error);
    const std::filesystem::path& Path() const { return _path; }

private:
    class Buffer;
    std::unique_ptr<Buffer> _buffer;
    std::unique_ptr<std::ostream> _stream;
    std::filesystem::path _path, _temp;
    bool _removeOnFailure = false;  // written in place: a failed file is removed
};

}  // namespace tb
