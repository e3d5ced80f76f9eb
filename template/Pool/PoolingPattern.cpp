/*
 * Keeps a stack of inactive copies, hands them out and takes them back. A pull pops the top or
 * instantiates the template, and every return, whether by a caller, a timer or a reclaim, ends in
 * AddObjToPool, which resets the object before pushing it. _made remembers the copies for
 * ReclaimFromDestroyed, while _timedPulls tells a due timer whether its pull is still the current
 * one. Activating or deactivating an object runs component code that may destroy it, so references
 * are checked again afterwards.
 */
#include "template/Pool/PoolingPattern.h"

#include <algorithm>
#include <string>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"

namespace Template {

namespace {
// An object passed to Destroy can still be reachable for a while, so a non-null pointer alone does
// not make it usable.
bool IsGone(const tb::GameObject* o) {
    return o == nullptr || o->IsPendingDestroy();
}
}  // namespace

void PoolingPattern::FillPool(int amount) {
    if (!_template) {
        if (amount > 0) tb::LogError("pool without a template: no copies made");
        return;
    }
    for (int i = 0; i < amount; ++i) {
        tb::GameObject* copy = tb::Instantiate(*_template);
        if (!copy) return;
        Made(*copy);
        copy->hideFlags = tb::HIDE_IN_HIERARCHY;
        AddObjToPool(copy);
    }
}

tb::GameObject* PoolingPattern::PullObjFromPool(uint32_t flags) {
    if (!_objPool.empty()) {
        const tb::ObjectRef top = _objPool.back();
        // Popped before SetActive, so that an OnEnable which pulls from this pool cannot be given
        // the same object.
        _objPool.pop_back();
        if (tb::GameObject* o = top.Get(); !IsGone(o)) {
            o->SetActive(true);
            // Waking it may have destroyed it (a component's OnEnable).
            if (top.Get()) {
                o->hideFlags = flags;
                return o;
            }
        }
    }
    // Reached with an empty stack or a lost top. Only one entry is tried: after a lost top a new
    // copy is made even if more objects lie below it.
    if (!_template) {
        tb::LogError("pool without a template: nothing to pull");
        return nullptr;
    }
    tb::GameObject* copy = tb::Instantiate(*_template);
    if (copy) {
        Made(*copy);
        copy->hideFlags = flags;
    }
    return copy;
}

void PoolingPattern::Made(tb::GameObject& copy) {
    _made.emplace_back(&copy);
}

void PoolingPattern::ReclaimFromDestroyed() {
    // Dropping gone copies first is what lets the loop below use r.Get() without a null check.
    std::erase_if(_made, [](const tb::ObjectRef& r) { return IsGone(r.Get()); });
    // All are found before any goes back: one hanging under another copy is doomed too until that
    // one is taken out. Putting one back may destroy others (a component's OnDisable), which
    // AddObjToPool passes over.
    _reclaimed.clear();
    for (const tb::ObjectRef& r : _made) {
        const tb::GameObject* o = r.Get();
        if (!o->IsPendingDestroyInHierarchy()) continue;
        const tb::Id id = o->GetId();
        // Copies already in the stack are left out, since AddObjToPool would only warn about them.
        if (std::none_of(_objPool.begin(), _objPool.end(),
                         [id](const tb::ObjectRef& p) { return p.GetId() == id; }))
            _reclaimed.push_back(r);
    }
    for (const tb::ObjectRef& r : _reclaimed) AddObjToPool(r.Get());
    _reclaimed.clear();
}

tb::GameObject* PoolingPattern::PullObjFromPool(tb::Vec3 scale, uint32_t flags) {
    tb::GameObject* o = PullObjFromPool(flags);
    if (o) o->GetTransform().SetLocalScale(scale);
    return o;
}

tb::GameObject* PoolingPattern::PullForDuration(float duration, uint32_t flags) {
    tb::GameObject* o = PullObjFromPool(flags);
    if (o) ReturnAfter(*o, duration);
    return o;
}

void PoolingPattern::AddObjToPool(tb::GameObject* obje) {
    if (IsGone(obje)) return;
    const tb::Id id = obje->GetId();
    if (std::any_of(_objPool.begin(), _objPool.end(),
                    [id](const tb::ObjectRef& r) { return r.GetId() == id; })) {
        tb::LogWarning("Object is already in the pool");
        return;
    }
    const tb::ObjectRef ref = obje;
    // Forgetting the timed pull here makes its pending callback do nothing when it comes due.
    if (auto it = FindTimedPull(id); it != _timedPulls.end()) _timedPulls.erase(it);
    obje->hideFlags = tb::HIDE_IN_HIERARCHY;
    tb::Transform& t = obje->GetTransform();
    // A tween left running would go on changing the transform while the object lies in the pool.
    tb::Tween::Kill(t);
    t.SetParent(nullptr, true);
    obje->SetActive(false);
    // Disabling it may have destroyed it (a component's OnDisable).
    if (IsGone(ref.Get())) return;
    // Pushed last, so an OnDisable that pulls from this pool cannot receive an object that is
    // still being put back.
    _objPool.push_back(ref);
}

BaseMono* PoolingPattern::FirstBehaviour(const tb::GameObject& o) {
    return o.GetComponent<BaseMono>();
}

void PoolingPattern::WarnNotTyped(const tb::GameObject& o) const {
    tb::LogWarning(
        "pool of '" + (_template ? _template->RootName() : std::string("?")) + "': object '" + o.name +
        "' does not carry the wanted component as its first game component; it stays outside the pool");
}

std::vector<std::pair<tb::Id, uint64_t>>::iterator PoolingPattern::FindTimedPull(tb::Id id) {
    return std::find_if(_timedPulls.begin(), _timedPulls.end(),
                        [id](const std::pair<tb::Id, uint64_t>& e) { return e.first == id; });
}

void PoolingPattern::ReturnAfter(tb::GameObject& o, float duration) {
    std::weak_ptr<PoolingPattern> pool = weak_from_this();
    TB_ASSERT(!pool.expired(), "a pool that returns objects later must live in a std::shared_ptr");
    const tb::ObjectRef ref = &o;
    // The serial tells pulls of the same object apart. Pulled at 0 s for 2 s it gets serial 1;
    // returned at 1 s and pulled again at 1.5 s for 2 s it gets serial 2. The callback at 2 s
    // finds 2 instead of 1 and stops; the one at 3.5 s matches and returns the object.
    const uint64_t serial = _nextPullSerial++;
    if (auto it = FindTimedPull(o.GetId()); it != _timedPulls.end())
        it->second = serial;
    else
        _timedPulls.emplace_back(o.GetId(), serial);
    // The tween keeps the closure in place (no std::function around it): nothing is allocated.
    tb::Tween::DelayedCall(duration, [pool, ref, serial] {
        // The lock keeps the pool alive until the callback ends; if the pool is already freed,
        // there is nothing to return to.
        std::shared_ptr<PoolingPattern> p = pool.lock();
        if (!p) return;
        // Only the latest timed pull of an object still out returns it.
        auto it = p->FindTimedPull(ref.GetId());
        if (it == p->_timedPulls.end() || it->second != serial) return;
        p->_timedPulls.erase(it);
        p->AddObjToPool(ref.Get());
    });
}

}  // namespace Template
