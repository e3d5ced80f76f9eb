#pragma once
// The six colours of the puzzle. Every coloured thing (toy, part, part box, tray, package box)
// carries one pre-built variant per colour and shows one of them (ColorComponent.h).
#include <cstdint>
#include <string>

namespace Template {

enum class ColorType : int32_t {
    Red = 0,
    Green = 1,
    Blue = 2,
    Brown = 3,
    Purple = 4,
    DarkGrey = 5,
};

inline constexpr int COLOR_TYPE_COUNT = 6;

// The colour's name as content files write it ("DarkGrey"); "Unknown" outside the enum.
const char* ColorName(ColorType color);
// The name as a JSON string, for traces.
std::string TraceArg(ColorType color);

}  // namespace Template
