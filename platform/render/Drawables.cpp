#include "platform/render/Drawables.h"

#include "platform/scene/Engine.h"

namespace tb {

void Drawables::Join(Component& c, DrawableKind kind) {
    Drawables& d = c.GetGameObject().GetEngine().Service<Drawables>();
    d._list.push_back({&c, kind});
    ++d._version;
}

void Drawables::Leave(Component& c) {
    Drawables* d = c.GetGameObject().GetEngine().FindService<Drawables>();
    if (!d) return;
    // From the back: what leaves is most often what joined last (pooled effects).
    for (size_t i = d->_list.size(); i-- > 0;) {
        if (d->_list[i].component != &c) continue;
        d->_list.erase(d->_list.begin() + static_cast<std::ptrdiff_t>(i));
        ++d->_version;
        return;
    }
}

}  // namespace tb
