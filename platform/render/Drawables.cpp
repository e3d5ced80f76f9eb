#include "platform/render/Drawables.h"

#include <algorithm>

#include "platform/scene/EngineApi.h"
#include "platform/scene/Transform.h"

namespace tb {

void Drawables::Join(Component& c, DrawableKind kind) {
    Drawables& d = c.GetGameObject().GetEngine().Service<Drawables>();
    d._list.push_back({&c, kind});
    if (IsUI(kind)) d._ui.push_back({&c, kind});
    ++d._version;
}

void Drawables::Leave(Component& c) {
    Drawables* d = c.GetGameObject().GetEngine().FindService<Drawables>();
    if (!d) return;
    // From the back: what leaves is most often what joined last (pooled effects).
    for (size_t i = d->_list.size(); i-- > 0;) {
        if (d->_list[i].component != &c) continue;
        const bool ui = IsUI(d->_list[i].kind);
        d->_list.erase(d->_list.begin() + static_cast<std::ptrdiff_t>(i));
        ++d->_version;
        if (!ui) return;
        for (size_t j = d->_ui.size(); j-- > 0;) {
            if (d->_ui[j].component != &c) continue;
            d->_ui.erase(d->_ui.begin() + static_cast<std::ptrdiff_t>(j));
            break;
        }
        return;
    }
}

namespace {

// Where an object stands in a depth-first walk of the loaded scenes: the scene's place, then the
// place among its siblings of each transform from the root down (at most MAX_DEPTH levels).
constexpr size_t MAX_DEPTH = 32;
struct HierarchyPlace {
    size_t steps[MAX_DEPTH + 1] = {};
    size_t count = 0;
};

HierarchyPlace PlaceOf(const Transform& t) {
    const Transform* chain[MAX_DEPTH];
    size_t depth = 0;
    for (const Transform* at = &t; at && depth < MAX_DEPTH; at = at->Parent()) chain[depth++] = at;
    HierarchyPlace place;
    const Transform* root = chain[depth - 1];
    const int scene = root->GetGameObject().GetScene();
    const auto& scenes = root->GetGameObject().GetEngine().Scenes();
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i]->handle != scene) continue;
        const auto& roots = scenes[i]->roots;
        place.steps[place.count++] = i;
        place.steps[place.count++] =
            static_cast<size_t>(std::find(roots.begin(), roots.end(), root) - roots.begin());
        break;
    }
    for (size_t k = depth - 1; k-- > 0 && place.count <= MAX_DEPTH;) {
        const auto& siblings = chain[k + 1]->Children();
        place.steps[place.count++] =
            static_cast<size_t>(std::find(siblings.begin(), siblings.end(), chain[k]) - siblings.begin());
    }
    return place;
}

}  // namespace

bool HierarchyBefore(const Transform& a, const Transform& b) {
    const HierarchyPlace pa = PlaceOf(a), pb = PlaceOf(b);
    return std::lexicographical_compare(pa.steps, pa.steps + pa.count, pb.steps, pb.steps + pb.count);
}

}  // namespace tb
