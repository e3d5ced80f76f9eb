#pragma once
// The runner's bot: plays by itself, tapping through the engine's tap path as a finger would. On the
// start, success and fail panels it presses the panel's button (play, Next, Retry) once the panel
// has been in view for PANEL_WAIT seconds, so it plays on level after level. In a level it keeps
// slots free: a toy is tapped only when one of the next boxes on the conveyor has no slotted toy of
// its colour to serve, and never while its way out is blocked.
#include <utility>
#include <vector>

#include "platform/scene/EngineApi.h"
#include "platform/scene/Ref.h"
#include "template/ColorModule/ColorType.h"

namespace tb {
class Collider;
}
namespace Template {
class BaseClickButton;
class GameStateManager;
}  // namespace Template

namespace Toybelt {

class BoxTrail;
class Toy;
class ToySlotHandler;
class InputFeed;

class Bot {
public:
    // Decides, before a frame, whether to tap (through `feed`); at most one tap every
    // MIN_TAP_INTERVAL seconds.
    void BeforeFrame(tb::Engine& engine, InputFeed& feed);
    int TapCount() const { return _taps; }

    static constexpr double MIN_TAP_INTERVAL = 0.25;  // game seconds between two taps
    static constexpr int LOOKAHEAD = 3;               // conveyor boxes looked at, front first
    static constexpr double PANEL_WAIT = 0.4;         // game seconds a panel is in view before its button
    static constexpr double STUCK_WAIT = 3.0;         // game seconds before the last slot is given up

private:
    // Presses the button of a panel other than the in-game one; false while the in-game panel shows.
    bool HandlePanel(tb::Engine& engine, InputFeed& feed, double now);
    // What the bot looks at, found once and again only when it is gone or on its way out (a level
    // replaced), never by searching the scene every frame.
    void Refresh(tb::Engine& engine);

    double _nextTapTime = 0;
    int _seenPanel = -1;     // the panel shown at the last look (-1: none yet)
    double _panelSince = 0;  // when it appeared
    int _taps = 0;
    double _stuckSince = -1;  // when the bot began waiting with one slot left (-1: not waiting)
    tb::Ref<Template::GameStateManager> _state;
    tb::Ref<ToySlotHandler> _slots;
    tb::Ref<BoxTrail> _trail;
    std::vector<tb::Ref<Toy>> _toys;  // the toys of the level of _slots
    tb::Id _toysOf;                   // the slot handler _toys were gathered for
    std::vector<Toy*> _found;         // kept room of the gathering

    // What a decision knows of one toy still in play.
    struct ToyView {
        Toy* toy = nullptr;
        Template::ColorType color = Template::ColorType::Red;
        int missing = 0;  // parts not yet booked
        bool slotted = false;
    };
    // Scratch of one decision, kept so that a decision allocates nothing once these have grown.
    std::vector<ToyView> _views;
    std::vector<std::pair<Template::ColorType, int>> _demand;  // parts slotted toys still wait for
    std::vector<Template::ColorType> _upcoming;                // conveyor colours, front first
    std::vector<tb::Collider*> _colliders;                     // a tapped toy's colliders
    std::vector<Template::BaseClickButton*> _buttons;          // buttons of a shown panel
};

}  // namespace Toybelt
