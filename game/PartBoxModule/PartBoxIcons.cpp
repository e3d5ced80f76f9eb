/*
 * Works out which part each box on the belt will give and shows it on the lid. Refresh first lists
 * the slotted toys that have a connection and a colour, then walks the belt from the front, noting
 * promised parts in _booked. The results land in _parts, which PartOf reads, and IconFor turns
 * each into a mesh name.
 */
#include "game/PartBoxModule/PartBoxIcons.h"

#include "game/ComponentAccess/ComponentFinder.h"
#include "game/ObjectConnectionModule/ConnectionComponent.h"
#include "game/ToyModule/Toy.h"
#include "game/ToySlots/ToySlotHandler.h"
#include "platform/core/Log.h"
#include "platform/render/Render.h"

namespace Toybelt {

const std::string& PartBoxIcons::IconFor(std::optional<ToyPartType> part) const {
    const std::string* icon = &genericIcon;
    if (part) switch (*part) {
            case ToyPartType::Head:
                icon = &headIcon;
                break;
            case ToyPartType::LeftArm:
                icon = &leftArmIcon;
                break;
            case ToyPartType::RightArm:
                icon = &rightArmIcon;
                break;
            case ToyPartType::LeftLeg:
                icon = &leftLegIcon;
                break;
            case ToyPartType::RightLeg:
                icon = &rightLegIcon;
                break;
        }
    // A part whose own icon name is left empty falls back to the generic mark.
    return icon->empty() ? genericIcon : *icon;
}

void PartBoxIcons::Awake() {
    constexpr size_t SLOTS = 8, BOXES = 16;
    _receivers.reserve(SLOTS);
    _parts.reserve(BOXES);
    // Resized rather than reserved, because the inner lists must exist before they can be given
    // room of their own.
    _booked.resize(SLOTS);
    for (std::vector<ToyPartType>& booked : _booked) booked.reserve(TOY_PART_TYPE_COUNT);
}

void PartBoxIcons::Refresh() {
    const BoxTrail* trail = boxTrail.Get();
    if (!trail) return;
    _receivers.clear();
    ComponentFinder* finder = ComponentFinder::instance();
    if (const ToySlotHandler* slots = finder ? finder->ToySlotHandler() : nullptr)
        for (const tb::Ref<Toy>& entry : slots->toysPlaced) {
            const Toy* toy = entry.Get();
            const ConnectionComponent* connection = toy ? toy->connectionComponent.Get() : nullptr;
            const Template::ColorComponent* color = toy ? toy->colorComponent.Get() : nullptr;
            if (connection && color) _receivers.push_back({connection, color->currentColor});
        }
    // The list only grows; shrinking it would throw away the inner lists' storage. Entries beyond
    // the current receivers are cleared and not read.
    if (_booked.size() < _receivers.size()) _booked.resize(_receivers.size());
    for (std::vector<ToyPartType>& booked : _booked) booked.clear();

    _parts.clear();
    for (const tb::Ref<Template::BaseMono>& object : trail->_objects) {
        auto* box = dynamic_cast<PartBox*>(object.Get());
        const Template::ColorComponent* color = box ? box->colorComponent.Get() : nullptr;
        std::optional<ToyPartType> part;
        for (size_t i = 0; color && i < _receivers.size(); ++i) {
            const Receiver& r = _receivers[i];
            if (r.color != color->currentColor) continue;
            // A toy is full once attached and promised parts fill its points. With 5 points and 4
            // parts connected, the first matching box passes (4 + 0 < 5) and books one; the second
            // finds 4 + 1 >= 5 and tries the next toy.
            if (r.connection->connectedParts.size() + _booked[i].size() >=
                r.connection->connectionPoints.size())
                continue;
            part = r.connection->NextPartAfter(_booked[i]);
            if (part) _booked[i].push_back(*part);
            break;
        }
        // Pushed even for an entry that is no part box, so that indexes in _parts keep matching
        // positions on the belt.
        _parts.push_back(part);
        if (!box) continue;
        tb::MeshFilter* lid = box->lidIcon.Get();
        if (!lid) {
            if (!_warnedNoLid)
                tb::LogWarning("PartBoxIcons '" + GetName() + "': the part box '" + box->GetName() +
                               "' has no lidIcon; its lid shows no part");
            _warnedNoLid = true;
            continue;
        }
        const std::string& icon = IconFor(part);
        if (lid->mesh != icon) lid->mesh = icon;
    }
}

}  // namespace Toybelt
