// Decimal digit strings of doubles, shared by the number and date conversions of the toolkit.
#pragma once

#include <string>

namespace toolkit::detail {

// |value| = 0.d1d2d3... x 10^exponent; digits has no leading or trailing zeros, empty for zero.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
    bool IsZero() const { return digits.empty(); }
};

// The value rounded to `significant` digits (1..17) of its exact binary value.
DecimalDigits ToDecimal(double value, int significant);

// Rounds half away from zero so that at most `decimals` digits follow the decimal point.
void RoundToDecimals(DecimalDigits& d, int decimals);
// Rounds half away from zero to at most `significant` digits.
void RoundToSignificant(DecimalDigits& d, int significant);

// Integer part digits ("" for a value below 1) and exactly `decimals` fraction digits.
std::string IntegerDigits(const DecimalDigits& d);
std::string FractionDigits(const DecimalDigits& d, int decimals);

} // namespace toolkit::detail
