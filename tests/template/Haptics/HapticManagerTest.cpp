/*
 * Checks that the haptic setting passes correctly between the manager and a save record, and from
 * one engine run to the next. Two tests call the manager directly; the other goes through a
 * SaveManager, which loads when it is activated and has stored the setting by the time the run has
 * quit.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "template/Haptics/HapticManager.h"
#include "tests/template/Saving/SaveTestSupport.h"

namespace Template::save_test {
namespace {

TEST_F(SaveTest, HapticSettingMovesBetweenTheManagerAndTheRecord) {
    auto* haptics = AddTo<HapticManager>("Haptics");
    for (bool value : {true, false}) {
        SCOPED_TRACE(value);
        SaveData record;
        record.isHapticEnabled = value;
        haptics->Load(record);
        EXPECT_EQ(haptics->isHapticEnabled, value);

        SaveData out;
        // Starts from the opposite value, so the check passes only if Save really writes the
        // field.
        out.isHapticEnabled = !value;
        haptics->Save(out);
        EXPECT_EQ(out.isHapticEnabled, value);

        haptics->Reset(out);
        EXPECT_FALSE(out.isHapticEnabled);
        EXPECT_EQ(haptics->isHapticEnabled, value) << "a reset changes the record only";
    }
}

TEST_F(SaveTest, HapticsEnabledAtRunTimeAreStoredAndComeBackNextRun) {
    {
        tb::Engine run;
        auto* haptics = run.CreateObject("Haptics")->AddComponent<HapticManager>();
        // Created inactive so that isSavingOn is set before the component wakes. The haptics
        // object already exists, because the stored setting is handed out during activation, with
        // no frame stepped.
        tb::GameObject* object = run.CreateObject("SaveManager", nullptr, false);
        object->AddComponent<SaveManager>()->isSavingOn = true;
        object->SetActive(true);
        EXPECT_FALSE(haptics->isHapticEnabled) << "first run";
        haptics->EnableHaptic(true);
        run.Quit();
    }
    tb::Engine next;
    auto* haptics = next.CreateObject("Haptics")->AddComponent<HapticManager>();
    tb::GameObject* object = next.CreateObject("SaveManager", nullptr, false);
    object->AddComponent<SaveManager>()->isSavingOn = true;
    object->SetActive(true);
    EXPECT_TRUE(haptics->isHapticEnabled);
}

TEST_F(SaveTest, MediumPulseProducesNothingButIsCounted) {
    auto* haptics = AddTo<HapticManager>("Haptics");
    tb::LogCapture capture;
    for (bool enabled : {false, true}) {
        haptics->EnableHaptic(enabled);
        haptics->Medium();
        EXPECT_EQ(haptics->isHapticEnabled, enabled);
    }
    // One pulse was sent while disabled and one while enabled; both count.
    EXPECT_EQ(haptics->MediumCount(), 2);
    EXPECT_TRUE(capture.Entries().empty());
}

}  // namespace
}  // namespace Template::save_test
