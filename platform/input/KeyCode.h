#pragma once
// Key codes of the engine's keyboard, independent of any window system. Content files and runner
// flags name keys as written here ("Space", "Alpha1", "LeftShift", "UpArrow").
#include <optional>
#include <string>
#include <string_view>

namespace tb {

// clang-format off
#define TB_KEY_CODES(KEY)                                                                            \
    KEY(Alpha0) KEY(Alpha1) KEY(Alpha2) KEY(Alpha3) KEY(Alpha4)                                      \
    KEY(Alpha5) KEY(Alpha6) KEY(Alpha7) KEY(Alpha8) KEY(Alpha9)                                      \
    KEY(A) KEY(B) KEY(C) KEY(D) KEY(E) KEY(F) KEY(G) KEY(H) KEY(I) KEY(J) KEY(K) KEY(L) KEY(M)      \
    KEY(N) KEY(O) KEY(P) KEY(Q) KEY(R) KEY(S) KEY(T) KEY(U) KEY(V) KEY(W) KEY(X) KEY(Y) KEY(Z)      \
    KEY(Space) KEY(Return) KEY(Escape) KEY(Tab) KEY(Backspace) KEY(Delete)                           \
    KEY(LeftShift) KEY(RightShift) KEY(LeftControl) KEY(RightControl) KEY(LeftAlt) KEY(RightAlt)     \
    KEY(UpArrow) KEY(DownArrow) KEY(LeftArrow) KEY(RightArrow)                                       \
    KEY(F1) KEY(F2) KEY(F3) KEY(F4) KEY(F5) KEY(F6) KEY(F7) KEY(F8) KEY(F9) KEY(F10) KEY(F11) KEY(F12)
// clang-format on

enum class KeyCode : int {
    None = 0,
#define TB_KEY_ENUM(name) name,
    TB_KEY_CODES(TB_KEY_ENUM)
#undef TB_KEY_ENUM
        Count  // not a key: the number of codes
};

inline constexpr int KEY_CODE_COUNT = static_cast<int>(KeyCode::Count);

// "Space", "Alpha1"...; "None" for KeyCode::None and anything outside the enum.
const char* KeyCodeName(KeyCode key);
// The key of a name, case-insensitive; a single digit names its Alpha key ("1" is Alpha1).
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
// The name as a JSON string, for traces.
std::string TraceArg(KeyCode key);

}  // namespace tb
