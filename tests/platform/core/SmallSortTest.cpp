#include "platform/core/SmallSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tb {
namespace {

// Against std::stable_sort on lists with many equal keys (their tags must keep their order), in
// every length up to a few dozen, empty and single included.
TEST(SmallSortTest, SortsAsStableSortDoes) {
    using Entry = std::pair<int, std::string>;
    const auto before = [](const Entry& a, const Entry& b) { return a.first < b.first; };
    for (size_t n = 0; n <= 40; ++n) {
        std::vector<Entry> list;
        for (size_t i = 0; i < n; ++i)
            list.emplace_back(static_cast<int>((i * 7 + 3) % 5), "entry " + std::to_string(i));
        std::vector<Entry> expected = list;
        std::stable_sort(expected.begin(), expected.end(), before);
        StableSortSmall(list.begin(), list.end(), before);
        EXPECT_EQ(list, expected) << n << " entries";
    }
}

}  // namespace
}  // namespace tb
