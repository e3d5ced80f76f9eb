/*
 * Checks a callable wrapper that accepts move-only closures: which closures stay in its own
 * storage, how a move hands the closure on, and what counts as empty. Ownership is followed
 * through a shared_ptr's use count, so a closure that is leaked or copied shows as a wrong number.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "platform/tween/SmallFunction.h"

namespace tb {
namespace {

TEST(SmallFunctionTest, SmallClosuresStayInlineLargerOnesAreBoxed) {
    // With 8-byte pointers these captures take 40 and 48 bytes, so the pair brackets the inline
    // limit.
    std::array<void*, 5> fits{};
    std::array<void*, 6> tooBig{};
    std::function<void()> action = [] {};
    SmallFunction<size_t()> a = [fits] { return fits.size(); };
    SmallFunction<size_t()> b = [tooBig] { return tooBig.size(); };
    SmallFunction<void()> c = action;
    EXPECT_TRUE(a.IsInline());
    EXPECT_FALSE(b.IsInline());
    EXPECT_TRUE(c.IsInline()) << "a std::function fits, so callers' actions cost no extra block";
    EXPECT_EQ(a(), 5u);
    EXPECT_EQ(b(), 6u);
}

TEST(SmallFunctionTest, MovesOwnershipAndDestroysTheClosureOnce) {
    auto token = std::make_shared<int>(3);
    for (bool boxed : {false, true}) {
        SCOPED_TRACE(boxed ? "boxed" : "inline");
        {
            // The 64 bytes push the closure past the inline limit; being zero, they leave the sum
            // at 3 + 4 + 1 = 8 for both variants.
            std::array<char, 64> padding{};
            SmallFunction<int(int)> f;
            if (boxed)
                f = [token, padding, owned = std::make_unique<int>(4)](int x) {
                    return *token + *owned + x + padding[0];
                };
            else
                f = [token, owned = std::make_unique<int>(4)](int x) { return *token + *owned + x; };
            EXPECT_EQ(f.IsInline(), !boxed);
            SmallFunction<int(int)> g = std::move(f);
            EXPECT_FALSE(f);  // NOLINT(bugprone-use-after-move): a moved-from function is empty
            EXPECT_EQ(g(1), 8);
            // One count is the local token, the other the closure in g; a copy left behind in f
            // would make it 3.
            EXPECT_EQ(token.use_count(), 2);
            g.Reset();
            EXPECT_EQ(token.use_count(), 1);
            // Refills g after the Reset so that the wrapper's destructor has a closure to destroy.
            g = [token](int) { return 0; };
        }
        EXPECT_EQ(token.use_count(), 1) << "destroyed with its wrapper";
    }
}  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): the callable lives in SmallFunction's own storage,
   // where the analyser loses it

TEST(SmallFunctionTest, NullCallablesMakeAnEmptyWrapper) {
    std::function<void()> none;
    void (*nothing)() = nullptr;
    EXPECT_FALSE(SmallFunction<void()>(none));
    EXPECT_FALSE(SmallFunction<void()>(nothing));
    EXPECT_FALSE(SmallFunction<void()>(nullptr));
    EXPECT_FALSE(SmallFunction<void()>());
}

}  // namespace
}  // namespace tb
