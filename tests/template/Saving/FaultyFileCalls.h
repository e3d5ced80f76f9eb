#pragma once
// Fault injection under the save's file code: while a FaultyFileCalls lives, the calls it names fail
// with the given error, or move fewer bytes than asked (short reads and writes), on the calls chosen
// by count. Everything else goes to the POSIX calls.
#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

#include "template/Saving/SaveFile.h"

namespace Template::save_test {

enum class Call { Open, Read, Write, Fsync, Rename };

inline const char* CallName(Call call) {
    switch (call) {
        case Call::Open:
            return "open";
        case Call::Read:
            return "read";
        case Call::Write:
            return "write";
        case Call::Fsync:
            return "fsync";
        case Call::Rename:
            return "rename";
    }
    return "?";
}

struct Fault {
    Call call = Call::Open;
    int error = 0;         // the errno the call fails with; 0 for a short transfer
    std::size_t most = 0;  // with error 0: a read or write moves at most this many bytes
    int skip = 0;          // calls of that kind let through before the first fault
    int times = -1;        // how many calls get the fault; -1 for every one after `skip`
};

class FaultyFileCalls {
public:
    explicit FaultyFileCalls(std::vector<Fault> faults) : _faults(std::move(faults)) {
        _active = this;
        FileCalls() = {Open, Read, Write, Fsync, Rename};
    }
    ~FaultyFileCalls() {
        FileCalls() = PosixFileCalls();
        _active = nullptr;
    }
    FaultyFileCalls(const FaultyFileCalls&) = delete;
    FaultyFileCalls& operator=(const FaultyFileCalls&) = delete;

    // How many calls got a fault.
    int Injected() const { return _injected; }

private:
    // The fault for this call of that kind, or nullptr to let it through.
    static const Fault* Next(Call call) {
        FaultyFileCalls& self = *_active;
        const int index = self._seen[static_cast<int>(call)]++;
        for (const Fault& fault : self._faults) {
            if (fault.call != call || index < fault.skip) continue;
            if (fault.times >= 0 && index >= fault.skip + fault.times) continue;
            ++self._injected;
            return &fault;
        }
        return nullptr;
    }
    static int Open(const char* path, int flags, mode_t mode) {
        if (const Fault* fault = Next(Call::Open)) {
            errno = fault->error;
            return -1;
        }
        return PosixFileCalls().open(path, flags, mode);
    }
    static ssize_t Read(int fd, void* buffer, std::size_t count) {
        if (const Fault* fault = Next(Call::Read)) {
            if (fault->error == 0) return PosixFileCalls().read(fd, buffer, std::min(count, fault->most));
            errno = fault->error;
            return -1;
        }
        return PosixFileCalls().read(fd, buffer, count);
    }
    static ssize_t Write(int fd, const void* buffer, std::size_t count) {
        if (const Fault* fault = Next(Call::Write)) {
            if (fault->error == 0) return PosixFileCalls().write(fd, buffer, std::min(count, fault->most));
            errno = fault->error;
            return -1;
        }
        return PosixFileCalls().write(fd, buffer, count);
    }
    static int Fsync(int fd) {
        if (const Fault* fault = Next(Call::Fsync)) {
            errno = fault->error;
            return -1;
        }
        return PosixFileCalls().fsync(fd);
    }
    static int Rename(const char* from, const char* to) {
        if (const Fault* fault = Next(Call::Rename)) {
            errno = fault->error;
            return -1;
        }
        return PosixFileCalls().rename(from, to);
    }

    inline static FaultyFileCalls* _active = nullptr;
    std::vector<Fault> _faults;
    int _seen[5] = {};
    int _injected = 0;
};

}  // namespace Template::save_test
