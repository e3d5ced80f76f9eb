#include "platform/scene/Routine.h"

#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TB_ROUTINE_FRAMES_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TB_ROUTINE_FRAMES_POISON 1
#endif
#endif
#ifdef TB_ROUTINE_FRAMES_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace tb {

namespace {

// Frames are rounded up to a multiple of GRAIN; sizes above GRAIN * CLASSES are not kept.
constexpr std::size_t GRAIN = 64;
constexpr std::size_t CLASSES = 32;

struct FreeBlock {
    FreeBlock* next;
};

// A kept block is poisoned for the address sanitizer past its link, so a routine that touches its
// frame after the end is still reported.
void Poison([[maybe_unused]] FreeBlock* block, [[maybe_unused]] std::size_t bytes) {
#ifdef TB_ROUTINE_FRAMES_POISON
    ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(block) + sizeof(FreeBlock), bytes - sizeof(FreeBlock));
#endif
}
void Unpoison([[maybe_unused]] FreeBlock* block, [[maybe_unused]] std::size_t bytes) {
#ifdef TB_ROUTINE_FRAMES_POISON
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#endif
}

// Set once the thread's kept blocks are gone: frames ended later (by objects that outlive them at
// exit) go straight back to the heap.
thread_local bool t_keptGone = false;

// The blocks of ended routines, one list per size class; freed when the thread ends.
struct KeptFrames {
    std::array<FreeBlock*, CLASSES> heads{};
    KeptFrames() = default;
    KeptFrames(const KeptFrames&) = delete;
    KeptFrames& operator=(const KeptFrames&) = delete;
    ~KeptFrames() {
        for (std::size_t c = 0; c < CLASSES; ++c)
            while (FreeBlock* b = heads[c]) {
                Unpoison(b, (c + 1) * GRAIN);
                heads[c] = b->next;
                ::operator delete(b);
            }
        t_keptGone = true;
    }
};

KeptFrames& Kept() {
    thread_local KeptFrames kept;
    return kept;
}

// The class of a frame of `size` bytes, or CLASSES when frames of that size are not kept.
std::size_t ClassOf(std::size_t size) {
    const std::size_t c = size == 0 ? 0 : (size - 1) / GRAIN;
    return c < CLASSES ? c : CLASSES;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c == CLASSES || t_keptGone) return ::operator new(size);
    KeptFrames& kept = Kept();
    if (FreeBlock* b = kept.heads[c]) {
        Unpoison(b, (c + 1) * GRAIN);
        kept.heads[c] = b->next;
        return b;
    }
    return ::operator new((c + 1) * GRAIN);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t c = ClassOf(size);
    if (c == CLASSES || t_keptGone) {
        ::operator delete(frame);
        return;
    }
    KeptFrames& kept = Kept();
    auto* b = static_cast<FreeBlock*>(frame);
    b->next = kept.heads[c];
    kept.heads[c] = b;
    Poison(b, (c + 1) * GRAIN);
}

}  // namespace tb
