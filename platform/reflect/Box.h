#pragma once
// Box<T>: none or one value of T, held apart from its owner so that a record can hold one of its own
// kind (an action that takes an action). Copies are deep. Content writes a boxed record as the
// record itself, or null for none.
#include <vector>

namespace tb {

template <class T>
class Box {
public:
    Box() = default;
    Box(T value) { _value.push_back(std::move(value)); }  // NOLINT(google-explicit-constructor)

    bool HasValue() const { return !_value.empty(); }
    const T* Get() const { return _value.empty() ? nullptr : &_value.front(); }
    T* Get() { return _value.empty() ? nullptr : &_value.front(); }
    // Holds `value` now, or a default T.
    T& Emplace(T value = T{}) {
        _value.clear();
        _value.push_back(std::move(value));
        return _value.front();
    }
    void Reset() { _value.clear(); }

private:
    std::vector<T> _value;  // empty or one; a vector allows T to be incomplete here
};

}  // namespace tb
