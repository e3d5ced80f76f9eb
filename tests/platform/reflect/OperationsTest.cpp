/*
 * Tests that an action written in scene JSON is checked while the scene compiles, and that
 * invoking it later calls the right component method with its argument. Register puts the test
 * components and their operations under fixed names, Compile turns a small JSON scene into an
 * ObjectTree, and BuildTree makes live objects from that tree, whose panel then holds the actions
 * to invoke. Register has to run before Compile, because the JSON refers to types and operations
 * by their registered names.
 */
#include "platform/reflect/Operations.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/assets/ObjectTree.h"
#include "platform/scene/EngineApi.h"

namespace tb {
namespace {

// The operations count their calls instead of setting a flag, so a test can tell one run from two.
struct Lamp : Component {
    int switched = 0;
    void Switch() { ++switched; }
};
// Derives from Lamp so that "Switch", which is added for Lamp alone, can also be asked of a
// BigLamp.
struct BigLamp : Lamp {
    int dimmed = 0;
    void Dim() { ++dimmed; }
    // One argument of each kind.
    float brightness = 0;
    // JSON has one field, "number", for both this and brightness. The type of the operation's
    // parameter decides whether the value is rounded.
    int steps = 0;
    std::string label;
    bool on = false;
    // The JSON names an object here, and the reference leads to the live object once the tree is
    // built.
    ObjectRef aimedAt;
    void SetBrightness(float value) { brightness = value; }
    void SetSteps(int value) { steps = value; }
    void SetLabel(const std::string& value) { label = value; }
    void SetOn(bool value) { on = value; }
    void AimAt(ObjectRef value) { aimedAt = value; }
    // An action argument, kept to be called later (as a queue keeps it).
    std::vector<std::function<void()>> later;
    // Stores the callable without running it, so a test decides when and how often it runs.
    // Running a stored action can add another entry when that action is itself a "Later".
    void Later(std::function<void()> action) { later.push_back(std::move(action)); }
};
// The compiled scene fills onPress. No scene here sets single, so it stays an empty action for the
// test that invokes one.
struct Panel : Component {
    std::vector<BoundAction> onPress;
    BoundAction single;
};

// Each test calls this, so one process can run it several times with the same names.
void Register() {
    TypeRegistry& reg = TypeRegistry::Instance();
    RegisterBoundAction(reg);
    reg.Component<Lamp>("OpsTestLamp");
    // The link to Lamp is what lets a "Switch" aimed at OpsTestBigLamp be found, since no such
    // operation is added for BigLamp itself.
    reg.Component<BigLamp>("OpsTestBigLamp").Base<Lamp>();
    reg.Component<Panel>("OpsTestPanel").Field("onPress", &Panel::onPress).Field("single", &Panel::single);
    Operations::Add<Lamp>("Switch", &Lamp::Switch);
    Operations::Add<BigLamp>("Dim", &BigLamp::Dim);
    Operations::Add<BigLamp>("SetBrightness", &BigLamp::SetBrightness);
    Operations::Add<BigLamp>("SetSteps", &BigLamp::SetSteps);
    Operations::Add<BigLamp>("SetLabel", &BigLamp::SetLabel);
    Operations::Add<BigLamp>("SetOn", &BigLamp::SetOn);
    Operations::Add<BigLamp>("AimAt", &BigLamp::AimAt);
    Operations::Add<BigLamp>("Later", &BigLamp::Later);
}

// A scene with a panel whose actions are `actions` (JSON), a lamp and a big lamp.
bool Compile(const std::string& actions, detail::ObjectTree& tree, ContentError& error) {
    // The order of the objects matters: tests take Panel as roots[0], Lamp as roots[1] and Big as
    // roots[2], and the expected errors contain "objects[0].components[0]". The actions are pasted
    // in as they are, so they must be valid JSON, or parse throws before any scene check runs.
    const std::string text = R"({"type": "Scene", "objects": [
        {"name": "Panel", "components": [{"type": "OpsTestPanel", "fields": {"onPress": )" +
                             actions + R"(}}]},
        {"name": "Lamp", "components": ["OpsTestLamp"]},
        {"name": "Big", "components": ["OpsTestBigLamp"]}]})";
    std::string name;
    // The JSON comes from the text above. The path serves to name the scene file at the start of
    // an error.
    return detail::CompileSceneFile(nlohmann::json::parse(text), "content/Scenes/Test.json", "Test", tree,
                                    name, error);
}

TEST(OperationsTest, BoundActionsAreCheckedWhenTheFileLoads) {
    Register();
    // A target may name a component, as "Lamp:OpsTestLamp", or just the object. With the component
    // given, an unknown operation is reported with that type's own list ("Switch"); without it,
    // the components of the object are searched and the list reads "OpsTestLamp.Switch". An empty
    // {} loads as an entry of the list but is refused as the argument of "Later", which needs
    // something to call. An argument in the wrong field is reported at that field: SetOn with
    // "number" fails at onPress[0].number, not at the absent flag.
    struct Case {
        const char* actions;
        // Looked up as a part of the error text, so a case may give the whole message or just the
        // end of the path. Nesting shows in that path: a SetLabel without text, two actions deep,
        // fails at onPress[0].action.action.text.
        const char* error;  // nullptr: loads
    } cases[] = {
        {R"([{"target": "Lamp:OpsTestLamp", "operation": "Switch"}])", nullptr},
        {R"([{"target": "Big", "operation": "Dim"}, {"target": "Big", "operation": "Switch"}])", nullptr},
        {R"([{}])", nullptr},
        {R"([{"target": "Lamp:OpsTestLamp", "operation": "Swtich"}])",
         R"(content/Scenes/Test.json: objects[0].components[0].fields.onPress[0].operation: OpsTestLamp has no operation "Swtich" (it has: Switch))"},
        {R"([{"target": "Lamp", "operation": "Dim"}])",
         R"(onPress[0].operation: no component of "Lamp" has an operation "Dim" (it has: OpsTestLamp.Switch))"},
        {R"([{"target": "Nowhere:OpsTestLamp", "operation": "Switch"}])", "onPress[0].target"},
        {R"([{"operation": "Switch"}])", "an action needs a target"},
        {R"([{"target": "Lamp:OpsTestLamp"}])", "an action needs an operation name"},
        // One argument, in the field of its kind.
        {R"([{"target": "Big", "operation": "SetBrightness", "number": 0.5},
             {"target": "Big", "operation": "SetSteps", "number": 3},
             {"target": "Big", "operation": "SetLabel", "text": "On air"},
             {"target": "Big", "operation": "SetOn", "flag": false},
             {"target": "Big", "operation": "AimAt", "object": "Lamp"}])",
         nullptr},
        {R"([{"target": "Big", "operation": "SetLabel"}])",
         R"(onPress[0].text: OpsTestBigLamp.SetLabel takes a text: give it in the field "text")"},
        {R"([{"target": "Big:OpsTestBigLamp", "operation": "SetOn", "number": 1}])",
         R"(onPress[0].number: OpsTestBigLamp.SetOn takes a flag (field "flag"), not a number)"},
        {R"([{"target": "Lamp", "operation": "Switch", "text": "now"}])",
         R"(onPress[0].text: OpsTestLamp.Switch takes no argument)"},
        {R"([{"target": "Big", "operation": "SetBrightness", "number": "bright"}])",
         R"(onPress[0].number: expected a number, got "bright")"},
        {R"([{"target": "Big", "operation": "AimAt", "object": "Nowhere"}])", "onPress[0].object"},
        // An action argument is a bound action of its own, checked in its turn, nested or not.
        {R"([{"target": "Big", "operation": "Later", "action": {"target": "Lamp", "operation": "Switch"}},
             {"target": "Big", "operation": "Later", "action": {"target": "Big", "operation": "Later",
                 "action": {"target": "Big", "operation": "SetLabel", "text": "late"}}}])",
         nullptr},
        {R"([{"target": "Big", "operation": "Later"}])",
         R"(onPress[0].action: OpsTestBigLamp.Later takes an action: give it in the field "action")"},
        {R"([{"target": "Big", "operation": "Later", "action": null}])",
         R"(onPress[0].action: OpsTestBigLamp.Later takes an action: give it in the field "action")"},
        {R"([{"target": "Big", "operation": "Later", "action": {}}])",
         R"(onPress[0].action: OpsTestBigLamp.Later takes an action: give it a "target" and an "operation")"},
        {R"([{"target": "Big", "operation": "Later", "number": 2}])",
         R"(onPress[0].number: OpsTestBigLamp.Later takes an action (field "action"), not a number)"},
        {R"([{"target": "Big", "operation": "SetOn", "action": {"target": "Lamp", "operation": "Switch"}}])",
         R"(onPress[0].action: OpsTestBigLamp.SetOn takes a flag (field "flag"), not an action)"},
        {R"([{"target": "Lamp", "operation": "Switch", "action": {"target": "Lamp", "operation": "Switch"}}])",
         R"(onPress[0].action: OpsTestLamp.Switch takes no argument)"},
        {R"([{"target": "Big", "operation": "Later", "action": {"target": "Lamp:OpsTestLamp", "operation": "Swtich"}}])",
         R"(fields.onPress[0].action.operation: OpsTestLamp has no operation "Swtich" (it has: Switch))"},
        {R"([{"target": "Big", "operation": "Later", "action": {"target": "Big", "operation": "Later",
                 "action": {"target": "Big", "operation": "SetLabel"}}}])",
         R"(onPress[0].action.action.text: OpsTestBigLamp.SetLabel takes a text: give it in the field "text")"},
        {R"([{"target": "Big", "operation": "Later", "action": {"target": "Nowhere", "operation": "Switch"}}])",
         "onPress[0].action.target"},
        {R"([{"target": "Big", "operation": "Later", "action": "Lamp"}])",
         R"(onPress[0].action: expected an object with fields of BoundAction, got "Lamp")"},
    };
    for (const Case& c : cases) {
        // A new tree and error for each case, so nothing from an earlier case can satisfy this
        // one.
        detail::ObjectTree tree;
        ContentError error;
        const bool ok = Compile(c.actions, tree, error);
        if (!c.error) {
            EXPECT_TRUE(ok) << c.actions << ": " << error.Text();
        } else {
            // Expectations, not assertions, so one failing case does not hide the ones after it.
            EXPECT_FALSE(ok) << c.actions;
            EXPECT_NE(error.Text().find(c.error), std::string::npos) << error.Text();
        }
    }
}

TEST(OperationsTest, BoundActionsRunTheirOperationAndNothingOnceTheTargetIsGone) {
    Register();
    detail::ObjectTree tree;
    ContentError error;
    // The first action names just the object, the second the component too. Dim belongs to BigLamp
    // and Switch to its base, so one pass over the list must raise each counter to 1.
    ASSERT_TRUE(Compile(
        R"([{"target": "Big", "operation": "Dim"}, {"target": "Big:OpsTestBigLamp", "operation": "Switch"}])",
        tree, error))
        << error.Text();
    Engine engine;
    const std::vector<GameObject*> roots = detail::BuildTree(engine, tree, nullptr, 0);
    // The indexes below rely on this, so the test stops here if the count is wrong.
    ASSERT_EQ(roots.size(), 3u);
    auto* panel = roots[0]->GetComponent<Panel>();
    auto* big = roots[2]->GetComponent<BigLamp>();
    for (const BoundAction& a : panel->onPress) a.Invoke();
    EXPECT_EQ(big->dimmed, 1);
    EXPECT_EQ(big->switched, 1) << "an operation of a registered base";
    // Invoking by name reports whether the operation exists. This call raises dimmed again, so the
    // counters are checked before it.
    EXPECT_TRUE(Operations::Invoke(*big, "Dim"));
    EXPECT_FALSE(Operations::Invoke(*big, "Explode"));
    // The last use of big comes before this. The panel is a root of its own and outlives it, still
    // holding actions aimed at the destroyed object.
    engine.DestroyImmediate(roots[2]);
    for (const BoundAction& a : panel->onPress) a.Invoke();  // the target is gone: nothing
    panel->single.Invoke();                                  // an empty action: nothing
}

TEST(OperationsTest, BoundActionsPassTheirArgument) {
    Register();
    detail::ObjectTree tree;
    ContentError error;
    // The value -2.6 tells rounding from truncation: the nearest whole number is -3, while cutting
    // off the fraction would give -2.
    ASSERT_TRUE(Compile(R"([{"target": "Big", "operation": "SetBrightness", "number": 0.25},
                            {"target": "Big", "operation": "SetSteps", "number": -2.6},
                            {"target": "Big", "operation": "SetLabel", "text": "On air"},
                            {"target": "Big", "operation": "SetOn", "flag": true},
                            {"target": "Big", "operation": "AimAt", "object": "Lamp"}])",
                        tree, error))
        << error.Text();
    Engine engine;
    const std::vector<GameObject*> roots = detail::BuildTree(engine, tree, nullptr, 0);
    ASSERT_EQ(roots.size(), 3u);
    for (const BoundAction& a : roots[0]->GetComponent<Panel>()->onPress) a.Invoke();
    const auto* lamp = roots[2]->GetComponent<BigLamp>();
    EXPECT_FLOAT_EQ(lamp->brightness, 0.25f);
    EXPECT_EQ(lamp->steps, -3) << "a whole-number operation takes the nearest whole number";
    EXPECT_EQ(lamp->label, "On air");
    EXPECT_TRUE(lamp->on);
    // The name "Lamp" must lead to the very object built from this tree, so the pointers are
    // compared.
    EXPECT_EQ(lamp->aimedAt.Get(), roots[1]);
}

// An action argument reaches the operation as a callable that runs the bound action when it is
// called, as often as it is called, and nothing once that action's target is gone.
TEST(OperationsTest, AnActionArgumentRunsWhenTheOperationCallsIt) {
    Register();
    detail::ObjectTree tree;
    ContentError error;
    // The second action nests three deep: the press stores a "Later", calling that stores a
    // "SetLabel", and calling that sets the text. The list therefore grows from 2 entries to 3
    // before the label changes.
    ASSERT_TRUE(Compile(
        R"([{"target": "Big", "operation": "Later", "action": {"target": "Lamp", "operation": "Switch"}},
                            {"target": "Big", "operation": "Later", "action": {"target": "Big", "operation": "Later",
                                "action": {"target": "Big", "operation": "SetLabel", "text": "late"}}}])",
        tree, error))
        << error.Text();
    Engine engine;
    const std::vector<GameObject*> roots = detail::BuildTree(engine, tree, nullptr, 0);
    ASSERT_EQ(roots.size(), 3u);
    const auto* lamp = roots[1]->GetComponent<Lamp>();
    auto* big = roots[2]->GetComponent<BigLamp>();
    for (const BoundAction& a : roots[0]->GetComponent<Panel>()->onPress) a.Invoke();
    ASSERT_EQ(big->later.size(), 2u);
    EXPECT_EQ(lamp->switched, 0) << "kept, not run, by the operation";
    // Called twice to show that a kept action is not used up: switched goes from 0 to 2.
    big->later[0]();
    big->later[0]();
    EXPECT_EQ(lamp->switched, 2);
    big->later[1]();  // queues the innermost action
    ASSERT_EQ(big->later.size(), 3u);
    EXPECT_EQ(big->label, "");
    big->later[2]();
    EXPECT_EQ(big->label, "late");
    // A copy of the callable must also notice that the lamp is gone, since it is called after the
    // destruction.
    const std::function<void()> switchLamp = big->later[0];
    engine.DestroyImmediate(roots[1]);
    switchLamp();  // its target is gone: nothing
}

}  // namespace
}  // namespace tb
