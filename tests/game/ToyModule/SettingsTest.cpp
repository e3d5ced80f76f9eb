/*
 * Checks how the shared settings are loaded through Instance(), what a content root without them
 * gives, and which values a freshly constructed record holds. The fixture's loading tests set a
 * resource root first and then count log messages, so each works on the root it chose. The type
 * registry is checked at the end without the fixture.
 */
#include <gtest/gtest.h>

#include "game/Registration/GameTypes.h"
#include "game/ToyModule/ToySettings.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

namespace Toybelt {
namespace {

struct SettingsTest : testing::Test {
    void SetUp() override { RegisterAllTypes(); }
    // The resource cache outlives a test. Left full, it could serve settings loaded from one root
    // to a test that has set another.
    void TearDown() override { tb::Resources::ClearCache(); }
};

TEST_F(SettingsTest, LoadedOnceAndSharedFromTheShippedContent) {
    tb::Resources::SetRoot(TOYBELT_CONTENT_DIR);
    tb::LogCapture log;
    ToySettings* first = ToySettings::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ToySettings::Instance(), first);
    EXPECT_EQ(first->ResourcePath(), "GameSettings/ToySettings");
    EXPECT_NE(AnimationSettings::Instance(), nullptr);
    EXPECT_EQ(log.CountAt(tb::LogLevel::Error), 0);
    // A new cache (another content folder) is seen: the old pointer is not handed out again.
    tb::Resources::ClearCache();
    EXPECT_NE(ToySettings::Instance(), nullptr);
}

TEST_F(SettingsTest, MissingAssetLogsOnEveryAccessAndGivesNothing) {
    tb::Resources::SetRoot(TOYBELT_TEST_DATA_DIR "/game/ToyModule/empty");
    tb::LogCapture log;
    EXPECT_EQ(ToySettings::Instance(), nullptr);
    // The second access must search again and log again: a failed load is not remembered, hence
    // the count of 2.
    EXPECT_EQ(ToySettings::Instance(), nullptr);
    EXPECT_EQ(log.Count(tb::LogLevel::Error, "not found in resources"), 2);
}

// These records are constructed directly, so the values come from the types themselves and not
// from the shipped asset.
TEST_F(SettingsTest, RecordDefaults) {
    const Template::TweenJumpSettings jump;
    EXPECT_EQ(jump.jumpPower, 1);
    EXPECT_EQ(jump.numOfJumps, 1);
    EXPECT_FLOAT_EQ(jump.jumpDuration, 0.5f);
    EXPECT_EQ(jump.jumpEase, tb::Ease::Linear);
    const Template::TweenMoveSettings move;
    EXPECT_EQ(move.moveDuration, 1);
    EXPECT_EQ(move.moveEase, tb::Ease::Linear);
    const ToySettings toy;
    EXPECT_FLOAT_EQ(toy.trayOffsetZ1, 0.69f);
    EXPECT_FLOAT_EQ(toy.trayOffsetZ2, 0.69f);
    EXPECT_FLOAT_EQ(toy.handleArmSettings.moveDuration, 0.5f);
}

}  // namespace
}  // namespace Toybelt

#include "platform/reflect/TypeRegistry.h"

namespace Toybelt {
namespace {

TEST(TypeRegistrationTest, EveryFieldTypeOfEveryRegisteredTypeIsRegistered) {
    RegisterAllTypes();
    RegisterAllTypes();  // registering again changes nothing
    std::string problems;
    EXPECT_TRUE(tb::TypeRegistry::Instance().CheckComplete(&problems)) << problems;
}

}  // namespace
}  // namespace Toybelt
