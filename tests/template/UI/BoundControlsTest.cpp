// Controls set up in content: a platform Button's "onClick" runs the actions bound to it, with the
// argument each operation takes; a binding that does not fit is a load error naming the file and
// the field.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/assets/ObjectTree.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/registry/PlatformTypes.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Time.h"
#include "platform/ui/UI.h"
#include "template/EventQueue/EventQueueManager.h"
#include "template/Registration/TemplateTypes.h"
#include "template/TimeScaling/TimeScalingManager.h"
#include "template/TimerModule/TimerManager.h"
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

// Compile turns the scene text into an object tree or an error and needs no engine; Build goes on
// to create the objects in this fixture's engine. Tests that expect a load error therefore stop at
// Compile.
struct BoundControlsTest : testing::Test {
    tb::Engine engine;

    void SetUp() override {
        // SetUp runs before each test while the registry is one shared instance, so the same types
        // are registered again and again and a repeat must do no harm.
        tb::RegisterPlatformTypes(tb::TypeRegistry::Instance());
        RegisterTemplateTypes(tb::TypeRegistry::Instance());
        // QuietButton declares nothing but OnClick. Naming its base here links it to the
        // operations of BaseClickButton, such as DisableButton, which the scenes call through the
        // name BoundControlsTestButton.
        tb::TypeRegistry::Instance()
            .Component<QuietButton>("BoundControlsTestButton")
            .Base<BaseClickButton>();
    }

    // A scene whose "Play" button binds `actions` (JSON) to its onClick.
    static bool Compile(const std::string& actions, tb::detail::ObjectTree& tree, tb::ContentError& error) {
        // The order of the objects matters: Hud 0, Bar 1, Speed 2, Other 3, Queue 4, Play 5. Tests
        // index the built roots by it, and the expected error path objects[5].components[2] is the
        // Button of Play, after its RectTransform and Image. An object added in front of Play
        // shifts both. The actions are pasted in as raw JSON, so they must form a complete array
        // or the parse throws.
        const std::string text = R"({"type": "Scene", "objects": [
            {"name": "Hud", "components": ["RectTransform", "Text", {"type": "TextBase", "fields": {"txt": "Hud:Text"}}]},
            {"name": "Bar", "components": ["RectTransform", "Image",
                                            {"type": "SliderCustom", "fields": {"fillImage": "Bar:Image"}}]},
            {"name": "Speed", "components": [{"type": "TimeScalingManager", "fields": {"timeScales": [1, 2, 4]}}]},
            {"name": "Other", "components": ["RectTransform", "Image", "Button", "BoundControlsTestButton"]},
            {"name": "Queue", "components": ["TimerManager", "Timer",
                {"type": "EventQueueManager", "fields": {"timer": "Queue:Timer", "period": 0.5}}]},
            {"name": "Play", "components": ["RectTransform", "Image",
                {"type": "Button", "fields": {"onClick": )" +
                                 actions + R"(}}]}]})";
        std::string name;
        // The path serves as the name that errors quote; the content itself comes from the string
        // above.
        return tb::detail::CompileSceneFile(nlohmann::json::parse(text), "content/Scenes/Hud.json", "Hud",
                                            tree, name, error);
    }
    std::vector<tb::GameObject*> Build(const std::string& actions) {
        tb::detail::ObjectTree tree;
        tb::ContentError error;
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed compile
        // still goes on to BuildTree. Callers check the number of roots before they index them.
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
    // Fatal on purpose: the lines below index up to roots[5].
    ASSERT_EQ(roots.size(), 6u);
    auto* play = roots[5]->GetComponent<tb::Button>();
    int codeClicks = 0;
    play->onClick.Subscribe(1, [&] { ++codeClicks; });
    // One click runs all four bindings and the subscriber added from code. The bindings cover a
    // text argument, a number and operations without an argument.
    play->Click();
    EXPECT_EQ(roots[0]->GetComponent<tb::Text>()->text, "Paused");
    EXPECT_FLOAT_EQ(roots[1]->GetComponent<SliderCustom>()->FillAmount(), 0.25f);
    // The scene lists the scales 1, 2, 4, and a single change moves from 1 to 2.
    EXPECT_FLOAT_EQ(tb::Time::TimeScale(), 2) << "the cycle's next entry";
    EXPECT_FALSE(roots[3]->GetComponent<tb::Button>()->Enabled()) << "DisableButton switched it off";
    EXPECT_EQ(codeClicks, 1) << "the code's subscribers still hear the click";

    // The other time-scale operations and EnableButton, through the same form.
    tb::detail::ObjectTree tree;
    tb::ContentError error;
    // These bindings are compiled but not clicked: what is checked is that the operation names
    // exist and accept the fields given.
    for (const char* op : {"PauseGame", "ResumeGame"}) {
        const std::string actions =
            std::string(R"([{"target": "Speed:TimeScalingManager", "operation": ")") + op + R"("}])";
        EXPECT_TRUE(Compile(actions, tree, error)) << error.Text();
    }
    // OnButtonPressed takes an object, given by its bare name, while a target is written as object
    // and component.
    EXPECT_TRUE(Compile(R"([{"target": "Other:BoundControlsTestButton", "operation": "EnableButton"},
                           {"target": "Other:BoundControlsTestButton", "operation": "OnButtonPressed", "object": "Play"}])",
                        tree, error))
        << error.Text();
}

// The event queue takes actions from content: a click queues them, and the queue releases them one
// per period, oldest first.
TEST_F(BoundControlsTest, AClickQueuesActionsThatTheEventQueueReleasesOnePerPeriod) {
    // Each binding holds a second one in its "action" field. The click runs the outer AddEvent,
    // which stores the inner action instead of running it.
    const std::vector<tb::GameObject*> roots = Build(R"([
        {"target": "Queue:EventQueueManager", "operation": "AddEvent",
         "action": {"target": "Hud:TextBase", "operation": "SetText", "text": "Ready"}},
        {"target": "Queue:EventQueueManager", "operation": "AddEvent",
         "action": {"target": "Bar:SliderCustom", "operation": "SetFillAmount", "number": 0.75}}])");
    ASSERT_EQ(roots.size(), 6u);
    roots[4]->GetComponent<EventQueueManager>()->Init();
    const auto* text = roots[0]->GetComponent<tb::Text>();
    const auto* bar = roots[1]->GetComponent<SliderCustom>();
    // The scene sets no fill amount, so the starting value is read here rather than assumed.
    const float fillBefore = bar->FillAmount();
    roots[5]->GetComponent<tb::Button>()->Click();
    EXPECT_EQ(roots[4]->GetComponent<EventQueueManager>()->events.size(), 2u);
    EXPECT_NE(text->text, "Ready") << "queued, not run at the click";
    auto seconds = [&](float s) {
        // Rounding to the nearest frame keeps a float product just under a whole number from
        // losing a step: 0.55 s gives 33 frames.
        for (long i = 0; i < std::lround(s * 60); ++i) engine.Step(1.0f / 60);
    };
    // The period is 0.5 s, so releases are due at 0.5 s and 1 s. Checking at 0.55 s and 1.05 s
    // leaves a few frames of slack on either side.
    seconds(0.55f);
    EXPECT_EQ(text->text, "Ready") << "the first at the first period";
    EXPECT_FLOAT_EQ(bar->FillAmount(), fillBefore) << "the second waits its turn";
    seconds(0.5f);
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.75f);
    EXPECT_TRUE(roots[4]->GetComponent<EventQueueManager>()->events.empty());
}

TEST_F(BoundControlsTest, ABindingThatDoesNotFitNamesTheFileAndTheField) {
    // Each expected error is a fragment of the full message. The first case includes the file and
    // object path, the others start at the field, and the unknown target pins down the path but
    // not the wording. The case with an empty first action expects index 1, so the empty entry
    // raises no error and still counts as a position. The last case shows the path going down into
    // a nested action.
    struct Case {
        const char* actions;
        const char* error;
    } cases[] = {
        {R"([{"target": "Hud:TextBase", "operation": "SetTxt", "text": "x"}])",
         R"(content/Scenes/Hud.json: objects[5].components[2].fields.onClick[0].operation: TextBase has no operation "SetTxt")"},
        {R"([{"target": "Hud:TextBase", "operation": "SetText"}])",
         R"(fields.onClick[0].text: TextBase.SetText takes a text: give it in the field "text")"},
        {R"([{"target": "Bar:SliderCustom", "operation": "SetFillAmount", "text": "half"}])",
         R"(fields.onClick[0].text: SliderCustom.SetFillAmount takes a number (field "number"), not a text)"},
        {R"([{}, {"target": "Speed:TimeScalingManager", "operation": "PauseGame", "flag": true}])",
         R"(fields.onClick[1].flag: TimeScalingManager.PauseGame takes no argument)"},
        {R"([{"target": "Nobody:TextBase", "operation": "SetText", "text": "x"}])",
         "fields.onClick[0].target"},
        {R"([{"target": "Queue:EventQueueManager", "operation": "AddEvent"}])",
         R"(fields.onClick[0].action: EventQueueManager.AddEvent takes an action: give it in the field "action")"},
        {R"([{"target": "Queue:EventQueueManager", "operation": "AddEvent", "text": "Ready"}])",
         R"(fields.onClick[0].text: EventQueueManager.AddEvent takes an action (field "action"), not a text)"},
        {R"([{"target": "Queue:EventQueueManager", "operation": "AddEvent",
              "action": {"target": "Hud:TextBase", "operation": "SetText", "number": 3}}])",
         R"(fields.onClick[0].action.number: TextBase.SetText takes a text (field "text"), not a number)"},
    };
    for (const Case& c : cases) {
        // A fresh tree and error for each case keep an earlier message from satisfying a later
        // check.
        tb::detail::ObjectTree tree;
        tb::ContentError error;
        EXPECT_FALSE(Compile(c.actions, tree, error)) << c.actions;
        EXPECT_NE(error.Text().find(c.error), std::string::npos) << error.Text();
    }
}

}  // namespace
}  // namespace Template
