#pragma once
// KeptRecords<T>: room for the state of chained callbacks that is too big for a tween closure's own
// room (SMALL_FUNCTION_BYTES). A closure holds a Lease, the size of a pointer, and the record lives
// in a per-thread list of T that keeps its room, so a chain started during play allocates nothing
// once as many records as ever run at once have been made. The record goes back (T destroyed) when
// the lease holding it is destroyed: at the end of the chain, or with the closure of a tween killed
// on the way. Records never move: a reference to one stays good while its lease lives, also across
// new records being taken.
//
//   auto lease = KeptRecords<Legs>::Take(Legs{ref, std::move(onComplete)});
//   tween.OnComplete([lease = std::move(lease)]() mutable { lease->onComplete(); });
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace Template {

template <class T>
class KeptRecords {
public:
    class Lease {
    public:
        Lease() = default;
        Lease(Lease&& other) noexcept : _index(std::exchange(other._index, NONE)) {}
        Lease& operator=(Lease&& other) noexcept {
            if (this != &other) {
                Reset();
                _index = std::exchange(other._index, NONE);
            }
            return *this;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { Reset(); }

        explicit operator bool() const { return _index != NONE; }
        T& operator*() const { return *List().records[_index]; }
        T* operator->() const { return &**this; }
        // Hands the record back now; the lease is then empty.
        void Reset() {
            if (_index != NONE) List().Release(std::exchange(_index, NONE));
        }

    private:
        friend class KeptRecords;
        explicit Lease(uint32_t index) : _index(index) {}
        uint32_t _index = NONE;
    };

    static Lease Take(T value) {
        Store& list = List();
        uint32_t index;
        if (!list.free.empty()) {
            index = list.free.back();
            list.free.pop_back();
        } else {
            index = static_cast<uint32_t>(list.records.size());
            list.records.emplace_back();
            list.free.reserve(list.records.size());
        }
        list.records[index].emplace(std::move(value));
        return Lease(index);
    }

    // Records in use now, and made so far (in use or waiting).
    static size_t InUse() { return List().records.size() - List().free.size(); }
    static size_t Made() { return List().records.size(); }

private:
    static constexpr uint32_t NONE = UINT32_MAX;
    struct Store {
        std::deque<std::optional<T>> records;  // a deque: growing never moves a record
        std::vector<uint32_t> free;            // room for every record, so giving one back never allocates
        void Release(uint32_t index) {
            records[index].reset();
            free.push_back(index);
        }
    };
    static Store& List() {
        thread_local Store store;
        return store;
    }
};

}  // namespace Template
