#include <gtest/gtest.h>

#include <random>

#include "apps/toybelt/Soak.h"

namespace {

using Toybelt::Drifts;
using Series = std::vector<size_t>;

// `n` counts from `make(i, noise)`, noise uniform in [-spread, spread], seeded.
template <class F>
Series Make(size_t n, int spread, F make, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-spread, spread);
    Series s;
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<size_t>(make(i, noise(random))));
    return s;
}

// The first length at which the series counts as drifting (0: never).
size_t FirstDrift(const Series& s) {
    std::string why;
    for (size_t n = 1; n <= s.size(); ++n)
        if (Drifts(Series(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n)), why)) return n;
    return 0;
}

// Counts that vary in a band are not drift, however they vary from one start to the next: the old
// check ("three rises in a row") failed most long soaks on such noise.
TEST(SoakDrift, ABoundedSeriesNeverDrifts) {
    const std::pair<const char*, Series> cases[] = {
        {"noise in a band of 52, 5000 starts", Make(5000, 26, [](size_t, int e) { return 65582 + e; })},
        {"pools warming up, then a band",
         Make(
             2000, 30, [](size_t i, int e) { return (i < 6 ? 1000 + 20 * i : 1120) + e; }, 3)},
        {"a sawtooth: nine rises in a row, then back",
         Make(3000, 0, [](size_t i, int) { return 900 + i % 10; })},
        {"runs of six high and six low",
         Make(3000, 2, [](size_t i, int e) { return (i / 6 % 2 ? 1300 : 1200) + e; })},
        {"three rises in a row, as the old check saw", Series{100, 101, 102, 103}},
    };
    for (const auto& [name, series] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FirstDrift(series), 0u);
    }
    // Many seeds of plain noise: not one false alarm.
    for (unsigned seed = 1; seed <= 200; ++seed)
        ASSERT_EQ(FirstDrift(Make(
                      300, 40, [](size_t, int e) { return 1400 + e; }, seed)),
                  0u)
            << seed;
}

// A leak lifts the counts without bound: found, soon for a fast one and in the end for a slow one
// hidden in noise ten times its step.
TEST(SoakDrift, ALeakIsFoundHoweverSlow) {
    const std::pair<const char*, Series> cases[] = {
        {"one object a start", Make(200, 0, [](size_t i, int) { return 1000 + i; })},
        {"five a start in noise of 40", Make(400, 20, [](size_t i, int e) { return 1000 + 5 * i + e; })},
        {"one every fourth start in noise of 10",
         Make(2000, 5, [](size_t i, int e) { return 1000 + i / 4 + e; })},
        {"a band, then a leak starting late",
         Make(2000, 10, [](size_t i, int e) { return 1000 + (i < 500 ? 0 : (i - 500) / 2) + e; })},
    };
    for (const auto& [name, series] : cases) {
        SCOPED_TRACE(name);
        const size_t at = FirstDrift(series);
        EXPECT_GE(at, 2 * Toybelt::DRIFT_WINDOW);
        EXPECT_NE(at, 0u) << "never found";
    }
    std::string why;
    EXPECT_TRUE(Drifts(Make(100, 0, [](size_t i, int) { return 1000 + i; }), why));
    EXPECT_NE(why.find("keeps rising"), std::string::npos) << why;
    EXPECT_NE(why.find("100 starts"), std::string::npos) << why;
}

}  // namespace
