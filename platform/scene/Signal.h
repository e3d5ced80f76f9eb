#pragma once
// Signal<Args...>: a multicast callback with the semantics of an event field.
//   - Subscribers run synchronously, in subscription order.
//   - Subscribing the same bound method twice makes it run twice; Unsubscribe removes one
//     subscription (the most recent matching one).
//   - A raise calls the subscribers present when it began; changes made during it apply to later raises.
//   - A method bound to a component is skipped (and dropped) once the component is destroyed.
//   - Raising a signal without subscribers does nothing (but is still traced).
//   - A signal constructed with a channel name and payload key names reports each raise to the
//     installed tracer (Trace.h).
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scene/Trace.h"

namespace tb {

template <class... Args>
class Signal {
public:
    Signal() = default;
    template <class... Keys>
    requires(sizeof...(Keys) == sizeof...(Args)) explicit Signal(const char* channel, Keys... keys)
        : _channel(channel), _keys{keys...} {}

    const char* Channel() const { return _channel; }

    // Binds a component's method; the binding holds a handle, never a raw pointer.
    template <class T>
    void Subscribe(T* owner, void (T::*method)(Args...)) {
        Slot s;
        s.owner = detail::IdOf(static_cast<const Component*>(owner));
        StoreKey(s, method);
        Ref<T> ref = owner;
        s.fn = [ref, method](Args... args) {
            if (T* t = ref.Get()) (t->*method)(args...);
        };
        _slots.push_back(std::move(s));
    }
    template <class T>
    void Unsubscribe(T* owner, void (T::*method)(Args...)) {
        Slot probe;
        probe.owner = detail::IdOf(static_cast<const Component*>(owner));
        StoreKey(probe, method);
        for (auto it = _slots.rbegin(); it != _slots.rend(); ++it) {
            if (it->owner == probe.owner && it->keySize == probe.keySize &&
                std::memcmp(it->key, probe.key, probe.keySize) == 0) {
                _slots.erase(std::next(it).base());
                return;
            }
        }
    }
    // A free callable identified by `token` (any non-zero number the caller keeps for removal).
    void Subscribe(uintptr_t token, std::function<void(Args...)> fn) {
        Slot s;
        s.token = token;
        s.fn = std::move(fn);
        _slots.push_back(std::move(s));
    }
    void Unsubscribe(uintptr_t token) {
        for (auto it = _slots.rbegin(); it != _slots.rend(); ++it)
            if (it->token == token && it->owner.IsNull()) {
                _slots.erase(std::next(it).base());
                return;
            }
    }

    void Raise(Args... args) {
        if (_channel && GetTracer()) {
            std::vector<TraceField> payload;
            size_t i = 0;
            ((payload.emplace_back(_keys[i++], TraceArg(args))), ...);
            GetTracer()(_channel, payload);
        }
        if (_slots.empty()) return;
        std::vector<std::function<void(Args...)>> calls;
        calls.reserve(_slots.size());
        for (const Slot& s : _slots) calls.push_back(s.fn);
        for (auto& fn : calls) fn(args...);
        // Forget bindings whose component is gone.
        std::erase_if(_slots,
                      [](const Slot& s) { return !s.owner.IsNull() && !detail::ResolveComponent(s.owner); });
    }

    bool HasSubscribers() const { return !_slots.empty(); }
    size_t SubscriberCount() const { return _slots.size(); }
    void Clear() { _slots.clear(); }

private:
    struct Slot {
        Id owner;
        uintptr_t token = 0;
        unsigned char key[2 * sizeof(void*)] = {};
        size_t keySize = 0;
        std::function<void(Args...)> fn;
    };
    template <class M>
    static void StoreKey(Slot& s, M method) {
        static_assert(sizeof(M) <= sizeof(s.key), "member function pointer too large");
        std::memcpy(s.key, &method, sizeof(M));
        s.keySize = sizeof(M);
    }

    std::vector<Slot> _slots;
    const char* _channel = nullptr;
    const char* _keys[sizeof...(Args) > 0 ? sizeof...(Args) : 1] = {};
};

}  // namespace tb
