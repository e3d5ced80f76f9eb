// Controls set up in content: a platform Button's "onClick" runs the actions bound to it, with the
// argument each operation takes; a binding that does not fit is a load error naming the file and
// the field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/ObjectTree.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/registry/PlatformTypes.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Time.h"
#include "platform/ui/UI.h"
#include "template/Registration/TemplateTypes.h"
#include "template/TimeScaling/TimeScalingManager.h"
#include "template/UI/Buttons/BaseButton.h"
#include "template/UI/SliderCustom.h"
#include "template/UI/Texts/TextBase.h"

namespace Template {
namespace {

// A button kind with nothing to do on its own: the one the bindings reach EnableButton on.
class QuietButton : public BaseClickButton {
public:
    void OnClick() override {}
};

struct BoundControlsTest : testing::Test {
    tb::Engine engine;

    void SetUp() override {
        tb::RegisterPlatformTypes(tb::TypeRegistry::Instance());
        RegisterTemplateTypes(tb::TypeRegistry::Instance());
        tb::TypeRegistry::Instance()
            .Component<QuietButton>("BoundControlsTestButton")
            .Base<BaseClickButton>();
    }

    // A scene whose "Play" button binds `actions` (JSON) to its onClick.
    static bool Compile(const std::string& actions, tb::detail::ObjectTree& tree, tb::ContentError& error) {
        const std::string text = R"({"type": "Scene", "objects": [
            {"name": "Hud", "components": ["RectTransform", "Text", {"type": "TextBase", "fields": {"txt": "Hud:Text"}}]},
            {"name": "Bar", "components": ["RectTransform", "Image",
                                            {"type": "SliderCustom", "fields": {"fillImage": "Bar:Image"}}]},
            {"name": "Speed", "components": [{"type": "TimeScalingManager", "fields": {"timeScales": [1, 2, 4]}}]},
            {"name": "Other", "components": ["RectTransform", "Image", "Button", "BoundControlsTestButton"]},
            {"name": "Play", "components": ["RectTransform", "Image",
                {"type": "Button", "fields": {"onClick": )" +
                                 actions + R"(}}]}]})";
        std::string name;
        return tb::detail::CompileSceneFile(nlohmann::json::parse(text), "content/Scenes/Hud.json", "Hud",
                                            tree, name, error);
    }
    std::vector<tb::GameObject*> Build(const std::string& actions) {
        tb::detail::ObjectTree tree;
        tb::ContentError error;
        EXPECT_TRUE(Compile(actions, tree, error)) << error.Text();
        return tb::detail::BuildTree(engine, tree, nullptr, 0);
    }
};

TEST_F(BoundControlsTest, AClickRunsTheBoundOperationsWithTheirArguments) {
    const std::vector<tb::GameObject*> roots = Build(R"([
        {"target": "Hud:TextBase", "operation": "SetText", "text": "Paused"},
        {"target": "Bar:SliderCustom", "operation": "SetFillAmount", "number": 0.25},
        {"target": "Speed:TimeScalingManager", "operation": "ChangeTimeScale"},
        {"target": "Other:BoundControlsTestButton", "operation": "DisableButton"}])");
    ASSERT_EQ(roots.size(), 5u);
    auto* play = roots[4]->GetComponent<tb::Button>();
    int codeClicks = 0;
    play->onClick.Subscribe(1, [&] { ++codeClicks; });
    play->Click();
    EXPECT_EQ(roots[0]->GetComponent<tb::Text>()->text, "Paused");
    EXPECT_FLOAT_EQ(roots[1]->GetComponent<SliderCustom>()->FillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(tb::Time::TimeScale(), 2) << "the cycle's next entry";
    EXPECT_FALSE(roots[3]->GetComponent<tb::Button>()->Enabled()) << "DisableButton switched it off";
    EXPECT_EQ(codeClicks, 1) << "the code's subscribers still hear the click";

    // The other time-scale operations and EnableButton, through the same form.
    tb::detail::ObjectTree tree;
    tb::ContentError error;
    for (const char* op : {"PauseGame", "ResumeGame"}) {
        const std::string actions =
            std::string(R"([{"target": "Speed:TimeScalingManager", "operation": ")") + op + R"("}])";
        EXPECT_TRUE(Compile(actions, tree, error)) << error.Text();
    }
    EXPECT_TRUE(Compile(R"([{"target": "Other:BoundControlsTestButton", "operation": "EnableButton"},
                           {"target": "Other:BoundControlsTestButton", "operation": "OnButtonPressed", "object": "Play"}])",
                        tree, error))
        << error.Text();
}

TEST_F(BoundControlsTest, ABindingThatDoesNotFitNamesTheFileAndTheField) {
    struct Case {
        const char* actions;
        const char* error;
    } cases[] = {
        {R"([{"target": "Hud:TextBase", "operation": "SetTxt", "text": "x"}])",
         R"(content/Scenes/Hud.json: objects[4].components[2].fields.onClick[0].operation: TextBase has no operation "SetTxt")"},
        {R"([{"target": "Hud:TextBase", "operation": "SetText"}])",
         R"(fields.onClick[0].text: TextBase.SetText takes a text: give it in the field "text")"},
        {R"([{"target": "Bar:SliderCustom", "operation": "SetFillAmount", "text": "half"}])",
         R"(fields.onClick[0].text: SliderCustom.SetFillAmount takes a number (field "number"), not a text)"},
        {R"([{}, {"target": "Speed:TimeScalingManager", "operation": "PauseGame", "flag": true}])",
         R"(fields.onClick[1].flag: TimeScalingManager.PauseGame takes no argument)"},
        {R"([{"target": "Nobody:TextBase", "operation": "SetText", "text": "x"}])",
         "fields.onClick[0].target"},
    };
    for (const Case& c : cases) {
        tb::detail::ObjectTree tree;
        tb::ContentError error;
        EXPECT_FALSE(Compile(c.actions, tree, error)) << c.actions;
        EXPECT_NE(error.Text().find(c.error), std::string::npos) << error.Text();
    }
}

}  // namespace
}  // namespace Template
