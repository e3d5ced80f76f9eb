#pragma once
// Whether a level's layout can be played, judged on the level as it stands in the running game
// (the Main scene loaded, the level placed, the camera at its play view). Every toy must
//   - stand on the table: its feet (the toy's origin) at the height of the table's top;
//   - lie inside the table's edges (its tap area, seen from above);
//   - keep clear of the other toys' tap areas and of the slots' bases;
//   - lie inside the play view at the reference screen (LAYOUT_SCREEN_WIDTH x _HEIGHT, portrait);
//   - show some of its tap area to a tap: a ray from the camera through at least one point of it
//     meets its own tap collider first (with the tap service's layers and trigger rule).
// The table is the first active object named "Table" (TABLE_OBJECT) under the level, else in the
// scene; its extent comes from its mesh, so a table sized per level is judged as it stands.
// `toybelt level check` and the edit mode call CheckLayout; problems name the toy and the reason.
#include <string>
#include <vector>

namespace tb {
class Camera;
class Engine;
class GameObject;
}  // namespace tb

namespace Toybelt {

constexpr int LAYOUT_SCREEN_WIDTH = 390;
constexpr int LAYOUT_SCREEN_HEIGHT = 844;
constexpr const char* TABLE_OBJECT = "Table";

struct LayoutProblem {
    std::string toy;     // the toy's name; empty for a problem of the level as a whole
    std::string reason;  // what is wrong, in the designer's terms

    std::string Text() const { return toy.empty() ? reason : toy + ": " + reason; }
};

// Checks the toys under `level` against the table found in `engine` and the play view of `camera`
// (its pose and lens; the aspect is the reference screen's, whatever the window's). Problems come
// toy by toy in hierarchy order; none when the layout is sound.
std::vector<LayoutProblem> CheckLayout(tb::Engine& engine, const tb::GameObject& level, tb::Camera& camera);

}  // namespace Toybelt
