#pragma once
// Number text without locales: std::from_chars for floating point, with a fallback where the
// standard library lacks it (the browser toolchain's libc++). Same results and error codes.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace tb {

#if defined(__cpp_lib_to_chars) || !defined(__EMSCRIPTEN__)
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    return std::from_chars(first, last, value);
}
#else
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    if constexpr (std::is_floating_point_v<T>) {
        // strtod reads a leading '+', blanks and hex forms that from_chars refuses.
        if (first == last || *first == '+' || std::isspace(static_cast<unsigned char>(*first)) ||
            (last - first > 1 && (first[1] == 'x' || first[1] == 'X')))
            return {first, std::errc::invalid_argument};
        const std::string text(first, last);
        char* end = nullptr;
        errno = 0;
        const double parsed = std::strtod(text.c_str(), &end);
        if (end == text.c_str()) return {first, std::errc::invalid_argument};
        const char* ptr = first + (end - text.c_str());
        const T narrowed = static_cast<T>(parsed);
        if (errno == ERANGE || (std::isinf(narrowed) && !std::isinf(parsed)) ||
            (narrowed == 0 && parsed != 0))
            return {ptr, std::errc::result_out_of_range};
        value = narrowed;
        return {ptr, std::errc()};
    } else {
        return std::from_chars(first, last, value);
    }
}
#endif

}  // namespace tb
