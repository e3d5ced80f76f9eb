#pragma once
// Signal<Args...>: a multicast callback with the semantics of an event field.
//   - Subscribers run synchronously, in subscription order.
//   - Subscribing the same bound method twice makes it run twice; Unsubscribe removes one
//     subscription (the most recent matching one).
//   - A raise calls the subscribers present when it began; changes made during it apply to later raises.
//     A raise copies nothing: subscriptions made during it wait in a side list, removals are marked
//     and swept when the outermost raise ends.
//   - A method bound to a component is skipped (and dropped) once the component is destroyed.
//   - Raising a signal without subscribers does nothing (but is still traced).
//   - A signal constructed with a channel name and payload key names reports each raise to the
//     installed tracer (Trace.h).
#include <algorithm>
#include <cstdint>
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
        s.bound = &CallBound<T>;
        Add(std::move(s));
    }
    template <class T>
    void Unsubscribe(T* owner, void (T::*method)(Args...)) {
        Slot probe;
        probe.owner = detail::IdOf(static_cast<const Component*>(owner));
        StoreKey(probe, method);
        RemoveLast([&](const Slot& s) {
            return s.owner == probe.owner && s.keySize == probe.keySize &&
                   std::memcmp(s.key, probe.key, probe.keySize) == 0;
        });
    }
    // A free callable identified by `token` (any non-zero number the caller keeps for removal).
    void Subscribe(uintptr_t token, std::function<void(Args...)> fn) {
        Slot s;
        s.token = token;
        s.fn = std::move(fn);
        Add(std::move(s));
    }
    void Unsubscribe(uintptr_t token) {
        RemoveLast([&](const Slot& s) { return s.token == token && s.owner.IsNull(); });
    }

    void Raise(Args... args) {
        if (_channel && GetTracer()) {
            std::vector<TraceField> payload;
            size_t i = 0;
            ((payload.emplace_back(_keys[i++], TraceArg(args))), ...);
            GetTracer()(_channel, payload);
        }
        if (_slots.empty()) return;
        // _slots neither grows nor shrinks while raising, so each callable stays where it is.
        const uint64_t serial = ++_raiseSerial;
        const size_t count = _slots.size();
        ++_raising;
        for (size_t i = 0; i < count; ++i) {
            const Slot& s = _slots[i];
            // Removed before this raise began: not one of its subscribers.
            if (s.removedAt != 0 && s.removedAt < serial) continue;
            if (s.bound)
                s.bound(s, args...);
            else
                s.fn(args...);
        }
        if (--_raising == 0) Settle();
    }

    // Room for `count` subscriptions, so that subscribing up to that many allocates nothing.
    void Reserve(size_t count) { _slots.reserve(count); }

    bool HasSubscribers() const { return SubscriberCount() > 0; }
    size_t SubscriberCount() const {
        size_t n = _added.size();
        for (const Slot& s : _slots) n += s.removedAt == 0;
        return n;
    }
    void Clear() {
        if (_raising > 0) {
            for (Slot& s : _slots)
                if (s.removedAt == 0) s.removedAt = _raiseSerial;
            _added.clear();
            return;
        }
        _slots.clear();
        _added.clear();
    }

private:
    struct Slot {
        Id owner;
        uintptr_t token = 0;
        unsigned char key[2 * sizeof(void*)] = {};
        size_t keySize = 0;
        // A bound method is called through `bound` (the method sits in `key`), so binding one
        // allocates nothing; a free callable sits in `fn`.
        void (*bound)(const Slot&, Args...) = nullptr;
        std::function<void(Args...)> fn;
        uint64_t removedAt = 0;  // the raise serial when it was removed during a raise; 0: present
    };

    void Add(Slot s) {
        if (_raising > 0)
            _added.push_back(std::move(s));
        else
            _slots.push_back(std::move(s));
    }
    // Removes the most recent matching subscription (during a raise: marks it).
    template <class Match>
    void RemoveLast(Match&& match) {
        for (auto it = _added.rbegin(); it != _added.rend(); ++it)
            if (match(*it)) {
                _added.erase(std::next(it).base());
                return;
            }
        for (auto it = _slots.rbegin(); it != _slots.rend(); ++it) {
            if (it->removedAt != 0 || !match(*it)) continue;
            if (_raising > 0)
                it->removedAt = _raiseSerial;
            else
                _slots.erase(std::next(it).base());
            return;
        }
    }
    // After the outermost raise: sweep removals and bindings whose component is gone, then take in
    // what was subscribed meanwhile.
    void Settle() {
        std::erase_if(_slots, [](const Slot& s) {
            return s.removedAt != 0 || (!s.owner.IsNull() && !detail::ResolveComponent(s.owner));
        });
        if (_added.empty()) return;
        for (Slot& s : _added) _slots.push_back(std::move(s));
        _added.clear();
    }
    template <class T>
    static void CallBound(const Slot& s, Args... args) {
        void (T::*method)(Args...);
        std::memcpy(&method, s.key, sizeof(method));
        if (T* t = Ref<T>::FromId(s.owner).Get()) (t->*method)(args...);
    }
    template <class M>
    static void StoreKey(Slot& s, M method) {
        static_assert(sizeof(M) <= sizeof(s.key), "member function pointer too large");
        std::memcpy(s.key, &method, sizeof(M));
        s.keySize = sizeof(M);
    }

    std::vector<Slot> _slots;
    std::vector<Slot> _added;  // subscribed during a raise
    uint64_t _raiseSerial = 0;
    int _raising = 0;  // raises under way (they may nest)
    const char* _channel = nullptr;
    const char* _keys[sizeof...(Args) > 0 ? sizeof...(Args) : 1] = {};
};

}  // namespace tb
