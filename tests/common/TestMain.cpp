// The main of every test program. Around each test the process-wide state goes back to how a fresh
// process has it, so a test passes alone, in the program's order and shuffled: the content root (and
// with it the asset cache), the screen size, the random stream, the log sink and level, the event
// tracer and every event channel of the layers the program links. A test that leaves an engine alive
// fails, since the next one would find it current.
#include <gtest/gtest.h>

#include "platform/assets/Resources.h"
#include "platform/camera/Screen.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/EngineApi.h"
#include "platform/scene/Trace.h"
#if TOYBELT_TESTS_LAYER >= 1
#include "template/Events/Events.h"
#endif
#if TOYBELT_TESTS_LAYER >= 2
#include "game/ToyModule/ToyEvents.h"
#endif

namespace {

void ResetGlobalState() {
    tb::Resources::SetRoot({});
    tb::Screen::ResetSize();
    tb::Random::InitState(1);
    tb::SetLogSink({});
    tb::SetLogLevel(tb::LogLevel::Message);
    tb::SetTracer({});
#if TOYBELT_TESTS_LAYER >= 1
    Template::ClearTemplateChannels();
#endif
#if TOYBELT_TESTS_LAYER >= 2
    Toybelt::ClearToyChannels();
#endif
}

class GlobalStateReset : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { ResetGlobalState(); }
    void OnTestEnd(const testing::TestInfo& test) override {
        if (tb::Engine::Current() != nullptr) {
            ADD_FAILURE() << test.test_suite_name() << "." << test.name()
                          << " left an engine alive; the next test would find it current";
        }
        ResetGlobalState();
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new GlobalStateReset);
    return RUN_ALL_TESTS();
}
