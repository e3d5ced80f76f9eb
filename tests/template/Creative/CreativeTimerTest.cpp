// The ad creative countdown on a real timer: every shown number and the moment it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/EngineApi.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "template/Creative/CreativeCues.h"
#include "template/TimerModule/Timer.h"
#include "template/TimerModule/TimerManager.h"

namespace Template {
namespace {

// A countdown of N seconds shows N, N-1, ..., 1, 0, one number a second, and hides itself and runs
// its action in the frame it shows 0, at the N-th second: for every N up to a minute, at the
// frame rates a video and a phone run at.
TEST(CreativeTimerTest, ACountdownOfNShowsEveryNumberDownToZeroAtItsSecond) {
    for (int fps : {60, 30, 50, 144}) {
        for (int n = 1; n <= 60; ++n) {
            tb::Engine engine;
            engine.CreateObject("timers")->AddComponent<TimerManager>();
            tb::GameObject* o = engine.CreateObject("Countdown");
            auto* countdown = o->AddComponent<CreativeTimer>();
            countdown->timer = o->AddComponent<Timer>();
            countdown->txtTimer = o->AddComponent<tb::Text>();
            countdown->canvasGroup = o->AddComponent<tb::CanvasGroup>();
            countdown->duration = n;
            const float dt = 1.0f / static_cast<float>(fps);
            engine.Step(dt);  // its first frame: Init
            countdown->Show();
            countdown->StartTimer();

            std::vector<std::string> shown{countdown->txtTimer->text};
            std::vector<int64_t> changedAt{0};
            int64_t doneAt = -1;
            for (int64_t frame = 1; frame <= int64_t{fps} * (n + 2) && doneAt < 0; ++frame) {
                engine.Step(dt);
                if (countdown->txtTimer->text != shown.back()) {
                    shown.push_back(countdown->txtTimer->text);
                    changedAt.push_back(frame);
                }
                if (countdown->canvasGroup->alpha == 0) doneAt = frame;
            }
            std::vector<std::string> expected;
            for (int s = n; s >= 0; --s) expected.push_back(std::to_string(s));
            ASSERT_EQ(shown, expected) << n << " s at " << fps << " fps";
            for (size_t k = 1; k < changedAt.size(); ++k)
                EXPECT_NEAR(static_cast<double>(changedAt[k]), static_cast<double>(k) * fps, 1)
                    << "second " << k << " of " << n << " at " << fps << " fps";
            EXPECT_EQ(doneAt, changedAt.back()) << n << " s at " << fps << " fps: ends as it shows 0";
        }
    }
}

}  // namespace
}  // namespace Template
