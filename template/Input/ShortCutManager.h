#pragma once
// ShortCutManager: keys bound to actions set in content. Each frame while the game plays (not in
// the edit mode), for every entry of `keycodes` in list order whose key went down this frame, it
// runs the entry's bound actions (tb::BoundAction, in order). Keys are read from the engine's
// input service, so the window, the runner's --key flag and tests all drive it alike.
//   { "type": "ShortCutManager", "fields": { "keycodes": [
//       { "keyCode": "R", "onPressed": [ { "target": "Managers/LevelManager", "operation":
//       "ReLoadCurrentLevel" } ] } ] } }
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/reflect/Operations.h"
#include "template/Core/BaseMono.h"

namespace Template {

struct ShortCutData {
    tb::KeyCode keyCode = tb::KeyCode::None;
    std::vector<tb::BoundAction> onPressed;  // run in order when keyCode goes down
};

class ShortCutManager : public BaseMono {
public:
    std::vector<ShortCutData> keycodes;

protected:
    void Update() override;

private:
    size_t _shortCutData = 0;  // index of the entry examined last
};

}  // namespace Template
