/*
 * Checks how the creator hands out pooled objects and takes them back. A part is looked up by its
 * type in the creator's list, while trays, package boxes and boxes each have a pool of their own.
 * A returned object is handed out again in the state it was left in, so whoever takes one must set
 * what it needs. A failed request gives null, with a warning only when the pool itself is unset or
 * not built.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/ToyModule/ToyWorld.h"
#include "platform/core/Log.h"

namespace Toybelt {
namespace {

using Template::ColorType;
using test::CodePool;
using test::ToyWorld;

using ObjectCreatorTest = ToyWorld;

TEST_F(ObjectCreatorTest, PartsComeFromTheFirstEntryOfTheirType) {
    CodePool secondHeads;
    ToyPart* odd = MakePart(ToyPartType::Head);
    // The new name is what tells a head of the second pool from one of the first.
    odd->GetGameObject().name = "OddHead";
    secondHeads.Add(&odd->GetGameObject());
    ToyPartData second;
    second.toyPartType = ToyPartType::Head;
    second.poolObject = &secondHeads.asset;
    creator->toyParts.push_back(&second);
    for (int i = 0; i < 3; ++i) {
        ToyPart* head = creator->CreateToyPart(ToyPartType::Head);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->GetName(), "PartHead");
        EXPECT_TRUE(head->GetGameObject().ActiveInHierarchy());
        EXPECT_EQ(head->GetGameObject().hideFlags, tb::HIDE_NONE);
    }
    // The second pool still holds its one head, so none of the three requests reached it.
    EXPECT_EQ(secondHeads.Size(), 1u);
}

TEST_F(ObjectCreatorTest, ATypeNobodyListsGivesNothingSilently) {
    creator->toyParts.pop_back();  // RightLeg
    // A type missing from the list is a quiet null, unlike the missing pool tested further down.
    tb::LogCapture log;
    EXPECT_EQ(creator->CreateToyPart(ToyPartType::RightLeg), nullptr);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ObjectCreatorTest, AReturnedTrayIsTheNextOneAndKeepsItsColour) {
    tb::GameObject* tray = creator->CreateTray();
    ASSERT_NE(tray, nullptr);
    tray->GetComponent<Template::ColorComponent>()->SetColor(ColorType::Purple);
    creator->RemoveTray(tray);
    EXPECT_FALSE(tray->ActiveSelf());
    tb::GameObject* again = creator->CreateTray();
    EXPECT_EQ(again, tray);
    // The tray was coloured before its return and nobody coloured it since, so the purple child
    // still shows.
    EXPECT_TRUE(again->GetTransform().Find("Purple")->GetGameObject().ActiveSelf());
    EXPECT_FALSE(again->GetTransform().Find("Red")->GetGameObject().ActiveSelf());
    creator->RemoveTray(nullptr);  // ignored
}

TEST_F(ObjectCreatorTest, APackageBoxComesBackWithItsScaleAndColour) {
    ColoredPackageBox* box = creator->CreatePackageBox();
    ASSERT_NE(box, nullptr);
    // A scale other than 1 shows that the pool does not reset it.
    box->GetTransform().SetLocalScale({0.7f, 0.7f, 0.7f});
    box->colorComponent->SetColor(ColorType::Green);
    creator->RemovePackageBox(box);
    ColoredPackageBox* again = creator->CreatePackageBox();
    EXPECT_EQ(again, box);
    EXPECT_EQ(again->GetTransform().LocalScale(), tb::Vec3(0.7f, 0.7f, 0.7f));
    EXPECT_EQ(again->colorComponent->currentColor, ColorType::Green);
}

TEST_F(ObjectCreatorTest, AnUnsetOrUnbuiltPoolIsNamedInAWarning) {
    tb::LogCapture log;
    EXPECT_EQ(creator->CreateBox(), nullptr);
    EXPECT_EQ(log.Count(tb::LogLevel::Warning, "poolBox is not set"), 1);
    // A pool that is set but not built takes a different path from a null one and has its own
    // warning.
    Template::PoolObject unbuilt;
    creator->poolBox = &unbuilt;
    EXPECT_EQ(creator->CreateBox(), nullptr);
    EXPECT_EQ(log.Count(tb::LogLevel::Warning, "is not built"), 1);
}

}  // namespace
}  // namespace Toybelt
