/*
 * Evaluates infix arithmetic in two passes: the first sorts the tokens into postfix order with an
 * operator stack, the second runs that list on a stack of values. TryParseFloat decides which
 * tokens are numbers, after rewriting them from the culture's form into a plain one. Working state
 * is local to each call, so calls do not affect each other.
 */
#include "template/Utility/MathUtility.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/Chars.h"
#include "template/Utility/UtilityErrors.h"

namespace Template {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsOperator(std::string_view token) {
    return token == "+" || token == "-" || token == "x" || token == "/";
}

int Precedence(char op) {
    return (op == 'x' || op == '/') ? 2 : (op == '+' || op == '-') ? 1 : 0;
}

float PerformOperation(float operand1, float operand2, char op) {
    switch (op) {
        case '+':
            return operand1 + operand2;
        case '-':
            return operand1 - operand2;
        case 'x':
            return operand1 * operand2;
        // Only '/' arrives here, since IsOperator admits just four tokens. Negative zero equals 0
        // too, so it also throws.
        default:
            if (operand2 == 0.0f) throw DivisionByZeroError();
            return operand1 / operand2;
    }
}

// One postfix item: a number, or an operator character.
struct Item {
    float value = 0;
    char op = 0;  // 0 for a number
};

}  // namespace

// `value` is written only on success; on failure the caller's variable keeps what it held.
bool MathUtility::TryParseFloat(std::string_view token, float& value, const NumberCulture& culture) {
    // Bring the token into the "C" form std::from_chars reads: sign, digits, '.', exponent.
    std::string plain;
    plain.reserve(token.size());
    size_t i = 0;
    const size_t n = token.size();
    while (i < n && (token[i] == ' ' || token[i] == '\t')) ++i;
    size_t end = n;
    while (end > i && (token[end - 1] == ' ' || token[end - 1] == '\t')) --end;
    // std::from_chars does not accept a leading plus, so it is dropped and only a minus is copied.
    if (i < end && (token[i] == '+' || token[i] == '-')) {
        if (token[i] == '-') plain.push_back('-');
        ++i;
    }
    size_t digits = 0;
    for (; i < end; ++i) {
        const char c = token[i];
        if (IsDigit(c)) {
            plain.push_back(c);
            // A separator needs a digit before it, but group sizes are not checked: "1,00" reads
            // as 100. If both separators are the same character, it counts as the decimal one.
            ++digits;
        } else if (c == culture.groupSeparator && digits > 0 && c != culture.decimalSeparator) {
            continue;  // group separators between the digits of the whole part
        } else {
            break;
        }
    }
    if (i < end && token[i] == culture.decimalSeparator) {
        plain.push_back('.');
        for (++i; i < end && IsDigit(token[i]); ++i) {
            plain.push_back(token[i]);
            ++digits;
        }
    }
    // Digits on both sides of the decimal separator are counted, so ".5" passes and a lone "-" or
    // "." does not.
    if (digits == 0) return false;
    if (i < end && (token[i] == 'e' || token[i] == 'E')) {
        plain.push_back('e');
        ++i;
        if (i < end && (token[i] == '+' || token[i] == '-')) plain.push_back(token[i++]);
        size_t expDigits = 0;
        for (; i < end && IsDigit(token[i]); ++i, ++expDigits) plain.push_back(token[i]);
        if (expDigits == 0) return false;
    }
    // Leftover characters reject the whole token: "2+3" stops at the plus, so the evaluator skips
    // it instead of reading 2.
    if (i != end) return false;

    float parsed = 0;
    const char* first = plain.data();
    const char* last = plain.data() + plain.size();
    auto [ptr, ec] = tb::FromChars(first, last, parsed);
    if (ec == std::errc::result_out_of_range) {
        // Too large gives an infinity, too small a zero, keeping the sign.
        const bool negative = plain.front() == '-';
        const size_t e = plain.find('e');
        // One error code covers both too large and too small, so the exponent's sign picks the
        // result: "1e50" becomes infinity, "-1e-50" negative zero.
        const bool tiny = e != std::string::npos && e + 1 < plain.size() && plain[e + 1] == '-';
        parsed = tiny ? 0.0f : std::numeric_limits<float>::infinity();
        if (negative) parsed = -parsed;
    } else if (ec != std::errc() || ptr != last) {
        return false;
    }
    value = parsed;
    return true;
}

float MathUtility::EvaluateMathExpression(std::string_view expression, const NumberCulture& culture) {
    if (expression.size() > MAX_EXPRESSION_LENGTH)
        throw ExpressionError("expression too long: " + std::to_string(expression.size()) +
                              " characters, at most " + std::to_string(MAX_EXPRESSION_LENGTH));

    // Shunting-yard over the space-separated tokens (no parentheses).
    std::vector<Item> output;
    std::vector<char> operators;
    size_t start = 0;
    // The bound is inclusive because start may equal the length, after a trailing space or for
    // empty input; substr then gives an empty token, which is skipped. Since start always moves
    // past the space, the loop ends.
    while (start <= expression.size()) {
        size_t space = expression.find(' ', start);
        if (space == std::string_view::npos) space = expression.size();
        const std::string_view token = expression.substr(start, space - start);
        start = space + 1;

        float number = 0;
        // Numbers are tried first, so "-3" is a value, while a bare "-" has no digits and falls
        // through to the operator test.
        if (TryParseFloat(token, number, culture)) {
            output.push_back({number, 0});
        } else if (IsOperator(token)) {
            const char op = token[0];
            // Popping on equal precedence makes operators associate to the left: "8 - 2 - 1"
            // becomes 8 2 - 1 - and gives 5, where a strict comparison would give 7. In "2 + 3 x
            // 4" the plus stays on the stack until the end, giving 14.
            while (!operators.empty() && Precedence(operators.back()) >= Precedence(op)) {
                output.push_back({0, operators.back()});
                operators.pop_back();
            }
            operators.push_back(op);
        }
        // Anything else is skipped.
    }
    while (!operators.empty()) {
        output.push_back({0, operators.back()});
        operators.pop_back();
    }

    std::vector<float> stack;
    for (const Item& item : output) {
        if (item.op == 0) {
            stack.push_back(item.value);
            continue;
        }
        if (stack.size() < 2)
            throw ExpressionError(std::string("operator \"") + item.op + "\" without two operands");
        // The right operand was pushed last, so it comes off first; swapping the two pops would
        // turn "8 - 2" into -6.
        const float right = stack.back();
        stack.pop_back();
        const float left = stack.back();
        stack.pop_back();
        stack.push_back(PerformOperation(left, right, item.op));
    }
    if (stack.empty()) throw ExpressionError("no number in the expression");
    return stack.back();
}

float MathUtility::NormalizeAngle(float angle) {
    // The first fmod keeps the sign, so -30 becomes 330 after the addition. The second brings
    // positive angles back into range: 750 goes to 30, then 390, then 30.
    return std::fmod(std::fmod(angle, 360.0f) + 360.0f, 360.0f);
}

bool MathUtility::IsAbsDifferenceHigherThan(float value1, float value2, float higherThan) {
    return std::fabs(value1 - value2) >= higherThan;
}

}  // namespace Template
