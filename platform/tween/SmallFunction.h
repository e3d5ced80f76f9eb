#pragma once
// SmallFunction<R(Args...)>: a move-only callable wrapper that keeps closures of up to
// SMALL_FUNCTION_BYTES (40) bytes inside itself, so storing one allocates nothing. Larger closures,
// closures that need more than pointer alignment and closures whose move may throw are boxed on
// the heap. An empty std::function, a null function pointer or nullptr make an empty wrapper.
//
//   SmallFunction<void()> f = [ref] { ... };   // inline: no allocation
//   if (f) f();                                 // calling an empty wrapper is a programmer mistake
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/core/Assert.h"

namespace tb {

inline constexpr size_t SMALL_FUNCTION_BYTES = 40;

template <class Sig, size_t N = SMALL_FUNCTION_BYTES>
class SmallFunction;

namespace detail {
template <class T>
struct IsNullableCallable : std::is_pointer<T> {};
template <class Sig>
struct IsNullableCallable<std::function<Sig>> : std::true_type {};
template <class Sig, size_t N>
struct IsNullableCallable<SmallFunction<Sig, N>> : std::true_type {};
}  // namespace detail

template <class R, class... Args, size_t N>
class SmallFunction<R(Args...), N> {
public:
    SmallFunction() noexcept = default;
    SmallFunction(std::nullptr_t) noexcept {}

    // The requires clause keeps SmallFunction out; clang-tidy reads only enable_if.
    // NOLINTBEGIN(bugprone-forwarding-reference-overload)
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, SmallFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) SmallFunction(F&& f) {
        using D = std::decay_t<F>;
        if constexpr (detail::IsNullableCallable<D>::value) {
            if (!f) return;
        }
        if constexpr (FitsInline<D>()) {
            ::new (static_cast<void*>(_storage)) D(std::forward<F>(f));
            _ops = &INLINE_OPS<D>;
            _invoke = INLINE_OPS<D>.invoke;
        } else {
            *reinterpret_cast<D**>(_storage) = new D(std::forward<F>(f));
            _ops = &HEAP_OPS<D>;
            _invoke = HEAP_OPS<D>.invoke;
        }
    }
    // NOLINTEND(bugprone-forwarding-reference-overload)

    SmallFunction(SmallFunction&& other) noexcept { TakeFrom(other); }
    SmallFunction& operator=(SmallFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    SmallFunction(const SmallFunction&) = delete;
    SmallFunction& operator=(const SmallFunction&) = delete;
    ~SmallFunction() { Reset(); }

    explicit operator bool() const noexcept { return _ops != nullptr; }
    // True when the closure lives inside the wrapper (no heap block).
    bool IsInline() const noexcept { return _ops != nullptr && _ops->isInline; }

    R operator()(Args... args) const {
        TB_ASSERT(_ops != nullptr, "call of an empty SmallFunction");
        return CallUnchecked(std::forward<Args>(args)...);
    }
    // Calls a wrapper known to hold a closure (hot loops that checked once, up front).
    R CallUnchecked(Args... args) const {
        return _invoke(const_cast<unsigned char*>(_storage), std::forward<Args>(args)...);
    }

    // Destroys the held closure; the wrapper is empty after.
    void Reset() noexcept {
        if (_ops) {
            const Ops* ops = _ops;
            _ops = nullptr;
            _invoke = nullptr;
            ops->destroy(_storage);
        }
    }

    // Whether a closure of type F is stored without a heap block.
    template <class F>
    static constexpr bool FitsInline() {
        return sizeof(F) <= N && alignof(F) <= alignof(void*) && std::is_nothrow_move_constructible_v<F>;
    }

private:
    struct Ops {
        R (*invoke)(void* storage, Args... args);         // by value: small values travel in registers
        void (*relocate)(void* to, void* from) noexcept;  // move into `to`, destroy `from`
        void (*destroy)(void* storage) noexcept;
        bool isInline;
    };

    template <class D>
    static R Call(D& f, Args... args) {
        if constexpr (std::is_void_v<R>)
            std::invoke(f, std::forward<Args>(args)...);
        else
            return std::invoke(f, std::forward<Args>(args)...);
    }

    template <class D>
    static constexpr Ops INLINE_OPS{
        [](void* s, Args... args) -> R { return Call(*static_cast<D*>(s), std::forward<Args>(args)...); },
        [](void* to, void* from) noexcept {
            D* src = static_cast<D*>(from);
            ::new (to) D(std::move(*src));
            src->~D();
        },
        [](void* s) noexcept { static_cast<D*>(s)->~D(); },
        true,
    };

    template <class D>
    static constexpr Ops HEAP_OPS{
        [](void* s, Args... args) -> R { return Call(**static_cast<D**>(s), std::forward<Args>(args)...); },
        [](void* to, void* from) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); },
        [](void* s) noexcept { delete *static_cast<D**>(s); },
        false,
    };

    void TakeFrom(SmallFunction& other) noexcept {
        if (!other._ops) return;
        other._ops->relocate(_storage, other._storage);
        _ops = other._ops;
        _invoke = other._invoke;
        other._ops = nullptr;
        other._invoke = nullptr;
    }

    alignas(void*) unsigned char _storage[N];
    R (*_invoke)(void* storage, Args... args) = nullptr;  // kept here too: one load less per call
    const Ops* _ops = nullptr;
};

}  // namespace tb
