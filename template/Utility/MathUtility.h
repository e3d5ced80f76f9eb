#pragma once
// MathUtility: a small infix evaluator and angle helpers.
//
// EvaluateMathExpression reads tokens separated by single spaces: numbers, and the operators
// "+", "-", "x" (multiply: the letter, not an asterisk) and "/"; "x" and "/" bind tighter, equal
// operators associate to the left. Any other token (parentheses, words, an empty token from two
// spaces, "2+3" written without spaces) is skipped. A minus written against its number ("-3") is a
// negative number. The value is the one left last on the evaluation stack, so "5 -3" gives -3.
// Numbers are read in a NumberCulture: a leading sign, digits with group separators, one decimal
// separator and an exponent ("1,000.5", "2e3"). The evaluator is iterative: input of any shape
// costs time and memory linear in its length and never recurses.
// Errors (UtilityErrors.h): DivisionByZeroError for a division by exact 0; ExpressionError for an
// operator without two operands, no number at all, or input over MAX_EXPRESSION_LENGTH characters.
#include <cstddef>
#include <string>
#include <string_view>

namespace Template {

// How numbers are written: the separators of a culture. The default is the invariant culture.
struct NumberCulture {
    char decimalSeparator = '.';
    char groupSeparator = ',';
};

class MathUtility {
public:
    MathUtility() = delete;

    static constexpr size_t MAX_EXPRESSION_LENGTH = 1 << 20;  // characters

    static float EvaluateMathExpression(std::string_view expression, const NumberCulture& culture = {});
    // `angle` in [0, 360): fmod by 360 (sign of `angle`), + 360, fmod by 360 again.
    static float NormalizeAngle(float angle);
    // |value1 - value2| >= higherThan (the bound counts).
    static bool IsAbsDifferenceHigherThan(float value1, float value2, float higherThan);
    // Whether `token` is a number written in the culture's form; `value` gets it (an exponent beyond
    // the float range gives an infinity).
    static bool TryParseFloat(std::string_view token, float& value, const NumberCulture& culture = {});
};

}  // namespace Template
