#pragma once
// FloatFormatter: abbreviated amounts for the UI: 1500 -> "1.5K", 2500000 -> "2.5M", 3.2e9 -> "3.2B".
// The band is chosen by the absolute value before rounding (999999 -> "1000K"); the scaled number
// shows at most one decimal, dropped when it is zero; the sign is kept.
#include <string>
#include <string_view>

namespace Template {

class FloatFormatter {
public:
    FloatFormatter() = delete;

    class TextProperties {
    public:
        TextProperties(std::string postFix, std::string formatText, int divider)
            : _postFix(std::move(postFix)), _formatText(std::move(formatText)), _divider(divider) {}
        const std::string& PostFix() const { return _postFix; }
        const std::string& FormatText() const { return _formatText; }  // "0.#": one optional decimal
        int Divider() const { return _divider; }                       // the band's lower bound

    private:
        std::string _postFix;
        std::string _formatText;
        int _divider;
    };

    static const TextProperties BILLION;
    static const TextProperties MILLION;
    static const TextProperties THOUSAND;
    static const TextProperties NORMAL;
    // The band of the latest Format call; nullptr before the first.
    static inline const TextProperties* CACHE_PROPERTIES = nullptr;

    // The abbreviated text of `value`, then the band letter, then `postFix`.
    static std::string Format(float value, std::string_view postFix = {});

private:
    static void CalculateTargetTextProperties(float value);
};

}  // namespace Template
