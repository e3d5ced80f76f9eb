#pragma once
// Singleton<T>: a component kind that exists once. The first one created claims `instance()`;
// a later duplicate removes its whole scene object. instance() reads nothing once the claimed
// component is destroyed, until another one is created and claims it.
#include "template/Core/BaseMono.h"

namespace Template {

namespace detail {
// Sends a duplicate singleton's whole object to the destroy point.
void RemoveSingletonDuplicate(tb::GameObject& object);
}  // namespace detail

template <class T>
class Singleton : public BaseMono {
public:
    static T* instance() { return _instance.Get(); }

protected:
    // The creation handler. Subclasses that extend it call this first; it returns false for a
    // duplicate (whose object is already on its way out), so they can stop there.
    void Awake() override { Claim(); }
    bool Claim() {
        T* self = static_cast<T*>(this);
        if (_instance.IsMissing()) {
            _instance = self;
            return true;
        }
        if (_instance.Get() != self) {
            RemoveDuplicate();
            return false;
        }
        return true;
    }

private:
    void RemoveDuplicate() { detail::RemoveSingletonDuplicate(GetGameObject()); }

    static inline tb::Ref<T> _instance;
};

}  // namespace Template
