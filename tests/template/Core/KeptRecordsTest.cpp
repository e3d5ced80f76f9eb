#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/scene/EngineApi.h"
#include "platform/tween/Tween.h"
#include "template/Core/KeptRecords.h"

namespace Template {
namespace {

constexpr float DT = 1.0f / 60;

// A record type of each test's own, so the counts start from nothing.
template <int N>
struct Record {
    int value = 0;
    std::shared_ptr<int> watched;  // tells when the record is destroyed
};

TEST(KeptRecordsTest, ARecordGoesBackWithItsLeaseAndIsTakenAgain) {
    using Records = KeptRecords<Record<1>>;
    auto watched = std::make_shared<int>(0);
    {
        auto a = Records::Take({1, watched});
        auto b = Records::Take({2, nullptr});
        EXPECT_EQ(a->value, 1);
        EXPECT_EQ(b->value, 2);
        EXPECT_EQ(Records::InUse(), 2u);
        EXPECT_EQ(watched.use_count(), 2);
        auto moved = std::move(a);
        EXPECT_FALSE(a);
        EXPECT_EQ(moved->value, 1);
        EXPECT_EQ(Records::InUse(), 2u);
    }
    // Both went back, and what they held was let go.
    EXPECT_EQ(Records::InUse(), 0u);
    EXPECT_EQ(watched.use_count(), 1);
    for (int i = 0; i < 10; ++i) {
        auto again = Records::Take({i, nullptr});
        EXPECT_EQ(again->value, i);
    }
    EXPECT_EQ(Records::Made(), 2u);  // taken again, never made anew
}

TEST(KeptRecordsTest, RecordsStayPutWhileMoreAreTaken) {
    using Records = KeptRecords<Record<2>>;
    auto first = Records::Take({7, nullptr});
    const Record<2>* at = &*first;
    std::vector<Records::Lease> more;
    for (int i = 0; i < 1000; ++i) more.push_back(Records::Take({i, nullptr}));
    EXPECT_EQ(&*first, at);
    EXPECT_EQ(first->value, 7);
    EXPECT_EQ(more[999]->value, 999);
}

// A tween killed on the way destroys its closure, and so hands the record back; a tween that
// completes does the same. Nothing of a chain is left over either way.
TEST(KeptRecordsTest, AKilledTweenHandsItsRecordBack) {
    using Records = KeptRecords<Record<3>>;
    tb::Engine engine;
    tb::Transform& t = engine.CreateObject("obj")->GetTransform();
    int completed = 0;
    for (const bool kill : {true, false}) {
        auto lease = Records::Take({5, nullptr});
        tb::Tween::Move(t, {1, 0, 0}, 0.1f).OnComplete([lease = std::move(lease), &completed] {
            completed += lease->value;
        });
        EXPECT_EQ(Records::InUse(), 1u);
        engine.Step(DT);
        if (kill) tb::Tween::Kill(t);
        for (int i = 0; i < 10; ++i) engine.Step(DT);
        EXPECT_EQ(Records::InUse(), 0u) << (kill ? "killed" : "completed");
    }
    EXPECT_EQ(completed, 5);  // only the tween that was not killed ran its callback
}

}  // namespace
}  // namespace Template
