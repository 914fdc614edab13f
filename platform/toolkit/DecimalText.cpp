// Decimal digit strings of doubles: the rounding rules the number formats share.
#include "DecimalText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace toolkit::detail {

namespace {

// Brings the digits back to the form the header promises. Dropping leading zeros moves the decimal
// point, so the exponent falls with them: "0450" with exponent 2 becomes "45" with exponent 1,
// both 4.5. Trailing zeros carry no value and leave the exponent alone.
void Trim(DecimalDigits& d)
{
    size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    d.digits.erase(0, first);
    d.exponent -= int(first);
    size_t last = d.digits.find_last_not_of('0');
    d.digits.erase(last + 1);
}

// Keeps the first `keep` digits, rounding half away from zero on the decimal digits.
void KeepDigits(DecimalDigits& d, int keep)
{
    // The cut lies at least one place left of the first digit, so the value is below a tenth of
    // the rounding unit and becomes zero.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    if (size_t(keep) >= d.digits.size())
        return;
    // With keep 0 the first digit alone decides: 0.6 to no decimals loses its "6", carries, and
    // becomes "1" with exponent 1.
    bool up = d.digits[size_t(keep)] >= '5';
    d.digits.erase(size_t(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[size_t(i)] == '9') {
            d.digits[size_t(i)] = '0';
            --i;
        }
        // The carry ran past the first digit: 0.996 kept to two digits goes "99", "00", "100" with
        // exponent 1, which Trim shortens to "1".
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.exponent += 1;
        } else {
            d.digits[size_t(i)] += 1;
        }
    }
    Trim(d);
}

} // namespace

DecimalDigits ToDecimal(double value, int significant)
{
    DecimalDigits d;
    if (significant < 1)
        significant = 1;
    if (significant > 17)
        significant = 17;
    d.negative = std::signbit(value);
    // Infinities and NaN also come back with no digits, so IsZero() holds for them; callers have
    // to test for finiteness first. Negative zero loses its sign here.
    if (value == 0 || !std::isfinite(value)) {
        d.negative = d.negative && value != 0;
        return d;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(value));
    // buf = "d.ddddde+XX"
    std::string text(buf);
    size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.digits.push_back(text[i]);
    // printf puts one digit before the point, this form none, hence the + 1: 1234.5 prints as
    // 1.2345e+03 and gets exponent 4.
    d.exponent = std::atoi(text.c_str() + e + 1) + 1;
    Trim(d);
    return d;
}

void RoundToDecimals(DecimalDigits& d, int decimals)
{
    if (d.IsZero())
        return;
    // Exponent plus decimals is the count of digits up to the last wanted place: 2.675 has
    // exponent 1, so two decimals keep three digits and give 2.68.
    KeepDigits(d, d.exponent + decimals);
}

void RoundToSignificant(DecimalDigits& d, int significant)
{
    if (d.IsZero())
        return;
    KeepDigits(d, significant);
}

std::string IntegerDigits(const DecimalDigits& d)
{
    if (d.IsZero() || d.exponent <= 0)
        return {};
    // Trimmed zeros before the point are put back: 1200 is stored as "12" with exponent 4 and gets
    // two zeros appended.
    std::string out = d.digits.substr(0, size_t(std::min<int>(d.exponent, int(d.digits.size()))));
    out.append(size_t(d.exponent) - out.size(), '0');
    return out;
}

std::string FractionDigits(const DecimalDigits& d, int decimals)
{
    std::string out;
    // Cuts without rounding, so round first. Places outside the stored digits read as zero: 0.05
    // is "5" with exponent -1, and two decimals give "05".
    for (int i = 0; i < decimals; ++i) {
        int index = d.exponent + i;  // digit index of 10^-(i+1)
        if (index >= 0 && index < int(d.digits.size()))
            out.push_back(d.digits[size_t(index)]);
        else
            out.push_back('0');
    }
    return out;
}

} // namespace toolkit::detail
