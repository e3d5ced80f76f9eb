/*
 * Shortens numbers for display. Format has CalculateTargetTextProperties put the band into the
 * static CACHE_PROPERTIES, then divides by it, rounds and appends the suffixes. Each call
 * overwrites that shared pointer, so calls need to stay on one thread.
 */
#include "template/Source/FloatFormatter.h"

#include <cmath>
#include <cstdio>

namespace Template {

const FloatFormatter::TextProperties FloatFormatter::BILLION{"B", "0.#", 1000000000};
const FloatFormatter::TextProperties FloatFormatter::MILLION{"M", "0.#", 1000000};
const FloatFormatter::TextProperties FloatFormatter::THOUSAND{"K", "0.#", 1000};
const FloatFormatter::TextProperties FloatFormatter::NORMAL{"", "0.#", 1};

void FloatFormatter::CalculateTargetTextProperties(float value) {
    const float a = std::fabs(value);
    // Largest band first: 2500000 is below BILLION and stops at MILLION. Zero and NaN fall through
    // to NORMAL.
    for (const TextProperties* band : {&BILLION, &MILLION, &THOUSAND}) {
        if (static_cast<float>(band->Divider()) <= a) {
            CACHE_PROPERTIES = band;
            return;
        }
    }
    CACHE_PROPERTIES = &NORMAL;
}

std::string FloatFormatter::Format(float value, std::string_view postFix) {
    CalculateTargetTextProperties(value);
    const float scaled = value / static_cast<float>(CACHE_PROPERTIES->Divider());
    // "0.#": rounded to one decimal (half away from zero), the decimal dropped when it is zero.
    const double tenths = std::round(static_cast<double>(scaled) * 10.0);
    char text[64];
    // 1500 gives 15 tenths, remainder 5, so "1.5"; 2000 gives 20, remainder 0, so "2".
    if (std::fmod(tenths, 10.0) == 0)
        std::snprintf(text, sizeof text, "%.0f", tenths / 10.0);
    else
        std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
    std::string result = text;
    // A value such as -0.04 rounds to negative zero, which prints as "-0".
    if (result == "-0") result = "0";
    result += CACHE_PROPERTIES->PostFix();
    result += postFix;
    return result;
}

}  // namespace Template
