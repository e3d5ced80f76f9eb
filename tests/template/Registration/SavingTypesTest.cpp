/*
 * Checks that the names used by scene and asset files resolve to registered types and fields, and
 * that a loaded scene's managers feed the save record. The fixture registers the types and points
 * Resources at this test's own data folder. The second test then loads a scene, fetches its
 * tutorial assets through the same Resources cache, changes one tutorial flag and the haptic
 * setting, and pauses the application so that the record is written.
 */
#include <gtest/gtest.h>

#include "platform/assets/Resources.h"
#include "platform/assets/SceneFile.h"
#include "platform/core/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "template/Haptics/HapticManager.h"
#include "template/Registration/SavingTypes.h"
#include "template/Tutorial/TutorialManager.h"
#include "tests/template/Saving/SaveTestSupport.h"

namespace Template::save_test {
namespace {

class SavingTypesTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        RegisterSavingTypes(tb::TypeRegistry::Instance());
        tb::Resources::SetRoot(fs::path(TOYBELT_TEST_DATA_DIR) / "template/Registration/data");
        tb::Resources::ClearCache();
    }
    void TearDown() override {
        tb::Resources::ClearCache();  // the units' shown flags live in the cached assets
        SaveTest::TearDown();
    }
};

TEST_F(SavingTypesTest, TheTypesAndFieldsContentNamesAreRegistered) {
    const tb::TypeRegistry& reg = tb::TypeRegistry::Instance();
    struct Case {
        const char* type;
        std::vector<const char*> fields;
    };
    const std::vector<Case> cases = {
        {"SaveManager", {"isSavingOn"}},
        {"HapticManager", {"isHapticEnabled"}},
        {"TutorialManager", {"tutorialUnits"}},
        {"TutorialUnit", {"isShown", "initialDelay", "stayTime", "text", "tutorialIndex"}},
    };
    for (const Case& c : cases) {
        const tb::TypeInfo* info = reg.Find(c.type);
        // Fatal, because info is dereferenced in the checks that follow.
        ASSERT_NE(info, nullptr) << c.type;
        EXPECT_TRUE(info->CanCreate()) << c.type;
        for (const char* field : c.fields)
            EXPECT_NE(info->FindField(field), nullptr) << c.type << "." << field;
    }
    std::string problems;
    EXPECT_TRUE(reg.CheckComplete(&problems)) << problems;
}

TEST_F(SavingTypesTest, ASceneWithTheThreeManagersKeepsTheFlagsOfItsTutorialAssets) {
    tb::LogCapture capture;
    const int scene = tb::LoadScene(engine, "Scenes/Main");
    ASSERT_NE(scene, 0);

    // These are the cached objects the scene's tutorial manager works with, so a flag set through
    // the pointer reaches the saved record.
    auto* tap = tb::Resources::Load<TutorialUnit>("Tutorial/Tap");
    auto* wait = tb::Resources::Load<TutorialUnit>("Tutorial/Wait");
    ASSERT_NE(tap, nullptr);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(tap->text, "Tap a toy to send it to a slot");
    EXPECT_FLOAT_EQ(tap->initialDelay, 0.5f);
    EXPECT_FLOAT_EQ(tap->stayTime, 2.0f);
    EXPECT_FLOAT_EQ(wait->initialDelay, 1.0f) << "a field left out keeps its default";
    ASSERT_NE(SaveManager::instance(), nullptr);
    EXPECT_TRUE(SaveManager::instance()->isSavingOn);
    EXPECT_EQ(SaveManager::instance()->saveObjects.size(), 2u) << "the haptic and tutorial managers";
    // A reset record is already stored once the scene is loaded, before any step or pause.
    EXPECT_EQ(Stored(), FreshRecord());

    // A step of 0.1 s is shorter than Tap's delay of 0.5 s, so Tap must still be unmarked. Indices
    // count from 0, which gives Wait, the second unit, index 1.
    engine.Step(0.1f);
    EXPECT_FALSE(tap->isShown) << "marked when it is shown";
    EXPECT_EQ(wait->tutorialIndex, 1);
    tap->ShowTutorial();
    HapticManager::instance()->EnableHaptic(true);
    tb::Application::SetPaused(engine, true);

    // Comparing whole records also catches a field that changed unasked: only the haptic flag and
    // flag 0, Tap's, may differ from the reset values.
    SaveData expected = FreshRecord();
    expected.isHapticEnabled = true;
    (*expected.tutorials)[0] = true;
    EXPECT_EQ(Stored(), expected);
    EXPECT_TRUE(capture.Entries().empty());
}

}  // namespace
}  // namespace Template::save_test
