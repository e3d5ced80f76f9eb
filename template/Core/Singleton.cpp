/*
 * Destroys a duplicate singleton's object from here, so that Singleton.h need not include
 * EngineApi.h.
 */
#include "template/Core/Singleton.h"

#include "platform/scene/EngineApi.h"

namespace Template::detail {

void RemoveSingletonDuplicate(tb::GameObject& object) {
    object.GetEngine().Destroy(&object);
}

}  // namespace Template::detail
