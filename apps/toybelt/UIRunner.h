#pragma once
// The runner's side of the screen UI: clicks on named UI elements through the engine's one tap path
// (as a finger would, at the centre of the element's rect), the panel a run opens on, the counts of
// levels won and failed, and the UI part of the final state line.
#include <ostream>
#include <string>

#include "platform/math/Math.h"
#include "platform/scene/EngineApi.h"
#include "platform/ui/RectTransform.h"

namespace Toybelt {

class InputFeed;

// The screen point (pixels from the bottom-left corner) at the centre of the element's rect.
tb::Vec2 ScreenCenterOf(const tb::RectTransform& rect);
// Taps (through `feed`) at the centre of the active UI element named `name`; false (and `why` says
// why) when there is none.
bool QueueClickOn(tb::Engine& engine, InputFeed& feed, const std::string& name, std::string& why);
// Taps (through `feed`) at the centre of `rect`.
void QueueClickOn(InputFeed& feed, const tb::RectTransform& rect);

// Headless runs that do not start like the player's game skip the start panel: the in-game panel is
// shown at once, so scripted taps on toys address the level. False while there is no canvas
// controller yet (the UI scene is still loading).
bool OpenOnGamePanel(tb::Engine& engine);

// Counts the level outcomes announced while it lives.
class OutcomeCounter {
public:
    OutcomeCounter();
    ~OutcomeCounter();
    OutcomeCounter(const OutcomeCounter&) = delete;
    OutcomeCounter& operator=(const OutcomeCounter&) = delete;

    int won = 0;
    int failed = 0;
};

// ,"panel":...,"gold":...,"levelText":... for the state line, then ,"levelsWon":...,"levelsFailed":...
// when there is a counter.
void DescribeUIState(tb::Engine& engine, const OutcomeCounter* outcomes, std::ostream& s);

}  // namespace Toybelt
