#pragma once
// ObjectCreator: the one factory through which the puzzle gets the objects it makes and discards
// during play (toy parts by type, part boxes, package boxes, trays). It owns nothing: each kind is
// served by a pool (PoolObject, built by PoolManager) and pulled with no hide flags. A pulled object
// is active, at the pose it had when it went back; callers place, parent and colour it.
#include <vector>

#include "game/ToyModule/ToyParts/ToyPart.h"
#include "platform/scene/GameObject.h"
#include "template/Core/Singleton.h"
#include "template/Pool/PoolObject.h"
#include "template/Pool/PoolingPattern.h"

namespace Template {
class CoinUI;
}

namespace Toybelt {

class PartBox;
class ColoredPackageBox;

class ObjectCreator : public Template::Singleton<ObjectCreator> {
public:
    std::vector<ToyPartData*> toyParts;              // one per creatable part type; first match wins
    Template::PoolObject* poolBox = nullptr;         // part boxes (PartBox)
    Template::PoolObject* poolPackageBox = nullptr;  // coloured package boxes (ColoredPackageBox)
    Template::PoolObject* poolCoinUI = nullptr;      // flying coin labels
    Template::PoolObject* poolTray = nullptr;        // toy trays (objects with a ColorComponent)

    // A part from the pool of the first entry of `type`; nullptr, without a message, when none lists it.
    ToyPart* CreateToyPart(ToyPartType type);
    // Hands a part back to the pool of the first entry of its type (ignored for nullptr, a destroyed
    // part, or a type no entry lists: that part is destroyed instead).
    void RemoveToyPart(ToyPart* part);
    PartBox* CreateBox();
    void RemoveBox(PartBox* box);
    ColoredPackageBox* CreatePackageBox();
    void RemovePackageBox(ColoredPackageBox* box);
    // A coin label for the flight to the gold counter, and its way back to the pool.
    Template::CoinUI* CreateCoinUI();
    void RemoveCoinUI(Template::CoinUI* coinUI);
    tb::GameObject* CreateTray();
    // Hands the tray back to its pool; nullptr or a destroyed tray is ignored.
    void RemoveTray(tb::GameObject* tray);

    // The typed pull of one pool (the object's first game component if it is a T); nullptr with a
    // warning naming the field when the pool is not set or not built.
    template <class T>
    T* Create(Template::PoolObject* pool, const char* field) {
        Template::PoolingPattern* pattern = Pattern(pool, field);
        return pattern ? pattern->PullObjFromPool<T>() : nullptr;
    }
    // Hands an object back to one pool (ignored for nullptr).
    void Remove(Template::PoolObject* pool, const char* field, tb::GameObject* object);

private:
    Template::PoolingPattern* Pattern(Template::PoolObject* pool, const char* field);
};

}  // namespace Toybelt
