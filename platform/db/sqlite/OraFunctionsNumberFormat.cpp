// Number format models: TO_CHAR and TO_NUMBER with 9 0 G D , . B V EEEE S MI PR FM TM $ L RN and X.
#include "OraFormats.h"

#include <algorithm>
#include <cmath>

namespace db::sqlite::ora {

namespace {

[[noreturn]] void BadNumberFormat()
{
    Fail("ORA-01481: invalid number format model");
}

} // namespace

// Takes the model apart from the outside in: FM, the models that stand alone, the leading sign and
// currency, the trailing sign, currency and EEEE, and finally the digit positions left in the
// middle. An element out of this order, such as S after $, reaches the loop and is refused there.
std::unique_ptr<NumberFormat> ParseNumberFormat(std::string_view fmt)
{
    auto f = std::make_unique<NumberFormat>();
    const std::string up = AsciiUpper(fmt);
    // Matching uses the upper-case copy, while written keeps the original letters for the two
    // models whose case selects the case of the output. Both views must lose the same prefix to
    // stay aligned.
    std::string_view s = up, written = fmt;
    if (s == "TM" || s == "TM9" || s == "FMTM" || s == "FMTM9") {
        f->kind = NumberFormat::TextMinimum;
        return f;
    }
    if (s.substr(0, 2) == "FM") {
        // Despite the name, fill set to true means that padding is left out.
        f->fill = true;
        s.remove_prefix(2);
        written.remove_prefix(2);
    }
    // RN and X stand alone (X after zeros that pad it)
    if (s == "RN") {
        f->kind = NumberFormat::Roman;
        f->lowercase = written[0] == 'r';
        // The longest numeral in the range, MMMDCCCLXXXVIII for 3888, has 15 letters.
        f->width = 15;
        return f;
    }
    if (s.find('X') != std::string_view::npos) {
        // Finds the first character that is not 0; from there on nothing but X may follow. 000X
        // has its X at index 3, giving four positions and a width of 5 with the leading blank. 0X9
        // and 9X are refused.
        const size_t zeros = s.find_first_not_of('0');
        if (zeros == std::string_view::npos || s.find_first_not_of('X', zeros) != std::string_view::npos)
            BadNumberFormat();
        f->kind = NumberFormat::Hex;
        f->zeroPadded = zeros > 0;
        f->lowercase = written[zeros] == 'x';
        f->intPositions = int(s.size());
        f->width = f->intPositions + 1;
        return f;
    }
    if (!s.empty() && s.front() == 'S') {
        f->sign = NumberFormat::LeadingS;
        s.remove_prefix(1);
    }
    if (!s.empty() && s.front() == '$') {
        f->dollar = true;
        s.remove_prefix(1);
    } else if (!s.empty() && s.front() == 'L') {
        f->currency = NumberFormat::LeadingL;
        s.remove_prefix(1);
    }
    // The sign is the outermost suffix, so it is removed before a trailing L and EEEE are looked
    // for. Each branch refuses a second sign after a leading S.
    if (s.size() >= 2 && s.substr(s.size() - 2) == "MI") {
        if (f->sign != NumberFormat::Default)
            BadNumberFormat();
        f->sign = NumberFormat::TrailingMI;
        s.remove_suffix(2);
    } else if (s.size() >= 2 && s.substr(s.size() - 2) == "PR") {
        if (f->sign != NumberFormat::Default)
            BadNumberFormat();
        f->sign = NumberFormat::Brackets;
        s.remove_suffix(2);
    } else if (!s.empty() && s.back() == 'S') {
        if (f->sign != NumberFormat::Default)
            BadNumberFormat();
        f->sign = NumberFormat::TrailingS;
        s.remove_suffix(1);
    }
    // With a dollar sign or a leading L already taken, a further L stays in s and the loop below
    // refuses it.
    if (!s.empty() && s.back() == 'L' && f->currency == NumberFormat::NoCurrency && !f->dollar) {
        f->currency = NumberFormat::TrailingL;
        s.remove_suffix(1);
    }
    if (s.size() >= 4 && s.substr(s.size() - 4) == "EEEE") {
        f->kind = NumberFormat::Scientific;
        s.remove_suffix(4);
    }
    const bool scientific = f->kind == NumberFormat::Scientific;
    bool afterDecimal = false, afterV = false;
    int printed = 0;
    for (char c : s) {
        switch (c) {
        case '9':
        case '0':
            if (afterDecimal) {
                // The last 0 after the decimal point marks how far FM must keep trailing zeros.
                // Positions are counted from 0 at the decimal point.
                if (c == '0')
                    f->lastFracZero = f->fracPositions;
                ++f->fracPositions;
            } else {
                // The first 0 before the decimal point marks where leading zeros start to print.
                // Positions are counted from the left.
                if (c == '0' && f->firstZero < 0)
                    f->firstZero = f->intPositions;
                ++f->intPositions;
                // Digits after V count as integer positions and also set the power of ten to
                // multiply by: 9V99 has three integer positions and a shift of 2.
                if (afterV)
                    ++f->shift;
            }
            break;
        case 'D':
        case '.':
            // V and a decimal point exclude each other, whichever comes first.
            if (afterDecimal || afterV)
                BadNumberFormat();
            afterDecimal = true;
            break;
        case 'G':
        case ',':
            if (afterDecimal || scientific)
                BadNumberFormat();
            break;
        case 'B':
            if (f->blankZero)
                BadNumberFormat();
            f->blankZero = true;
            // B changes how a zero looks but occupies no place, so it enters neither the body nor
            // the width.
            continue;
        case 'V':
            if (afterV || afterDecimal || scientific)
                BadNumberFormat();
            afterV = true;
            // V stays in the body but skips the count of printed characters, since it takes no
            // place in the output.
            f->body.push_back(c);
            continue;
        default:
            BadNumberFormat();
        }
        f->body.push_back(c);
        ++printed;
    }
    // A model needs at least one digit position; the exception is a lone decimal point without
    // EEEE.
    if (f->intPositions + f->fracPositions == 0 && (!afterDecimal || scientific))
        BadNumberFormat();
    // One place is kept for the sign, two for the brackets: $9,999.99 prints 8 characters, plus
    // the dollar and the sign makes 10. This width is also the length of the row of # shown for a
    // number that does not fit.
    f->width = printed + (f->dollar ? 1 : 0) + (f->sign == NumberFormat::Brackets ? 2 : 1);
    return f;
}

namespace {

// The decimal digits of a number exactly as it is held.
Decimal DecimalOf(const Num& n)
{
    // The digits stand after an implied decimal point and exponent places that point, so 1500 is
    // held as digits 15 with exponent 4.
    if (n.kind != Num::Int)
        return ToDecimal(n.d);
    Decimal dec;
    dec.negative = n.i < 0;
    dec.digits = NumberText(n.i);
    if (dec.negative)
        dec.digits.erase(0, 1);
    dec.exponent = int(dec.digits.size());
    while (!dec.digits.empty() && dec.digits.back() == '0')
        dec.digits.pop_back();
    // Zero has lost its single digit above, while exponent was already set to 1; it is put back to
    // the empty form.
    if (dec.digits.empty())
        dec = Decimal{};
    return dec;
}

// Integer and fraction digits of |value| x 10^shift rounded half away from zero to `places`
// decimals; no leading zeros in intDigits.
void RoundedDigits(const Num& n, int shift, int places, std::string& intDigits, std::string& fracDigits, bool& negative)
{
    Decimal dec = DecimalOf(n);
    // Multiplying by 10^shift only moves the decimal point: 12.34 with shift 2 has its exponent
    // raised from 2 to 4 and reads as 1234. Zero has no digits to move.
    if (!dec.digits.empty())
        dec.exponent += shift;
    RoundDecimalDigits(dec, places);
    negative = dec.negative && !dec.digits.empty();  // what rounds to zero has no sign
    intDigits.clear();
    fracDigits.clear();
    // Zeros dropped from the end come back here: digits 15 with exponent 4 print as 1500. An
    // exponent of zero or less leaves intDigits empty, which callers take as an integer part of
    // zero.
    for (int k = 0; k < dec.exponent; ++k)
        intDigits.push_back(k < int(dec.digits.size()) ? dec.digits[size_t(k)] : '0');
    for (int k = 0; k < places; ++k) {
        // A negative index stands for a zero between the decimal point and the first digit: 0.05
        // has digits 5 and exponent -1, so two places give 0 and then 5.
        const int idx = dec.exponent + k;
        fracDigits.push_back(idx >= 0 && idx < int(dec.digits.size()) ? dec.digits[size_t(idx)] : '0');
    }
}

// Infinities and NaN have no decimal digits, so the formatting functions test this before they ask
// for digits.
bool Finite(const Num& n)
{
    return n.kind != Num::Real || std::isfinite(n.d);
}

// RN: 1 to 3999 in Roman numerals, right-aligned in 15 characters unless FM.
std::string RomanText(const Num& n, const NumberFormat& f)
{
    std::string intDigits, fracDigits;
    bool negative = false;
    if (Finite(n))
        RoundedDigits(n, 0, 0, intDigits, fracDigits, negative);
    // Zero and non-finite numbers both arrive with no integer digits, so one test covers them.
    // Rounding comes first: 0.5 rounds to 1 and prints as I, while 3999.5 rounds to 4000 and is
    // refused.
    if (negative || intDigits.empty() || intDigits.size() > 4 || (intDigits.size() == 4 && intDigits[0] > '3'))
        return std::string(size_t(f.width), '#');
    static const char* const kDigits[4][10] = {
        {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"},
        {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"},
        {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"},
        {"", "M", "MM", "MMM", "", "", "", "", "", ""},
    };
    std::string out;
    const size_t count = intDigits.size();
    // The row is the power of ten and the column the digit: 1994 takes M, CM, XC and IV. A zero
    // digit adds nothing.
    for (size_t k = 0; k < count; ++k)
        out += kDigits[count - 1 - k][intDigits[k] - '0'];
    if (f.lowercase)
        for (char& c : out)
            c = char(c - 'A' + 'a');
    // The numeral has at most 15 letters, so the subtraction cannot go below zero.
    if (!f.fill)
        out.insert(0, size_t(f.width) - out.size(), ' ');
    return out;
}

// X: the hexadecimal digits of a whole number of at least zero (rounded), one blank before them
// unless FM, padded with zeros after 0.
std::string HexText(const Num& n, const NumberFormat& f)
{
    std::string decimal, fracDigits;
    bool negative = false;
    if (Finite(n))
        RoundedDigits(n, 0, 0, decimal, fracDigits, negative);
    const std::string overflow(size_t(f.width), '#');
    if (!Finite(n) || negative)
        return overflow;
    // long division of the decimal digits by 16, least significant hexadecimal digit first
    const char* const hexDigits = f.lowercase ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string hex;
    // Each round divides the decimal text by 16. 255 gives quotient 15 with remainder 15, then an
    // empty quotient with remainder 15, so the digits are FF. Working on text keeps numbers beyond
    // 64 bits exact. Leading zeros are not written to the quotient, which is why it becomes empty
    // and ends the loop.
    while (!decimal.empty()) {
        std::string quotient;
        int rest = 0;
        for (char c : decimal) {
            rest = rest * 10 + (c - '0');
            if (!quotient.empty() || rest >= 16)
                quotient.push_back(char('0' + rest / 16));
            rest %= 16;
        }
        hex.push_back(hexDigits[rest]);
        // Stops as soon as the positions are used up, which also guarantees that the padding below
        // does not compute a negative length.
        if (int(hex.size()) > f.intPositions)
            return overflow;
        decimal = std::move(quotient);
    }
    // Zero has no decimal digits, so the loop above did not run.
    if (hex.empty())
        hex = "0";
    if (f.zeroPadded)
        hex.append(size_t(f.intPositions) - hex.size(), '0');
    // hex is built backwards and reversed on return, so the blank and the padding zeros appended
    // at the end come out in front.
    if (!f.fill)
        hex.push_back(' ');
    return std::string(hex.rbegin(), hex.rend());
}

// EEEE: one digit, the fraction the format has, and the exponent of ten with at least two digits.
// The integer positions are blanks before the sign.
void ScientificText(const Num& n, const NumberFormat& f, char decimalChar, std::string& lead, std::string& number,
                    bool& negative)
{
    Decimal dec = DecimalOf(n);
    const int significant = 1 + f.fracPositions;
    // Rounding is counted from the first significant digit: 12345 under 9.99EEEE keeps 3 digits
    // with exponent 5, so it is rounded at -2 places and prints as 1.23E+04.
    if (!dec.digits.empty())
        RoundDecimalDigits(dec, significant - dec.exponent);
    negative = dec.negative && !dec.digits.empty();
    // Read after rounding, because a carry raises it: 9.996 with two fraction places becomes 10.0
    // and prints as 1.00E+01. One is subtracted because the printed form has a digit before the
    // decimal point.
    const int exponent = dec.digits.empty() ? 0 : dec.exponent - 1;
    // Puts back trailing zeros the decimal form leaves out, and gives zero its digits, so that
    // dec.digits[0] exists.
    dec.digits.resize(size_t(significant), '0');
    lead.assign(size_t(f.intPositions), ' ');
    number.assign(1, dec.digits[0]);
    for (char c : f.body)
        if (c == 'D' || c == '.')
            number.push_back(c == 'D' ? decimalChar : '.');
    number.append(dec.digits, 1);
    number.push_back('E');
    number.push_back(exponent < 0 ? '-' : '+');
    const std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (digits.size() < 2)
        number.push_back('0');
    number.append(digits);
}

// 9 0 G D , . B V: the digits laid out on the format's positions.
bool FixedText(const Num& n, const NumberFormat& f, char decimalChar, char groupChar, std::string& lead,
               std::string& number, bool& negative)
{
    std::string intDigits, fracDigits;
    RoundedDigits(n, f.shift, f.fracPositions, intDigits, fracDigits, negative);
    if (int(intDigits.size()) > f.intPositions)
        return false;
    const bool zero = intDigits.empty() && fracDigits.find_first_not_of('0') == std::string::npos;

    // In fill mode trailing zeros of '9' fraction positions go away.
    int fracShown = f.fracPositions;
    if (f.fill)
        while (fracShown > f.lastFracZero + 1 && fracDigits[size_t(fracShown - 1)] == '0')
            --fracShown;

    // Integer positions print from the first significant digit or the first '0' of the format;
    // under B a zero integer part is all blanks, and a zero is blank altogether.
    const int digitCount = int(intDigits.size());
    // For 42 under 9999 this is 2, so two blanks precede the digits. Under 0999 the first 0 is at
    // position 0 and the result is 0042.
    int firstPrinted = f.intPositions - digitCount;  // index of the first integer position printed
    if (!f.blankZero) {
        if (f.firstZero >= 0 && f.firstZero < firstPrinted)
            firstPrinted = f.firstZero;
        // Zero under 999 would print nothing, so the last position shows 0. Under 999.99 the
        // fraction is printed instead, giving .00, unless FM has removed its zeros.
        if (firstPrinted >= f.intPositions && fracShown == 0 && f.intPositions > 0)
            firstPrinted = f.intPositions - 1;  // a lone zero rather than nothing
    }
    const bool allBlank = f.blankZero && zero;

    std::string body;
    int intIndex = 0, fracIndex = 0;
    bool afterDecimal = false;
    for (char c : f.body) {
        switch (c) {
        case '9':
        case '0':
            if (!afterDecimal) {
                if (intIndex < firstPrinted) {
                    body.push_back(' ');
                } else {
                    // Digits are aligned from the right. A printed position without a digit of its
                    // own is filled with 0.
                    const int fromRight = f.intPositions - 1 - intIndex;
                    body.push_back(fromRight < digitCount ? intDigits[size_t(digitCount - 1 - fromRight)] : '0');
                }
                ++intIndex;
            } else {
                if (fracIndex < fracShown)
                    body.push_back(allBlank ? ' ' : fracDigits[size_t(fracIndex)]);
                ++fracIndex;
            }
            break;
        case 'G':
        case ',':
            // A separator with no printed digit to its left becomes a blank: 42 under 9,999 has no
            // comma, 1234 has one. The blank keeps the columns aligned.
            if (intIndex <= firstPrinted)
                body.push_back(' ');
            else
                body.push_back(c == 'G' ? groupChar : ',');
            break;
        case 'D':
        case '.':
            body.push_back(allBlank ? ' ' : c == 'D' ? decimalChar : '.');
            afterDecimal = true;
            break;
        default:  // V takes no place
            break;
        }
    }
    if (f.fill)
        while (!body.empty() && body.back() == ' ')
            body.pop_back();
    // A body without visible characters gives npos, which min turns into the full length, so
    // number stays empty and FormatNumber returns early.
    const size_t firstChar = std::min(body.find_first_not_of(' '), body.size());
    lead = body.substr(0, firstChar);
    number = body.substr(firstChar);
    if (allBlank && !f.fill)
        lead += ' ';  // the sign's place
    return true;
}

// TO_NUMBER of hexadecimal digits, at most as many as the format has.
Num ReadHex(std::string_view s, const NumberFormat& f)
{
    if (s.empty() || int(s.size()) > f.intPositions)
        Fail(kInvalidNumber);
    unsigned __int128 exact = 0;
    double approx = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            Fail(kInvalidNumber);
        // Unsigned arithmetic wraps without being undefined when there are more than 32 digits;
        // the double beside it keeps the magnitude for such long input.
        exact = exact * 16 + unsigned(d);  // kept only while it fits (checked below)
        approx = approx * 16 + d;
    }
    Num n;
    // 15 hexadecimal digits are 60 bits and fit int64. With 16 the value decides: 7FFFFFFFFFFFFFFF
    // stays an integer, 8000000000000000 becomes REAL. The length is tested first because a
    // wrapped value may look small.
    if (s.size() <= 15 || (s.size() <= 16 && exact <= INT64_MAX)) {
        n.kind = Num::Int;
        n.i = int64_t(exact);
    } else {
        n.kind = Num::Real;
        n.d = approx;
    }
    return n;
}

} // namespace

std::string FormatNumber(const Num& n, const NumberFormat& f, char decimalChar, char groupChar,
                         std::string_view currency)
{
    // These three kinds deal with sign, padding and values that do not fit by themselves, so they
    // return before the shared layout of lead, sign and number.
    switch (f.kind) {
    case NumberFormat::TextMinimum:
        return n.kind == Num::Int ? NumberText(n.i) : NumberText(n.d, decimalChar);
    case NumberFormat::Roman:
        return RomanText(n, f);
    case NumberFormat::Hex:
        return HexText(n, f);
    default:
        break;
    }
    std::string lead, number;
    bool negative = false;
    if (!Finite(n))
        return std::string(size_t(f.width), '#');
    if (f.kind == NumberFormat::Scientific)
        ScientificText(n, f, decimalChar, lead, number, negative);
    else if (!FixedText(n, f, decimalChar, groupChar, lead, number, negative))
        return std::string(size_t(f.width), '#');
    if (number.empty()) {
        // B of a zero: blanks as wide as the result, nothing under FM
        return f.fill ? std::string() : lead;
    }

    // Added to number and not to lead, so the sign comes before it: -5 under $999 shows -$5 after
    // its blanks.
    if (f.dollar)
        number.insert(number.begin(), '$');
    if (f.currency != NumberFormat::NoCurrency) {
        // the L element takes ten characters: the symbol, and blanks before it unless FM
        const int chars = int(QString::fromUtf8(currency.data(), qsizetype(currency.size())).size());
        const std::string pad = f.fill ? std::string() : std::string(size_t(std::max(0, 10 - chars)), ' ');
        if (f.currency == NumberFormat::LeadingL) {
            lead += pad;
            number.insert(0, currency);
        } else {
            number += currency;
            // The blanks for a trailing symbol also go to the front, so the number and its symbol
            // stay together at the right edge.
            lead += pad;
        }
    }
    std::string out;
    switch (f.sign) {
    case NumberFormat::Default:
        // The sign stands between the blanks and the number: -5 under 999 gives two blanks and
        // then -5. A positive number has a blank there, so both have the same width.
        out = lead + (negative ? "-" : " ") + number;
        break;
    case NumberFormat::LeadingS:
        out = lead + (negative ? "-" : "+") + number;
        break;
    case NumberFormat::TrailingS:
        out = lead + number + (negative ? "-" : "+");
        break;
    case NumberFormat::TrailingMI:
        out = lead + number + (negative ? "-" : " ");
        break;
    case NumberFormat::Brackets:
        out = lead + (negative ? "<" : " ") + number + (negative ? ">" : " ");
        break;
    }
    // Removes the blank that stands for a plus sign as well, at whichever end the model puts it.
    if (f.fill) {
        const size_t b = out.find_first_not_of(' ');
        const size_t e = out.find_last_not_of(' ');
        out = b == std::string::npos ? std::string() : out.substr(b, e - b + 1);
    }
    return out;
}

// TO_NUMBER with a format: the characters the format allows, then Oracle's number.
Num ReadNumber(std::string_view text, const NumberFormat& f, char decimalChar, char groupChar,
               std::string_view currency)
{
    Num n;
    switch (f.kind) {
    case NumberFormat::TextMinimum:
        if (!ParseNumberText(text, decimalChar, n))
            Fail(kInvalidNumber);
        return n;
    case NumberFormat::Roman:
        // Roman numerals can be written but not read. The call does not return, so control does
        // not run into the next case.
        BadNumberFormat();
    case NumberFormat::Hex:
        return ReadHex(Trimmed(text), f);
    default:
        break;
    }
    std::string_view s = Trimmed(text);
    bool negative = false;
    // Takes at most one sign from the chosen end. A second one stays in the text and is refused as
    // a character that is not a digit.
    auto takeSign = [&](bool front) {
        if (s.empty())
            return;
        const char c = front ? s.front() : s.back();
        if (c == '-' || c == '+') {
            negative = c == '-';
            front ? s.remove_prefix(1) : s.remove_suffix(1);
        }
    };
    switch (f.sign) {
    case NumberFormat::Default:
    case NumberFormat::LeadingS:
        takeSign(true);
        break;
    case NumberFormat::TrailingS:
    case NumberFormat::TrailingMI:
        takeSign(false);
        break;
    case NumberFormat::Brackets:
        // Brackets must come as a pair to mean a negative number; a single one remains in the text
        // and is refused later.
        if (s.size() >= 2 && s.front() == '<' && s.back() == '>') {
            negative = true;
            s = s.substr(1, s.size() - 2);
        }
        break;
    }
    if (f.dollar && !s.empty() && s.front() == '$')
        s.remove_prefix(1);
    if (f.currency == NumberFormat::LeadingL && s.substr(0, currency.size()) == currency)
        s.remove_prefix(currency.size());
    if (f.currency == NumberFormat::TrailingL && s.size() >= currency.size() &&
        s.substr(s.size() - currency.size()) == currency)
        s.remove_suffix(currency.size());
    // Trimmed again because blanks may have stood between the sign or currency symbol and the
    // digits.
    s = Trimmed(s);
    const bool hasG = std::find(f.body.begin(), f.body.end(), 'G') != f.body.end();
    const bool hasComma = std::find(f.body.begin(), f.body.end(), ',') != f.body.end();
    const bool dotIsDecimal = std::find(f.body.begin(), f.body.end(), '.') != f.body.end();
    // A point in the model means a literal point whatever the session uses, while D follows the
    // session's decimal character.
    const char decimal = dotIsDecimal ? '.' : decimalChar;
    std::string clean;
    if (negative)
        clean.push_back('-');
    std::string_view exponent;
    if (f.kind == NumberFormat::Scientific) {
        // the mantissa, then E and the exponent of ten
        const size_t e = s.find_first_of("Ee");
        if (e == std::string_view::npos)
            Fail(kInvalidNumber);
        exponent = s.substr(e + 1);
        s = s.substr(0, e);
    }
    int intDigits = 0, fracDigits = 0;
    bool afterDecimal = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            clean.push_back(c);
            (afterDecimal ? fracDigits : intDigits)++;
        } else if (c == decimal && !afterDecimal) {
            // The comma is a private choice for clean and matches the one passed to
            // ParseNumberText at the end, so the session's decimal character no longer matters
            // from here on.
            clean.push_back(',');
            afterDecimal = true;
        } else if ((hasG && c == groupChar && !afterDecimal) || (hasComma && c == ',' && !afterDecimal)) {
            // Separators are dropped anywhere before the decimal point, without comparing their
            // places with the model: 1,2,3 under 9,999 reads as 123.
            continue;
        } else {
            Fail(kInvalidNumber);
        }
    }
    if (f.kind == NumberFormat::Scientific) {
        if (intDigits + fracDigits == 0 || exponent.empty()
            || exponent.find_first_not_of("0123456789", exponent[0] == '+' || exponent[0] == '-') != std::string_view::npos)
            Fail(kInvalidNumber);
        clean.push_back('e');
        clean.append(exponent);
    } else if (intDigits > f.intPositions || fracDigits > f.fracPositions) {
        Fail(kInvalidNumber);
    } else if (f.shift > 0 && intDigits > 0) {
        // V: the last digits read are the fraction
        const size_t digitsAt = negative ? 1 : 0;
        // With fewer digits than the shift, zeros go in after a minus sign: 5 under 9V99 becomes
        // 05, the comma lands in front, and the value is 0.05. 123 becomes 1,23.
        if (intDigits < f.shift)
            clean.insert(digitsAt, size_t(f.shift - intDigits), '0');
        clean.insert(clean.size() - size_t(f.shift), 1, ',');
    }
    if (!ParseNumberText(clean, ',', n))
        Fail(kInvalidNumber);
    return n;
}

} // namespace db::sqlite::ora
