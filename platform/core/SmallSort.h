#pragma once
// StableSortSmall: a stable sort in place for short lists (a frame's canvases or mesh batches). It
// is an insertion sort, which needs no buffer where std::stable_sort takes one from the heap, and
// costs n squared comparisons: for a handful of entries, not for long lists.
#include <iterator>
#include <utility>

namespace tb {

template <class It, class Before>
void StableSortSmall(It first, It last, Before before) {
    if (first == last) return;
    for (It i = std::next(first); i != last; ++i) {
        auto value = std::move(*i);
        It j = i;
        for (; j != first && before(value, *std::prev(j)); --j) *j = std::move(*std::prev(j));
        *j = std::move(value);
    }
}

}  // namespace tb
