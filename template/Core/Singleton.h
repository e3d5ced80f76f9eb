#pragma once
// Singleton<T>: a component kind that exists once. The first one created claims `instance()`;
// a later duplicate removes its whole scene object. instance() reads nothing once the claimed
// component is destroyed, until another one is created and claims it.
#include "platform/scene/Engine.h"
#include "template/Core/BaseMono.h"

namespace Template {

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
            GetGameObject().GetEngine().Destroy(&GetGameObject());
            return false;
        }
        return true;
    }

private:
    static inline tb::Ref<T> _instance;
};

}  // namespace Template
