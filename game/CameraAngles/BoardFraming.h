#pragma once
// Framing the board on any screen. When a level appears (and whenever the screen changes shape),
// BoardFraming measures the board (the world bounds of everything the level template draws: toys,
// slots, belt and boxes) and moves each listed virtual camera, keeping its angle and the camera's
// field of view, so that the board fills the free band of the screen: below the top bar
// (`topReserve`), above the bottom margin and between the side margins, all in canvas units of the
// screen UI. A view's `fill` shrinks the board inside that band (1: it touches the tighter pair of
// edges), so the overview and the win view stand back a little. BoardTable, on the table, is first
// sized to the board with a margin, so no toy stands past its edge; what lies beyond the largest
// table is left out of the framing too (the level check reports it).
#include <optional>
#include <vector>

#include "platform/camerarig/CameraRig.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Ref.h"
#include "template/Core/BaseMono.h"

namespace Toybelt {

struct FramedView {
    tb::Ref<tb::VirtualCamera> cam;
    float fill = 1;            // share of the free band the board takes, 0..1
    float maxPitch = 0;        // > the view's own pitch: on a screen taller than the board it tilts down
                               // as far as this (degrees) so that the board fills the height too
    float landscapePitch = 0;  // > the view's own pitch: on a screen wider than tall it looks down at
                               // least this steeply (degrees), so a back row shows over the row in front
};

// The free band of the screen, in viewport units (0..1 from the bottom-left corner).
struct ScreenBand {
    float left = 0, right = 1, bottom = 0, top = 1;
};

// Where a camera turned by `rotation`, with vertical field of view `fovDeg` on a screen of
// `aspect` (width / height), stands so that every corner of `board` falls inside `band` and the
// board is as large as it can be: it touches the band's edges on the tighter axis and is centred
// on the other. Closed form: with the angle fixed, each edge is one linear bound on the position.
tb::Vec3 FitCameraPosition(const tb::Bounds& board, tb::Quat rotation, float fovDeg, float aspect,
                           const ScreenBand& band);

// Where the corners of `board` fall on the screen (viewport units) for a camera at `position`.
ScreenBand ProjectedBand(const tb::Bounds& board, tb::Vec3 position, tb::Quat rotation, float fovDeg,
                         float aspect);

// The world bounds of what `root` and its active children draw (meshes, lines, world texts);
// nothing when they draw nothing.
std::optional<tb::Bounds> DrawnBounds(const tb::GameObject& root);

class BoardTable;

class BoardFraming : public Template::BaseMono {
public:
    std::vector<FramedView> views;
    float topReserve = 130;           // canvas units kept free at the top (the top bar and notch)
    float topReserveLandscape = 130;  // the same on a screen wider than tall (the HUD at the sides)
    float bottomReserve = 30;         // canvas units kept free at the bottom
    float sideReserve = 16;           // canvas units kept free at each side
    float referenceScale = 0;         // canvas units to pixels when no screen UI is loaded; 0: height / 1280

    // Measures the current level's board again and frames it (the runner and tests call it after
    // changing the screen size; a level start and a change of screen shape do it on their own).
    void Refit();
    const std::optional<tb::Bounds>& Board() const { return _board; }
    ScreenBand Band() const;

protected:
    void Update() override;

private:
    void Frame();
    tb::ObjectRef _level;
    tb::Ref<BoardTable> _table;       // the table found at the last fit (a find walks every object)
    std::vector<tb::Quat> _authored;  // each view's own rotation, read at the first framing
    std::optional<tb::Bounds> _board;
    int _screenW = 0, _screenH = 0;
};

// The view's pose for `board` in `band`: its own angle, or down to `maxPitch` on a screen that
// leaves room above and below the board.
struct ViewPose {
    tb::Vec3 position;
    tb::Quat rotation;
};
ViewPose FitView(const tb::Bounds& board, tb::Quat authored, float maxPitch, float fovDeg, float aspect,
                 const ScreenBand& band);

// On the table the level stands on: sized and placed to the board with `margin` world units around
// it, never beyond `maxSize` (x by z); a board larger than that is reported once per level.
class BoardTable : public Template::BaseMono {
public:
    float margin = 0.9f;
    tb::Vec2 minSize{6, 8};
    tb::Vec2 maxSize{14, 17};
    // Sizes the table for `board` and returns the part of the board that lies on it (all of it,
    // unless the board needs more than the largest table).
    tb::Bounds FitTo(const tb::Bounds& board, const std::string& levelName);
};

}  // namespace Toybelt
