#pragma once
// Registration of the ad creative scenes' components (the toy trail, the ad managers, the cross)
// and of the operations content binds actions to.
namespace tb {
class TypeRegistry;
}

namespace Toybelt {

void RegisterCreativeTypes(tb::TypeRegistry& reg);

}  // namespace Toybelt
