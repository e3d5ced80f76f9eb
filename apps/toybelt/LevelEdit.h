#pragma once
// `toybelt play --edit FILE`: a level file opened for its designer. The level is built as the game
// builds it and held still (the time scale drops to 0 once the camera has settled); each toy gets a ToyEdit
// and the level a MissingPartCounter, so the counts shown are the editor tools' own.
//
// The session reads the engine's input service each frame, so the window, the runner's input feed
// and tests drive it alike (taps never reach the game while editing):
//   left mouse button   select the toy under the pointer (nothing there: no selection); held
//                       down, drag it over the table in quarter-unit steps
//   Tab                 select the next toy
//   1 2 3 4 5           add or remove the selected toy's head, left arm, right arm, left leg, right leg
//   C                   the selected toy's next colour (those with a Templates/Toys/Toy_<Colour>)
//   arrow keys          move the selected toy a quarter unit (x left/right, z up/down)
//   S                   save: only the changed toys' entries of the file are written again; while
//                       the layout has a problem the first S only names it, a second one saves
//   Esc                 leave; with changes not saved the first Esc only warns
// StatusText() is what the window shows over the level: the file, the selected toy, the parts the
// toys lack and the conveyor brings, colour by colour, and the layout's first problem (a toy off
// the table or in the air, inside another toy or a slot, outside the play view, or covered from
// every tap: game/LevelEdit/LayoutCheck.h), checked again every frame.
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "LevelFileText.h"
#include "LevelPlay.h"
#include "game/LevelEdit/LayoutCheck.h"
#include "game/ToyModule/ToyParts/ToyPart.h"
#include "platform/scene/Ref.h"
#include "template/ColorModule/ColorType.h"

namespace tb {
class Text;
}

namespace Toybelt {

class ToyEdit;
class MissingPartCounter;

class LevelEditSession {
public:
    static constexpr float MOVE_STEP = 0.25f;

    LevelEditSession(std::ostream& out, std::ostream& err) : _out(out), _err(err) {}
    ~LevelEditSession();

    // Opens the level file (its content folder: the nearest above it, else `defaultContent`). False
    // with one line naming the file and the field when the file cannot be edited.
    bool Open(const std::string& file, const std::string& defaultContent, int fps, std::string& error);
    tb::Engine& Engine() { return _play.Engine(); }

    // Steps one frame and handles the frame's input.
    void Frame();

    // Writes the changed toys back to the file; false (the file unchanged) with one line on `err`.
    bool Save();
    // Esc: true when the session may end (no changes left unsaved, or a second Esc).
    bool RequestQuit();

    // --- What the designer sees (and tests read) ------------------------------------------------
    size_t ToyCount() const { return _toys.size(); }
    int Selected() const { return _selected; }  // -1: none
    // Toy i as the file would say it now.
    ToyRecord Current(size_t i) const;
    bool Modified() const;
    std::map<Template::ColorType, int> Lacking() const;
    const std::map<Template::ColorType, int>& Brought() const { return _brought; }
    std::string StatusText() const;
    // The layout's problems as the level stands now (none: it can be played).
    const std::vector<LayoutProblem>& Layout() const { return _layout; }
    const LevelFileText& File() const { return _file; }

    // The actions behind the keys.
    void Select(int index);
    void SelectAt(tb::Vec2 screenPoint);
    void TogglePart(int partType);
    void NextColor();
    void Move(float dx, float dz);
    // Dragging the selected toy: it follows the pointer over the horizontal plane through the toy,
    // moved from where the drag began in whole quarter-unit steps.
    void BeginDrag(tb::Vec2 screenPoint);
    void DragTo(tb::Vec2 screenPoint);
    void EndDrag() { _drag.active = false; }

private:
    struct EditedToy {
        tb::Ref<ToyEdit> edit;
        ToyRecord opened;      // as the file said when opened (or last saved)
        tb::Vec3 openedLocal;  // the toy's local position then
        Template::ColorType openedColor = Template::ColorType::Red;
    };
    struct Drag {
        bool active = false;
        float planeY = 0;         // world height of the plane the pointer moves over
        tb::Vec3 grab{0, 0, 0};   // where the pointer met that plane when the drag began
        tb::Vec3 start{0, 0, 0};  // the toy's local position then
    };
    // Where the pointer's ray meets the plane y = planeY; false when it runs parallel or away.
    static bool PointerOnPlane(tb::Vec2 screenPoint, float planeY, tb::Vec3& out);
    void HandleInput();
    void CheckLayoutNow();
    void ShowStatus();
    void Say(const std::string& line);

    std::ostream& _out;
    std::ostream& _err;
    PlaySession _play;
    LevelFileText _file;
    std::vector<EditedToy> _toys;
    std::vector<Template::ColorType> _colors;  // those with a toy template
    std::unique_ptr<ToyPartStorage> _storage;
    tb::Ref<MissingPartCounter> _counter;
    tb::Ref<tb::Text> _statusText;
    tb::ObjectRef _marker;
    std::map<Template::ColorType, int> _brought;
    std::string _display;  // the file as messages name it
    std::string _note;     // the last action's note, shown under the status
    int _selected = -1;
    bool _quitWarned = false;
    bool _saveWarned = false;  // a save was refused for the layout; the next S saves anyway
    std::vector<LayoutProblem> _layout;
    Drag _drag;
};

}  // namespace Toybelt
