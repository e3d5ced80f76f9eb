#pragma once
// PoolingPattern: one pool, a last-in-first-out stack of inactive copies of a template.
// Invariants of every pooled object: inactive, no parent, no tweens on its transform, hidden in the
// hierarchy listing. A pulled object keeps the pose it had when it went back; callers place it.
// Pools live in std::shared_ptr (make them with std::make_shared): timed returns hold the pool weakly.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/assets/Prefab.h"
#include "platform/math/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "template/Core/BaseMono.h"

namespace Template {

class PoolingPattern : public std::enable_shared_from_this<PoolingPattern> {
public:
    // An empty pool of `prefab` (an asset: owned by tb::Resources for the run); makes no copies.
    explicit PoolingPattern(const tb::Prefab* prefab) : _template(prefab) {}

    // Makes `amount` copies, each hidden in the hierarchy and returned with AddObjToPool.
    void FillPool(int amount);

    // The top of the stack, activated, or a new copy (template pose, no parent, the template's
    // active state) when the stack is empty or its top was destroyed meanwhile. The object's hide
    // flags become `flags`. nullptr (with an error) only for a pool without a template.
    tb::GameObject* PullObjFromPool(uint32_t flags = tb::HIDE_NONE);
    // As above, then sets the local scale.
    tb::GameObject* PullObjFromPool(tb::Vec3 scale, uint32_t flags = tb::HIDE_NONE);
    // Pulls an object and returns its first BaseMono component if that is a T; else nullptr, and the
    // object stays active outside the pool (with a warning).
    template <class T>
    T* PullObjFromPool(uint32_t flags = tb::HIDE_NONE) {
        tb::GameObject* o = PullObjFromPool(flags);
        if (!o) return nullptr;
        return TypedOrNull<T>(*o);
    }
    // Pulls an object and returns it to the pool `duration` seconds (scaled) later, whatever the
    // caller does with it meanwhile. A timed return is dropped when the object went back early (and
    // perhaps out again to a new user) before it is due: only the latest timed pull returns it.
    tb::GameObject* PullForDuration(float duration = 2, uint32_t flags = tb::HIDE_NONE);
    // As the typed pull; nothing is scheduled when the object has no BaseMono component.
    template <class T>
    T* PullForDuration(float duration = 2, uint32_t flags = tb::HIDE_NONE) {
        tb::GameObject* o = PullObjFromPool(flags);
        if (!o) return nullptr;
        if (!FirstBehaviour(*o)) {
            WarnNotTyped(*o);
            return nullptr;
        }
        ReturnAfter(*o, duration);
        return TypedOrNull<T>(*o);
    }

    // Puts the object back: hidden, its transform's tweens killed (not completed), unparented
    // keeping its world pose, deactivated, pushed. None or destroyed objects are ignored; one that
    // is in the stack already gets the warning "Object is already in the pool".
    void AddObjToPool(tb::GameObject* obje);
    // Puts back every copy this pool made that is out and hangs under an object passed to Destroy
    // (a level being replaced): it would go with that object, and the pool would make it again.
    void ReclaimFromDestroyed();

    const std::vector<tb::ObjectRef>& ObjPool() const { return _objPool; }
    const tb::Prefab* Template() const { return _template; }
    // The component the last typed pull found (scratch; may be missing).
    BaseMono* LastFound() const { return _type.Get(); }

private:
    // The object's first component of the game's own kinds (engine components are passed over).
    static BaseMono* FirstBehaviour(const tb::GameObject& o);
    void WarnNotTyped(const tb::GameObject& o) const;
    void ReturnAfter(tb::GameObject& o, float duration);
    template <class T>
    T* TypedOrNull(tb::GameObject& o) {
        BaseMono* first = FirstBehaviour(o);
        _type = first;
        T* typed = dynamic_cast<T*>(first);
        if (!typed) WarnNotTyped(o);
        return typed;
    }

    // Records a copy made by this pool.
    void Made(tb::GameObject& copy);

    const tb::Prefab* _template;
    std::vector<tb::ObjectRef> _objPool;    // top at the back
    std::vector<tb::ObjectRef> _made;       // every copy this pool made (gone ones until a reclaim)
    std::vector<tb::ObjectRef> _reclaimed;  // scratch of ReclaimFromDestroyed
    // Objects out on a timed pull, with the serial of that pull; a return takes the entry away.
    // A short list (the objects out at once), kept so that a timed pull allocates nothing once it
    // has grown.
    std::vector<std::pair<tb::Id, uint64_t>> _timedPulls;
    std::vector<std::pair<tb::Id, uint64_t>>::iterator FindTimedPull(tb::Id id);
    uint64_t _nextPullSerial = 1;
    tb::Ref<BaseMono> _type;
};

}  // namespace Template
