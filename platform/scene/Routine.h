#pragma once
// Step routines: C++20 coroutines started on a component. The first step runs inside the start
// call; a routine then waits with
//   co_await WaitSeconds{s};          // s seconds of scaled time (held while the time scale is 0)
//   co_await WaitUnscaledSeconds{s};  // s seconds of real time
//   co_await WaitFrame{};             // until the next frame
//   co_await OtherCo();               // until a nested routine has finished
// Routines stop (their frame is destroyed) when their component is disabled or destroyed.
// A routine must not capture references to objects that may die; reach them through handles.
// Routine frames come from blocks kept by size (per thread) and go back to them when the routine
// ends, so starting a routine during play allocates nothing once one of its size has run before.
#if __has_include(<coroutine>)
#include <coroutine>
#else
// Older libc++ (the browser toolchain's) has the coroutine library only under std::experimental;
// the compiler finds it through these names in std.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace tb {

struct WaitSeconds {
    float seconds = 0;
};
struct WaitUnscaledSeconds {
    float seconds = 0;
};
struct WaitFrame {};

enum class WaitKind { None, Frame, Scaled, Unscaled, Nested };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;     // Scaled/Unscaled: time at which to resume
        int64_t frame = 0;    // Frame: frame after which to resume
        uint32_t nested = 0;  // Nested: serial of the routine waited for
        uint32_t serial = 0;  // this routine's serial once started
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitUnscaledSeconds w);
        std::suspend_always await_transform(WaitFrame);
        std::suspend_always await_transform(Routine&& nested);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    Handle Release() { return std::exchange(_handle, {}); }
    bool Valid() const { return static_cast<bool>(_handle); }

private:
    Handle _handle;
};

// Names a started routine; stays valid to pass around after the routine ended (it then does nothing).
struct RoutineHandle {
    uint32_t serial = 0;
    bool IsNull() const { return serial == 0; }
};

}  // namespace tb
