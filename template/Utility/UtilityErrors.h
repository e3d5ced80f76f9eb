#pragma once
// Errors that the utility kits (MathUtility, CircleUtility, RandomUtility, GeneralMethods) raise to
// their caller. Nothing in the kits catches them; callers that feed them content catch the base,
// std::exception, or one of these:
//   ArgumentError         a bad argument (what() says which), e.g. "Type parameter must be an enum",
//                         "No valid enum values remaining after exclusion."
//   UnsupportedTypeError  an ArgumentError: a kind of component the kit holds no array for ("Unsupported
//   type") DivisionByZeroError   a division by exact zero in an expression ("Division by zero")
//   ExpressionError       an expression that cannot be evaluated: an operator without two operands,
//                         no number at all, or text too long to be an expression
#include <stdexcept>
#include <string>

namespace Template {

class ArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class UnsupportedTypeError : public ArgumentError {
public:
    UnsupportedTypeError() : ArgumentError("Unsupported type") {}
};

class DivisionByZeroError : public std::domain_error {
public:
    DivisionByZeroError() : std::domain_error("Division by zero") {}
};

class ExpressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Template
