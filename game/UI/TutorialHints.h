#pragma once
// TutorialHints: shows the hints of the scene's TutorialManager as the player meets what they
// explain, each once (a hint shown is marked and kept in the save file, so it never comes again):
//   hint 0  at a level start, once the in-game panel is up: a hand points at the first toy that
//           can be tapped, with the text; it goes when that toy has been sent to a slot
//   hint 1  when the first part box has delivered its part (what the conveyor does)
//   hint 2  at the first tap on a toy whose way out is blocked
//   hint 3  when every slot is filled for the first time
// A hint appears `initialDelay` seconds after its moment and stays `stayTime` seconds, unless the
// player does what it asks first; a hint with no text is passed over. One hint shows at a time: a
// later one replaces it. The hand follows its toy on screen while the camera moves. The words are
// broken into lines that fit the bubble's width (a narrow bubble at the side of a landscape screen
// holds them in two or three lines).
#include <string>

#include "platform/scene/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "template/Core/BaseMono.h"

namespace Template {
class TutorialManager;
class TutorialUnit;
}  // namespace Template

namespace Toybelt {

class Toy;
class ToySlot;
class ToyPart;

class TutorialHints : public Template::BaseMono {
public:
    // Positions of the hints in the manager's list.
    static constexpr int TAP_A_TOY = 0;
    static constexpr int WATCH_THE_BELT = 1;
    static constexpr int BLOCKED_TOY = 2;
    static constexpr int FULL_SLOTS = 3;

    tb::Ref<tb::Canvas> canvas;         // the hints' canvas
    tb::Ref<tb::RectTransform> hand;    // the pointing hand; its pivot is the fingertip
    tb::Ref<tb::RectTransform> bubble;  // the text's backing
    tb::Ref<tb::Text> text;             // the hint's words

    // The hint on screen (-1: none).
    int Showing() const { return _showing; }
    // The toy the hand points at; nullptr when the hint has no hand.
    Toy* Target() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void HandleLevelStarted();
    void HandleLevelDecided();
    void HandleToyTransferDone(Toy* toy, ToySlot* slot);
    void HandlePartTransferDone(ToyPart* part, Toy* toy);
    void HandleToyInputBlocked(Toy* toy);
    // The unit at `index` when it is there, not shown yet and not waiting; nullptr otherwise.
    Template::TutorialUnit* Pending(int index);
    // Shows the hint `index` after its delay, the hand at `target` (none: text only).
    void Schedule(int index, Toy* target);
    void Show(int index, const tb::Ref<Toy>& target);
    void Hide();
    void PlaceHand();
    // Puts the hint's words in the label, in lines that fit the bubble as it is now; nothing when
    // they were fitted to this width already.
    void FitWords();
    Toy* FirstFreeToy();
    bool OnGamePanel() const;

    int _showing = -1;
    int _waiting = -1;
    int _serial = 0;  // tells a hint's scheduled steps from a later hint's
    tb::Ref<Toy> _target;
    std::string _words;         // the hint's words as written
    float _fittedWidth = -1;    // the bubble width the label's lines were made for; -1: none yet
    bool _tapHintDue = false;   // the first hint is to come in this level
    double _playingSince = -1;  // game time the in-game panel has been up since; -1: it is not
};

}  // namespace Toybelt
