/*
 * Checks how an Animator records triggers. SetTrigger feeds two lists: the triggers now set, where
 * a name stands once, and a history of the calls, which has a length limit. Resetting a trigger
 * changes only the first list and clearing the history only the second.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"

namespace tb {
namespace {

using Names = std::vector<std::string>;

// Gives t0, t1, t2 and so on, so an entry's name tells when it was set.
std::string NumberedTrigger(size_t i) {
    std::string name = "t";
    name += std::to_string(i);
    return name;
}

class AnimatorTest : public testing::Test {
protected:
    Engine engine;
    // Initialised after the engine it is created in, since members are built in the order they are
    // declared.
    Animator* animator = engine.CreateObject("arm")->AddComponent<Animator>();
};

TEST_F(AnimatorTest, TriggersStaySetUntilResetAndAreAllRecorded) {
    EXPECT_FLOAT_EQ(animator->speed, 1);
    animator->SetTrigger("Grab");
    animator->SetTrigger("GrabRevert");
    animator->SetTrigger("Grab");
    EXPECT_EQ(animator->SetTriggers(), (Names{"Grab", "GrabRevert"}));
    EXPECT_EQ(animator->TriggerHistory(), (Names{"Grab", "GrabRevert", "Grab"}));

    animator->ResetTrigger("Grab");
    // Resetting a name that was never set must leave the other triggers as they are.
    animator->ResetTrigger("Unknown");
    EXPECT_FALSE(animator->IsTriggerSet("Grab"));
    EXPECT_TRUE(animator->IsTriggerSet("GrabRevert"));
    EXPECT_EQ(animator->TriggerHistory().size(), 3u) << "resetting leaves the history alone";

    animator->ClearTriggerHistory();
    EXPECT_TRUE(animator->TriggerHistory().empty());
    EXPECT_TRUE(animator->IsTriggerSet("GrabRevert"));
}

TEST_F(AnimatorTest, EmptyTriggerNameIsRefusedWithAWarning) {
    LogCapture log;
    animator->SetTrigger("");
    EXPECT_TRUE(animator->TriggerHistory().empty());
    EXPECT_TRUE(animator->SetTriggers().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "empty name"));
}

TEST_F(AnimatorTest, HistoryKeepsTheLatestEntries) {
    // Ten more than fit, so t0 to t9 drop out and t10 is the oldest entry left.
    const size_t total = Animator::TRIGGER_HISTORY_LIMIT + 10;
    for (size_t i = 0; i < total; ++i) animator->SetTrigger(NumberedTrigger(i));
    const Names& history = animator->TriggerHistory();
    ASSERT_EQ(history.size(), Animator::TRIGGER_HISTORY_LIMIT);
    EXPECT_EQ(history.front(), "t10");
    EXPECT_EQ(history.back(), NumberedTrigger(total - 1));
}

}  // namespace
}  // namespace tb
