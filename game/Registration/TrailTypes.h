#pragma once
// Names the conveyor's, the toy exit's and the outcome rules' components, records and assets in the
// type registry.
namespace tb {
class TypeRegistry;
}

namespace Toybelt {
void RegisterTrailTypes(tb::TypeRegistry& reg);
}
