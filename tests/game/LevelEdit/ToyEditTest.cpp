/*
 * Checks the level editing helpers on toy prefabs from the content folder: adding, removing and
 * recolouring parts, and counting by colour the parts that toys lack or that a box trail brings.
 * The fixture fills a part storage with five templates and makes a level object. PlaceToy hangs
 * toys under that object, and the counters are added to it as components. The engine is not
 * stepped in these tests, so the helpers have to work without a running game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/LevelEdit/ToyEdit.h"
#include "game/PartBoxModule/BoxTrail.h"
#include "game/Registration/GameTypes.h"
#include "game/ToyModule/Toy.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/scene/EngineApi.h"

namespace Toybelt {
namespace {

using Template::ColorType;

// Shipped toy templates placed as a designer places them (woken, not started).
struct ToyEditTest : testing::Test {
    tb::Engine engine;
    ToyPartStorage storage;
    tb::GameObject* level = nullptr;

    void SetUp() override {
        RegisterAllTypes();
        tb::Resources::SetRoot(TOYBELT_CONTENT_DIR);
        tb::Resources::ClearCache();
        for (auto [type, path] : {std::pair{ToyPartType::Head, "Templates/Parts/Head"},
                                  {ToyPartType::LeftArm, "Templates/Parts/LeftArm"},
                                  {ToyPartType::RightArm, "Templates/Parts/RightArm"},
                                  {ToyPartType::LeftLeg, "Templates/Parts/LeftLeg"},
                                  {ToyPartType::RightLeg, "Templates/Parts/RightLeg"}})
            storage.parts.push_back({type, tb::Resources::Load<tb::Prefab>(path)});
        level = engine.CreateObject("Level");
    }
    void TearDown() override { tb::Resources::ClearCache(); }

    // A part is made missing by deactivating its child under Gfx/PartHolder, not by destroying it.
    // The names must match those children, because the result of Find is used without a check.
    ToyEdit* PlaceToy(const char* colour, const std::vector<const char*>& missing) {
        tb::Prefab* prefab = tb::Resources::Load<tb::Prefab>(std::string("Templates/Toys/Toy_") + colour);
        tb::GameObject* o = tb::Instantiate(*prefab, &level->GetTransform());
        for (const char* part : missing)
            o->GetTransform().Find(std::string("Gfx/PartHolder/") + part)->GetGameObject().SetActive(false);
        auto* edit = o->AddComponent<ToyEdit>();
        edit->toy = o->GetComponent<Toy>();
        // The edit points at the fixture's storage, so an entry that a test adds after placing the
        // toy still counts.
        edit->partStorage = &storage;
        edit->partHolder = o->GetTransform().Find("Gfx/PartHolder");
        return edit;
    }
};

TEST_F(ToyEditTest, AddingAPartThatIsThereDoesNothing) {
    ToyEdit* edit = PlaceToy("Red", {});
    EXPECT_EQ(edit->CreatePart(ToyPartType::Head), nullptr);
    EXPECT_EQ(edit->MissingPartCount(), 0);
}

TEST_F(ToyEditTest, AddingAMissingPartPutsItOnItsConnectionPoint) {
    ToyEdit* edit = PlaceToy("Blue", {"Head", "LeftLeg"});
    // A type listed twice: the first entry's template is the one made.
    storage.parts.push_back({ToyPartType::Head, tb::Resources::Load<tb::Prefab>("Templates/Parts/LeftArm")});
    EXPECT_EQ(edit->MissingPartCount(), 2);
    ToyPart* head = edit->CreatePart(ToyPartType::Head);
    ASSERT_NE(head, nullptr);
    // This would be LeftArm if the later of the two Head entries had been used.
    EXPECT_EQ(head->toyPartType, ToyPartType::Head);
    const tb::Transform* point =
        edit->toy.Get()->connectionComponent.Get()->GetConnectionPoint(ToyPartType::Head);
    const tb::Vec3 at = head->GetTransform().LocalPosition();
    EXPECT_FLOAT_EQ(at.y, point->LocalPosition().y);
    EXPECT_EQ(edit->MissingPartCount(), 1);
    edit->AddHead();  // there now: nothing more
    EXPECT_EQ(edit->MissingPartCount(), 1);

    edit->Clear();
    // Clear takes away the added head and the parts that came with the prefab alike, so all five
    // are missing and not just LeftLeg.
    EXPECT_EQ(edit->MissingPartCount(), 5);
}

TEST_F(ToyEditTest, RemovingAPartTakesItAwayUntilItIsAddedAgain) {
    ToyEdit* edit = PlaceToy("Green", {});
    edit->RemovePart(ToyPartType::LeftArm);
    EXPECT_EQ(edit->MissingPartCount(), 1);
    edit->RemovePart(ToyPartType::LeftArm);  // gone already: nothing more
    EXPECT_EQ(edit->MissingPartCount(), 1);
    ASSERT_NE(edit->CreatePart(ToyPartType::LeftArm), nullptr)
        << "a removed part no longer blocks its creation";
    EXPECT_EQ(edit->MissingPartCount(), 0);
}

TEST_F(ToyEditTest, SetColorColoursTheToyAndItsParts) {
    ToyEdit* edit = PlaceToy("Red", {"RightArm"});
    edit->SetColor(ColorType::Purple);
    EXPECT_EQ(edit->ToyColor(), ColorType::Purple);
    std::vector<ToyPart*> parts;
    edit->GetGameObject().GetComponentsInChildren(parts);
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(parts.empty());
    for (ToyPart* part : parts) EXPECT_EQ(part->colorComponent.Get()->currentColor, ColorType::Purple);
}

TEST_F(ToyEditTest, TheCountersPrintColourByColour) {
    PlaceToy("Green", {"Head", "LeftArm", "RightArm"});  // two of five parts: three missing
    PlaceToy("Blue", {"LeftLeg"});
    auto* missing = level->AddComponent<MissingPartCounter>();
    EXPECT_EQ(missing->Count(), (std::map<ColorType, int>{{ColorType::Green, 3}, {ColorType::Blue, 1}}));
    {
        tb::LogCapture log;
        missing->apply = true;
        missing->RunRequested();
        // The log gets one line per missing part, not one per colour: three for Green and one for
        // Blue.
        EXPECT_EQ(log.Count(tb::LogLevel::Message, "Green"), 3);
        EXPECT_EQ(log.Count(tb::LogLevel::Message, "Blue"), 1);
    }

    tb::Prefab* conveyor = tb::Resources::Load<tb::Prefab>("Templates/Conveyor/BoxTrail");
    auto* trail = tb::Instantiate(*conveyor, &level->GetTransform())->GetComponent<BoxTrail>();
    // Green appears in two groups that are not neighbours, so the count has to add them up: 2 + 1
    // = 3.
    trail->objectTrailData.generationGroups = {
        {2, ColorType::Green}, {1, ColorType::Blue}, {1, ColorType::Green}};
    auto* bring = level->AddComponent<TrailPartCounter>();
    bring->boxTrail = trail;
    EXPECT_EQ(bring->Count(), (std::map<ColorType, int>{{ColorType::Green, 3}, {ColorType::Blue, 1}}));
    tb::LogCapture log;
    bring->Apply();
    // Four lines for 2 + 1 + 1 parts. They follow the order of the groups, Green, Green, Blue,
    // Green, which puts Blue at index 2; lines sorted by colour would put it first or last.
    ASSERT_EQ(log.Entries().size(), 4u);
    EXPECT_EQ(log.Entries()[2].text, "Blue");
}

}  // namespace
}  // namespace Toybelt
