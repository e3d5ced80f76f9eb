#pragma once
// Counts heap allocations for the benchmarks' allocs_* counters: replaces the global operator new
// and delete (plain, array, sized and aligned forms) with ones that count each allocation made on
// the thread that runs main (the game thread) in `g_allocations` and take the memory from malloc.
// Workers (a level file read ahead, a clip decoded) hold up no frame with theirs. While `g_trace`
// is set, each counted allocation also calls TracedAllocation, a function of its own for a debugger
// to stop in, e.g. for every allocation of BM_BotPlayFrames' steady frames (built with -g for
// inlined frames):
//   gdb -batch -x trace.gdb build/release/bench/bench_game
// with trace.gdb holding: break TracedAllocation / commands / bt 16 / continue / end /
// run --benchmark_filter=BotPlayFrames (one a line).
//
// Replacement allocation functions may be defined only once in a program: include this header from
// exactly one source file of a benchmark executable.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> g_allocations{0};
std::atomic<bool> g_trace{false};
}  // namespace
extern "C" [[gnu::noinline, gnu::used]] void TracedAllocation(std::size_t bytes) {
    asm volatile("" ::"r"(bytes));
}
namespace {
// Set on the first allocation, made before main runs, on the thread that runs it.
thread_local const bool t_counted = [] {
    static std::atomic<bool> taken{false};
    return !taken.exchange(true);
}();

void* CountedAlloc(std::size_t n, std::size_t align) {
    if (t_counted) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        if (g_trace.load(std::memory_order_relaxed)) TracedAllocation(n);
    }
    void* p = align <= alignof(std::max_align_t) ? std::malloc(n ? n : 1)
                                                 : std::aligned_alloc(align, (n + align - 1) / align * align);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t n) {
    return CountedAlloc(n, 0);
}
void* operator new[](std::size_t n) {
    return CountedAlloc(n, 0);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return CountedAlloc(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return CountedAlloc(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
