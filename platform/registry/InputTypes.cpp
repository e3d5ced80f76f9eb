/*
 * Registers the key codes by name from the TB_KEY_CODES list, with None added by hand before it.
 */
#include "platform/input/KeyCode.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/registry/PlatformTypes.h"

namespace tb {

void RegisterInputTypes(TypeRegistry& reg) {
#define TB_KEY_ENTRY(name) {#name, KeyCode::name},
    reg.Enum<KeyCode>("KeyCode", {{"None", KeyCode::None}, TB_KEY_CODES(TB_KEY_ENTRY)});
#undef TB_KEY_ENTRY
}

}  // namespace tb
