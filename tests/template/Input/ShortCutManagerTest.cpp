/*
 * Binds keys to named operations on probe components, sends key events and checks which operations
 * ran and in what order. The probes write to one log owned by the fixture, so calls on different
 * objects can be compared as a single sequence. Operations are found by the names registered in
 * SetUp, which therefore must come before the shortcut entries are used.
 */
#include "template/Input/ShortCutManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/EngineApi.h"
#include "template/EditorComponents/LockRotationAxis.h"

namespace Template {
namespace {

// Records which of its operations ran, in order, into a shared log.
struct ShortCutProbe : tb::Component {
    // Not owned. The fixture sets it right after creating the probe, and the operations use it
    // without a null check.
    std::vector<std::string>* log = nullptr;
    void Ping() { log->push_back(GetName() + ".Ping"); }
    void Pong() { log->push_back(GetName() + ".Pong"); }
};

struct ShortCutManagerTest : testing::Test {
    tb::Engine engine;
    tb::InputService& input = engine.Service<tb::InputService>();
    std::vector<std::string> log;
    ShortCutManager* shortcuts = nullptr;
    ShortCutProbe* a = nullptr;
    ShortCutProbe* b = nullptr;

    void SetUp() override {
        // The registries are process-wide while SetUp runs for each test; a static initialiser
        // registers the type and its operations once.
        static const bool registered = [] {
            tb::TypeRegistry::Instance().Component<ShortCutProbe>("ShortCutProbe");
            tb::Operations::Add<ShortCutProbe>("Ping", &ShortCutProbe::Ping);
            tb::Operations::Add<ShortCutProbe>("Pong", &ShortCutProbe::Pong);
            return true;
        }();
        (void)registered;
        a = engine.CreateObject("A")->AddComponent<ShortCutProbe>();
        b = engine.CreateObject("B")->AddComponent<ShortCutProbe>();
        a->log = b->log = &log;
        shortcuts = engine.CreateObject("ShortCuts")->AddComponent<ShortCutManager>();
        shortcuts->keycodes = {
            {tb::KeyCode::R, {{a, "Ping"}, {b, "Pong"}}},
            {tb::KeyCode::N, {{b, "Ping"}}},
            {tb::KeyCode::R, {{a, "Pong"}}},  // a second entry for the same key runs after the first
        };
    }
    // The edit mode flag is static, so it is put back even if a test stops halfway.
    void TearDown() override { LockRotationAxis::SetEditing(false); }
    void Step() { engine.Step(1.0f / 60); }
};

TEST_F(ShortCutManagerTest, EntriesWhoseKeyWentDownRunInListOrderOncePerPress) {
    input.KeyDown(tb::KeyCode::N);
    input.KeyDown(tb::KeyCode::R);
    Step();
    // N was pressed first, but the list decides: the first R entry runs both its operations, then
    // N, then the second R entry.
    EXPECT_EQ(log, (std::vector<std::string>{"A.Ping", "B.Pong", "B.Ping", "A.Pong"}));
    log.clear();
    Step();  // both keys still held: nothing more
    EXPECT_TRUE(log.empty());
    input.KeyUp(tb::KeyCode::N);
    input.KeyUp(tb::KeyCode::R);
    // Released and pressed again before one step, N counts as a new press; R was only released and
    // runs nothing.
    input.KeyDown(tb::KeyCode::N);  // pressed again
    input.KeyDown(tb::KeyCode::Q);  // bound to nothing
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"B.Ping"}));
}

TEST_F(ShortCutManagerTest, NothingRunsInTheEditModeOrOnAGoneTarget) {
    LockRotationAxis::SetEditing(true);
    input.KeyDown(tb::KeyCode::R);
    // Released while still in edit mode, so no held key is carried over when the mode ends.
    input.KeyUp(tb::KeyCode::R);
    Step();
    EXPECT_TRUE(log.empty()) << "keys belong to the editor while a level is edited";

    LockRotationAxis::SetEditing(false);
    engine.Destroy(&a->GetGameObject());
    // Lets the destruction finish before the next press. Both R entries then skip the operations
    // aimed at A, while B.Pong from the first entry still runs.
    Step();
    input.KeyDown(tb::KeyCode::R);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"B.Pong"}));
}

}  // namespace
}  // namespace Template
