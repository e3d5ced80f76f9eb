#pragma once
// PartBoxIcons: each part box's lid shows the part it will give. Every frame the boxes on the belt
// are walked front first against the slotted toys as they stand, by the conveyor's own rule: a box
// goes to the earliest-arrived slotted toy of its colour that still lacks a part, and gives that
// toy's next missing part. The walk books on a copy, so the toys are not changed; a box whose colour
// has no receiver yet shows the generic "part inside" mark. Nothing is allocated once the lists have
// grown to the level's size; a mesh is assigned only when a box's icon changes, and the shipped icon
// names are short enough to be held in place by the mesh's string, so a change allocates nothing.
#include <optional>
#include <string>
#include <vector>

#include "game/PartBoxModule/BoxTrail.h"
#include "game/ToyModule/ToyParts/ToyPartType.h"
#include "platform/scene/Ref.h"
#include "template/ColorModule/ColorType.h"
#include "template/Core/BaseMono.h"

namespace Toybelt {

class ConnectionComponent;

class PartBoxIcons : public Template::BaseMono {
public:
    tb::Ref<BoxTrail> boxTrail;
    std::string genericIcon = "lid_icon";  // a box with no receiver yet
    std::string headIcon = "lid_head";
    std::string leftArmIcon = "lid_arm_left";
    std::string rightArmIcon = "lid_arm_right";
    std::string leftLegIcon = "lid_leg_left";
    std::string rightLegIcon = "lid_leg_right";

    // The part the box at `index` (0: the front) will give as the belt and slots stand now; nothing
    // for a box with no receiver yet. As of the last refresh.
    std::optional<ToyPartType> PartOf(size_t index) const {
        return index < _parts.size() ? _parts[index] : std::nullopt;
    }
    // The mesh shown for a box that gives `part` (nothing: the generic mark).
    const std::string& IconFor(std::optional<ToyPartType> part) const;
    // Walks the belt and sets every lid's icon.
    void Refresh();

protected:
    // Makes room for a busy level's belt and slots at once, while the level is being built.
    void Awake() override;
    void LateUpdate() override { Refresh(); }

private:
    struct Receiver {
        const ConnectionComponent* connection = nullptr;
        Template::ColorType color{};
    };
    std::vector<Receiver> _receivers;                // slotted toys, in arrival order
    std::vector<std::vector<ToyPartType>> _booked;   // parts the walk has booked on each receiver
    std::vector<std::optional<ToyPartType>> _parts;  // what each box gives, front first
    bool _warnedNoLid = false;
};

}  // namespace Toybelt
