/*
 * Checks how a ColorComponent shows the child objects of one colour and hides the others, and how
 * ColorSettings supplies a colour's value and symbol mesh. The first fixture builds a
 * three-variant object in code and leaves Init or SetColor to each test. The second reads files,
 * so it registers types and sets the resource root before anything is loaded. Symbols follow the
 * colour during an engine step, so those tests step before they look. Warnings are counted by a
 * log capture, which has to exist before the calls it counts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/registry/PlatformTypes.h"
#include "platform/render/Render.h"
#include "platform/scene/EngineApi.h"
#include "template/ColorModule/ColorComponent.h"
#include "template/ColorModule/ColorSettings.h"
#include "template/ColorModule/ColorSymbol.h"
#include "template/Events/Events.h"
#include "template/Registration/TemplateTypes.h"

namespace Template {
namespace {

// Has no state: its type alone tells it from ColorComponent in the lookup on the shown variant.
struct VariantTag : BaseMono {};

// Red starts active, green and blue inactive. Init has not run, so there is no current unit until
// a test calls Init or SetColor.
struct ColorComponentTest : testing::Test {
    tb::Engine engine;
    ColorComponent* color = nullptr;
    tb::GameObject* red = nullptr;
    tb::GameObject* green = nullptr;
    tb::GameObject* blue = nullptr;

    void SetUp() override {
        // Cleared before and after each test, so that nothing left in the channels reaches the
        // next test in the same process.
        ClearTemplateChannels();
        tb::GameObject* root = engine.CreateObject("Thing");
        color = root->AddComponent<ColorComponent>();
        red = engine.CreateObject("Red", &root->GetTransform());
        green = engine.CreateObject("Green", &root->GetTransform(), false);
        blue = engine.CreateObject("Blue", &root->GetTransform(), false);
        color->units = {{ColorType::Red, red}, {ColorType::Green, green}, {ColorType::Blue, blue}};
    }
    void TearDown() override { ClearTemplateChannels(); }
    void ExpectShown(bool r, bool g, bool b) const {
        // Compares each object's own flag, not whether its parents are active too.
        EXPECT_EQ(red->ActiveSelf(), r);
        EXPECT_EQ(green->ActiveSelf(), g);
        EXPECT_EQ(blue->ActiveSelf(), b);
    }
};

TEST_F(ColorComponentTest, InitTakesTheColourTheTemplateLeftActiveAndTouchesNothing) {
    // Moves the active flag from the first entry to the last, so Blue can only come from reading
    // the flags, not from list order or the starting colour.
    red->SetActive(false);
    blue->SetActive(true);
    color->Init();
    EXPECT_EQ(color->currentColor, ColorType::Blue);
    ASSERT_NE(color->CurrentUnit(), nullptr);
    EXPECT_EQ(color->CurrentUnit()->obj.Get(), blue);
    ExpectShown(false, false, true);
}

TEST_F(ColorComponentTest, InitWithNoActiveVariantKeepsTheFileColour) {
    red->SetActive(false);
    // Brown has no entry in units, so it can only survive if Init leaves the field alone.
    // CurrentUnit is then null, which callers have to allow for.
    color->currentColor = ColorType::Brown;
    color->Init();
    EXPECT_EQ(color->currentColor, ColorType::Brown);
    EXPECT_EQ(color->CurrentUnit(), nullptr);
}

TEST_F(ColorComponentTest, SetColorShowsOnlyThatVariantAndAnUnknownColourHidesAll) {
    color->SetColor(ColorType::Green);
    ExpectShown(false, true, false);
    EXPECT_EQ(color->currentColor, ColorType::Green);
    EXPECT_EQ(color->CurrentUnit()->obj.Get(), green);
    // Asking for the colour already shown must leave it shown.
    color->SetColor(ColorType::Green);
    ExpectShown(false, true, false);

    // No entry matches Purple: all three go inactive and currentColor changes, but the current
    // unit does not. A non-null CurrentUnit is therefore no proof that something is visible, or
    // that it has the current colour.
    color->SetColor(ColorType::Purple);
    ExpectShown(false, false, false);
    EXPECT_EQ(color->currentColor, ColorType::Purple);
    EXPECT_EQ(color->CurrentUnit()->obj.Get(), green) << "the old unit stays current, now hidden";
}

TEST_F(ColorComponentTest, TwoVariantsOfOneColourAreShownTogetherAndTheLastIsCurrent) {
    // The list becomes Red, Green, Blue, Green. Both green entries match and are switched on, and
    // the later one ends up as the current unit.
    tb::GameObject* green2 = engine.CreateObject("Green2", &color->GetTransform(), false);
    color->units.push_back({ColorType::Green, green2});
    color->SetColor(ColorType::Green);
    EXPECT_TRUE(green->ActiveSelf());
    EXPECT_TRUE(green2->ActiveSelf());
    EXPECT_EQ(color->CurrentUnit()->obj.Get(), green2);
}

TEST_F(ColorComponentTest, EditModeColourReadsTheObjectsOwnFlags) {
    red->SetActive(false);
    EXPECT_EQ(color->CurrentColorEditMode(), ColorType::Red) << "none active";
    blue->SetActive(true);
    // Blue is now inactive in the scene through its parent, yet its own flag is still true, and
    // that flag decides the answer. The query must not write currentColor, as the last check
    // shows.
    color->GetGameObject().SetActive(false);
    EXPECT_EQ(color->CurrentColorEditMode(), ColorType::Blue) << "its own flag, whatever the parent's";
    EXPECT_EQ(color->currentColor, ColorType::Red) << "nothing changed";
}

TEST_F(ColorComponentTest, ComponentOnUnitIsTheShownVariantsFirstGameComponentIfOfThatKind) {
    green->AddComponent<VariantTag>();
    EXPECT_EQ(color->GetComponentOnUnit<VariantTag>(), nullptr) << "no current unit before Init or SetColor";
    color->SetColor(ColorType::Green);
    EXPECT_EQ(color->GetComponentOnUnit<VariantTag>(), green->GetComponent<VariantTag>());
    // The lookup takes the variant's first game component and then tests its type, so a VariantTag
    // in front gives null here. The ColorComponent on the parent is not found either.
    EXPECT_EQ(color->GetComponentOnUnit<ColorComponent>(), nullptr) << "first one is not that kind";
    color->SetColor(ColorType::Red);
    EXPECT_EQ(color->GetComponentOnUnit<VariantTag>(), nullptr) << "no game component on the variant";
}

// Setup runs for each test, so type registration has to bear being repeated on the one registry
// instance.
struct ColorFilesTest : testing::Test {
    void SetUp() override {
        tb::TypeRegistry& reg = tb::TypeRegistry::Instance();
        tb::RegisterPlatformTypes(reg);
        RegisterTemplateTypes(reg);
        tb::Resources::SetRoot(std::filesystem::path(TOYBELT_TEST_DATA_DIR) / "template/ColorModule/data");
        // Cleared after the root changes: the same resource name can stand for another file under
        // another root, and a cached object would hide that.
        tb::Resources::ClearCache();
    }
    void TearDown() override { tb::Resources::ClearCache(); }
};

TEST_F(ColorFilesTest, VariantsAreWrittenInTemplateFiles) {
    tb::Engine engine;
    tb::Prefab* prefab = tb::Resources::Load<tb::Prefab>("Templates/Lamp");
    ASSERT_NE(prefab, nullptr);
    tb::GameObject* lamp = tb::Instantiate(*prefab);
    auto* color = lamp->GetComponent<ColorComponent>();
    ASSERT_NE(color, nullptr);
    // Init takes Blue from the active flags saved in the template, which is why the colour is
    // checked before SetColor changes them.
    color->Init();
    EXPECT_EQ(color->currentColor, ColorType::Blue);
    color->SetColor(ColorType::DarkGrey);
    EXPECT_TRUE(lamp->GetTransform().Find("DarkGrey")->GetGameObject().ActiveSelf());
    EXPECT_FALSE(lamp->GetTransform().Find("Blue")->GetGameObject().ActiveSelf());
}

TEST_F(ColorFilesTest, FirstDefinitionWinsAndAMissingOneIsWhiteWithAWarning) {
    ColorSettings* settings = ColorSettings::Instance();
    ASSERT_NE(settings, nullptr);
    // Created after the settings are loaded, so messages from loading stay out of the counts.
    tb::LogCapture log;
    EXPECT_EQ(settings->GetDefinedColor(ColorType::Red), (tb::Color{1, 0, 0, 1}));
    EXPECT_EQ(settings->GetDefinedColor(ColorType::Blue), (tb::Color{0, 0, 1, 1}));
    EXPECT_EQ(log.CountAt(tb::LogLevel::Warning), 0);
    // An undefined colour gives opaque white and one warning instead of failing, so callers always
    // get a usable value.
    EXPECT_EQ(settings->GetDefinedColor(ColorType::Purple), (tb::Color{1, 1, 1, 1}));
    EXPECT_EQ(log.Count(tb::LogLevel::Warning, "color definition not found"), 1);
}

TEST_F(ColorFilesTest, AColourWithoutASymbolWarnsOnceNamingTheFileAndFieldAndHasNone) {
    ColorSettings* settings = ColorSettings::Instance();
    ASSERT_NE(settings, nullptr);
    tb::LogCapture log;
    EXPECT_EQ(settings->GetSymbol(ColorType::Red), "symbol_ring") << "the first definition counts";
    EXPECT_EQ(log.CountAt(tb::LogLevel::Warning), 0);
    // Blue is defined without a symbol, Purple not at all: each warns once, however often asked.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(settings->GetSymbol(ColorType::Blue), "");
        EXPECT_EQ(settings->GetSymbol(ColorType::Purple), "");
    }
    // Three rounds of two colours make six lookups but only two warnings: what has been reported
    // is remembered per colour.
    EXPECT_EQ(log.CountAt(tb::LogLevel::Warning), 2);
    EXPECT_EQ(
        log.Count(tb::LogLevel::Warning, "GameSettings/ColorSettings: colorDefinitions: Blue has no symbol"),
        1);
    EXPECT_EQ(log.Count(tb::LogLevel::Warning,
                        "GameSettings/ColorSettings: colorDefinitions: Purple has no symbol"),
              1);
}

TEST_F(ColorFilesTest, TheSymbolFollowsTheColourShownAndTheSwitch) {
    ColorSettings* settings = ColorSettings::Instance();
    ASSERT_NE(settings, nullptr);
    tb::LogCapture log;
    tb::Engine engine;
    tb::GameObject* tray = engine.CreateObject("Tray");
    auto* color = tray->AddComponent<ColorComponent>();
    tb::GameObject* red = engine.CreateObject("Red", &tray->GetTransform());
    tb::GameObject* blue = engine.CreateObject("Blue", &tray->GetTransform(), false);
    color->units = {{ColorType::Red, red}, {ColorType::Blue, blue}};
    // Starts inactive, so finding it active after the first step proves that ColorSymbol switched
    // it on.
    tb::GameObject* mark = engine.CreateObject("Symbol", &tray->GetTransform(), false);
    auto* filter = mark->AddComponent<tb::MeshFilter>();
    auto* symbol = tray->AddComponent<ColorSymbol>();
    symbol->colorComponent = color;
    symbol->symbol = mark;
    engine.Step(1.0f / 60);
    EXPECT_TRUE(mark->ActiveSelf());
    EXPECT_EQ(filter->mesh, "symbol_ring");
    color->SetColor(ColorType::Blue);  // defined without a symbol: none shows, the board goes on
    engine.Step(1.0f / 60);
    EXPECT_FALSE(mark->ActiveSelf());
    EXPECT_EQ(symbol->ShownMesh(), "");
    color->SetColor(ColorType::Red);
    engine.Step(1.0f / 60);
    EXPECT_TRUE(mark->ActiveSelf());
    // Changed on the shared settings with no call to the symbol, which has to notice it in its
    // next step. Red stays the colour throughout, so switching back on needs no new SetColor.
    settings->showSymbols = false;  // the switch hides it at once
    engine.Step(1.0f / 60);
    EXPECT_FALSE(mark->ActiveSelf());
    settings->showSymbols = true;
    engine.Step(1.0f / 60);
    EXPECT_TRUE(mark->ActiveSelf());
    EXPECT_EQ(log.Count(tb::LogLevel::Warning, "Blue has no symbol"), 1);
}

TEST_F(ColorFilesTest, TheShippedSettingsDefineEveryColourAndADifferentSymbolForEach) {
    // Replaces the test data root. The cache was emptied in setup and nothing has been loaded
    // since, so the settings come from the shipped content.
    tb::Resources::SetRoot(TOYBELT_CONTENT_DIR);
    ColorSettings* settings = ColorSettings::Instance();
    ASSERT_NE(settings, nullptr);
    tb::LogCapture log;
    std::set<std::string> symbols;
    // Casting 0 to COLOR_TYPE_COUNT - 1 relies on the colour values being contiguous from zero.
    for (int c = 0; c < COLOR_TYPE_COUNT; ++c) {
        // The result is dropped on purpose: a missing definition would log a warning and break the
        // zero count at the end.
        settings->GetDefinedColor(static_cast<ColorType>(c));
        const std::string& symbol = settings->GetSymbol(static_cast<ColorType>(c));
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(TOYBELT_CONTENT_DIR) / "Meshes" /
                                            (symbol + ".glb")))
            << symbol;
        // The set drops duplicates, so its size reaches COLOR_TYPE_COUNT only if no two colours
        // share a symbol.
        symbols.insert(symbol);
    }
    EXPECT_EQ(symbols.size(), static_cast<size_t>(COLOR_TYPE_COUNT));
    EXPECT_FALSE(settings->showSymbols) << "off until the player switches them on";
    EXPECT_EQ(log.CountAt(tb::LogLevel::Warning), 0);
}

}  // namespace
}  // namespace Template
