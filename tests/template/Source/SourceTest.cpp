// The currency store, the counter and the number abbreviator.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/registry/PlatformTypes.h"
#include "platform/scene/EngineApi.h"
#include "template/Events/Events.h"
#include "template/Registration/TemplateTypes.h"
#include "template/Source/FloatFormatter.h"
#include "template/Source/SourceManager.h"
#include "template/UI/BaseUI.h"

namespace Template {

namespace {

// Two assets of one type: "Gold" (5) and "Bonus" (100).
struct SourceTest : testing::Test {
    tb::Engine engine;
    SourceManager* manager = nullptr;
    // Loaded through the resource cache and changed in place by the tests, so without the
    // ClearCache in TearDown the next test could start from altered amounts.
    Source* gold = nullptr;
    Source* bonus = nullptr;
    std::vector<float> announced;  // currentValue at every OnUpdatedSource

    void SetUp() override {
        tb::RegisterPlatformTypes(tb::TypeRegistry::Instance());
        RegisterTemplateTypes(tb::TypeRegistry::Instance());
        tb::Resources::SetRoot(TOYBELT_TEST_DATA_DIR "/template/Source/data");
        gold = tb::Resources::Load<Source>("Sources/Gold");
        bonus = tb::Resources::Load<Source>("Sources/Bonus");
        ASSERT_TRUE(gold && bonus);
        manager = engine.CreateObject("Sources")->AddComponent<SourceManager>();
        // The null entry comes first, so a look-up has to step over it to reach gold.
        manager->sources = {nullptr, gold};
        // Stores the amount at the moment of the event, which lets a test see that the change came
        // before the announcement.
        SourceEvents::OnUpdatedSource.Subscribe(1,
                                                [this](Source* s) { announced.push_back(s->currentValue); });
    }
    void TearDown() override {
        // The subscriber captures this fixture, so it must be dropped before the fixture goes.
        ClearTemplateChannels();
        tb::Resources::ClearCache();
    }
};

// Both assets have the type Gold. In the list {null, gold, bonus} gold is found first and takes
// all the changes.
TEST_F(SourceTest, AddAndSpendChangeTheFirstSourceOfTheTypeAndAnnounceIt) {
    manager->sources.push_back(bonus);
    // The rows build on one another, starting from 5: 5 + 2 = 7, 7 - 10 = -3, -3 + 8 = 5, 6 is
    // refused, 5 - 5 = 0, 0 - (-2) = 2. Moving a row breaks the amounts expected after it.
    struct Case {
        const char* what;
        bool spend;
        float amount;
        bool result;  // of the spend
        float after;
    } cases[] = {
        {"add", false, 2, true, 7},
        {"add a negative amount, below zero too", false, -10, true, -3},
        {"add it back", false, 8, true, 5},
        {"spend more than there is: refused, no event", true, 6, false, 5},
        {"spend exactly what there is", true, 5, true, 0},
        {"spend a negative amount raises the total", true, -2, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each row, because announced keeps collecting across them.
        const size_t before = announced.size();
        if (c.spend)
            EXPECT_EQ(manager->TrySpendSource(SourceType::Gold, c.amount), c.result);
        else
            manager->AddSource(SourceType::Gold, c.amount);
        EXPECT_FLOAT_EQ(gold->currentValue, c.after);
        // The add rows carry a result of true, so one formula serves both kinds: one event for a
        // change, none for a refused spend.
        EXPECT_EQ(announced.size(), before + (c.result ? 1 : 0));
        if (c.result) {
            EXPECT_FLOAT_EQ(announced.back(), c.after) << "announced after the change";
        }
    }
    EXPECT_FLOAT_EQ(bonus->currentValue, 100) << "a later source of the same type is never touched";
    EXPECT_FLOAT_EQ(manager->GetSource(SourceType::Gold), 2);
}

// A reading of 0 can mean a missing source or one with nothing in it; the warning from GetSource
// is what tells them apart.
TEST_F(SourceTest, AMissingCurrencyReadsZeroWithAWarningAndChangesNothing) {
    manager->sources = {nullptr};
    tb::LogCapture log;
    EXPECT_EQ(manager->GetSource(SourceType::Gold), 0);
    EXPECT_TRUE(log.Contains(tb::LogLevel::Warning, "Source with given name: - Gold - does not exist!"));
    manager->AddSource(SourceType::Gold, 3);
    EXPECT_FALSE(manager->TrySpendSource(SourceType::Gold, 1));
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(log.CountAt(tb::LogLevel::Warning), 1) << "add and spend stay silent";
}

// Reset fills the record from the initial values, and Load copies the record into the sources by
// list position. Gold starts at 3, so adding 4 is saved as 7, and that add is the one change
// announced.
TEST_F(SourceTest, AmountsAreKeptInTheSaveRecordOnePerSource) {
    manager->sources = {gold, bonus};
    gold->initialValue = 3;
    SaveData record;
    manager->Reset(record);
    EXPECT_EQ(record.sources, (std::vector<float>{3, 0}));
    manager->Load(record);
    EXPECT_EQ(gold->currentValue, 3);
    manager->AddSource(SourceType::Gold, 4);
    manager->Save(record);
    EXPECT_EQ(record.sources, (std::vector<float>{7, 0}));
    EXPECT_TRUE(announced.size() == 1) << "loading announces nothing";

    // An amount that is in neither place of the next record, so a source skipped by Load would
    // show.
    gold->currentValue = bonus->currentValue = 50;
    record.sources = std::vector<float>{12.5f, 2};
    manager->Load(record);
    EXPECT_EQ(gold->currentValue, 12.5f);
    EXPECT_EQ(bonus->currentValue, 2);
}

// One bad amount rejects the whole record: with {4, -1} gold becomes 0, not the usable 4, and
// bonus becomes 1. An absent array passes for an older record and is silent, while an empty one is
// a wrong count and warns.
TEST_F(SourceTest, StoredAmountsThatCannotBeRightStartFromTheInitialValuesWithOneWarning) {
    manager->sources = {gold, bonus};
    gold->initialValue = 0;
    bonus->initialValue = 1;
    // NaN compares false with any number, so a test for amounts below zero would not catch it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::optional<std::vector<float>> stored;
        const char* warning;  // nullptr: none
    };
    for (const Case& c :
         std::vector<Case>{{"a record from before amounts were kept", std::nullopt, nullptr},
                           {"not a number", std::vector<float>{nan, 2}, "holds the amount nan at sources[0]"},
                           {"negative", std::vector<float>{4, -1}, "holds the amount -1 at sources[1]"},
                           {"infinite", std::vector<float>{inf, 2}, "holds the amount inf at sources[0]"},
                           {"too few", std::vector<float>{9}, "holds 1 amounts for 2 sources"},
                           {"too many", std::vector<float>{9, 9, 9}, "holds 3 amounts for 2 sources"},
                           {"none", std::vector<float>{}, "holds 0 amounts for 2 sources"}}) {
        SCOPED_TRACE(c.name);
        tb::LogCapture log;
        // Differs from both initial values, so the checks fail if Load leaves a source as it was.
        gold->currentValue = bonus->currentValue = 77;
        SaveData record;
        record.sources = c.stored;
        manager->Load(record);
        EXPECT_EQ(gold->currentValue, 0);
        EXPECT_EQ(bonus->currentValue, 1);
        EXPECT_EQ(log.CountAt(tb::LogLevel::Warning), c.warning ? 1 : 0);
        if (c.warning) {
            EXPECT_TRUE(log.Contains(tb::LogLevel::Warning, c.warning));
        }
    }
}

// The counter follows events while enabled and reads its source again on being enabled, which is
// how it catches up with a change made while hidden.
TEST_F(SourceTest, TheCounterShowsItsOwnSourceWhileEnabled) {
    tb::GameObject* o = engine.CreateObject("Gold", nullptr, false);
    tb::Text* label = o->AddComponent<tb::Text>();
    SourceUI* ui = o->AddComponent<SourceUI>();
    // Bound while the object is inactive, so the first enabling already has a source and shows 5
    // without an event.
    ui->Bind(gold, label);
    o->SetActive(true);
    EXPECT_EQ(label->text, "5");
    manager->AddSource(SourceType::Gold, 7.5f);
    EXPECT_EQ(label->text, "12.5");
    // A source of the same type under another asset name is not this counter's.
    SourceEvents::OnUpdatedSource.Raise(bonus);
    // Changed without an event of its own: a counter that reacted to bonus would now read 99
    // instead of keeping 12.5.
    gold->currentValue = 99;
    SourceEvents::OnUpdatedSource.Raise(bonus);
    EXPECT_EQ(label->text, "12.5");
    // Hidden while the amount changes, right again when shown.
    o->SetActive(false);
    // 99 + 1 = 100, the amount shown once the object is active again.
    manager->AddSource(SourceType::Gold, 1);
    EXPECT_EQ(label->text, "12.5");
    o->SetActive(true);
    EXPECT_EQ(label->text, "100");
}

// The band is chosen before rounding to one decimal. So 999.96 gets no letter and reads 1000, and
// 999999 stays in the K band as 999.999, which rounds to 1000K. A trailing .0 is dropped: 1000
// gives 1K.
TEST(FloatFormatterTest, AbbreviatesByTheBandOfTheAbsoluteValue) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {{0, "0"},          {7, "7"},          {2.54f, "2.5"},   {999, "999"},
                 {999.96f, "1000"}, {1000, "1K"},      {1500, "1.5K"},   {12345, "12.3K"},
                 {999999, "1000K"}, {2500000, "2.5M"}, {-1500, "-1.5K"}, {3200000000.0f, "3.2B"}};
    for (const Case& c : cases) EXPECT_EQ(FloatFormatter::Format(c.value), c.text) << c.value;
    // The caller's suffix goes after the band letter.
    EXPECT_EQ(FloatFormatter::Format(1500, " gold"), "1.5K gold");
    // Compares addresses: both names must lead to the same object, not merely to equal values.
    EXPECT_EQ(FloatFormatter::CACHE_PROPERTIES, &FloatFormatter::THOUSAND);
}

}  // namespace
}  // namespace Template
