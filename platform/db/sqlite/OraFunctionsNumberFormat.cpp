// Number format models: TO_CHAR and TO_NUMBER with 9 0 G D , . S MI PR FM TM $ and L.
#include "OraFormats.h"

#include <algorithm>

namespace db::sqlite::ora {

namespace {

[[noreturn]] void BadNumberFormat()
{
    Fail("ORA-01481: invalid number format model");
}

} // namespace

std::unique_ptr<NumberFormat> ParseNumberFormat(std::string_view fmt)
{
    auto f = std::make_unique<NumberFormat>();
    std::string up = AsciiUpper(fmt);
    std::string_view s = up;
    if (s == "TM" || s == "TM9" || s == "FMTM" || s == "FMTM9") {
        f->textMinimum = true;
        return f;
    }
    if (s.substr(0, 2) == "FM") {
        f->fill = true;
        s.remove_prefix(2);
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
    if (!s.empty() && s.back() == 'L' && f->currency == NumberFormat::NoCurrency && !f->dollar) {
        f->currency = NumberFormat::TrailingL;
        s.remove_suffix(1);
    }
    bool afterDecimal = false;
    for (char c : s) {
        switch (c) {
        case '9':
        case '0':
            if (afterDecimal) {
                if (c == '0')
                    f->lastFracZero = f->fracPositions;
                ++f->fracPositions;
            } else {
                if (c == '0' && f->firstZero < 0)
                    f->firstZero = f->intPositions;
                ++f->intPositions;
            }
            break;
        case 'D':
        case '.':
            if (afterDecimal)
                BadNumberFormat();
            afterDecimal = true;
            break;
        case 'G':
        case ',':
            if (afterDecimal)
                BadNumberFormat();
            break;
        default:
            BadNumberFormat();
        }
        f->body.push_back(c);
    }
    if (f->intPositions + f->fracPositions == 0 && !afterDecimal)
        BadNumberFormat();
    f->width = int(f->body.size()) + (f->dollar ? 1 : 0)
               + (f->sign == NumberFormat::Brackets ? 2 : 1);
    return f;
}

namespace {

// Integer and fraction digits of |value| rounded half away from zero to `places` decimals.
void RoundedDigits(const Num& n, int places, std::string& intDigits, std::string& fracDigits, bool& negative)
{
    Decimal dec;
    if (n.kind == Num::Int) {
        negative = n.i < 0;
        dec.digits = NumberText(n.i);
        if (negative)
            dec.digits.erase(0, 1);
        dec.exponent = int(dec.digits.size());
        while (!dec.digits.empty() && dec.digits.back() == '0')
            dec.digits.pop_back();
        if (dec.digits.empty())
            dec.exponent = 0;
    } else {
        dec = ToDecimal(n.d);
        negative = dec.negative;
    }
    // digits d1 d2 ... with value 0.d1d2... x 10^exponent; keep exponent + places digits.
    std::string digits = dec.digits;
    int exponent = dec.exponent;
    const int keep = exponent + places;
    if (keep < 0) {
        digits.clear();
    } else if (int(digits.size()) > keep) {
        const bool roundUp = digits[size_t(keep)] >= '5';
        digits.resize(size_t(keep));
        if (roundUp) {
            int k = keep - 1;
            while (k >= 0 && digits[size_t(k)] == '9') {
                digits[size_t(k)] = '0';
                --k;
            }
            if (k >= 0) {
                ++digits[size_t(k)];
            } else {
                digits.insert(digits.begin(), '1');
                ++exponent;
            }
        }
    }
    intDigits.clear();
    fracDigits.clear();
    for (int k = 0; k < exponent; ++k)
        intDigits.push_back(k < int(digits.size()) ? digits[size_t(k)] : '0');
    for (int k = 0; k < places; ++k) {
        const int idx = exponent + k;
        fracDigits.push_back(idx >= 0 && idx < int(digits.size()) ? digits[size_t(idx)] : '0');
    }
    const size_t nz = intDigits.find_first_not_of('0');
    intDigits = nz == std::string::npos ? std::string() : intDigits.substr(nz);
    if (intDigits.empty() && fracDigits.find_first_not_of('0') == std::string::npos)
        negative = false;  // rounds to zero: no sign
}

} // namespace

std::string FormatNumber(const Num& n, const NumberFormat& f, char decimalChar, char groupChar,
                         std::string_view currency)
{
    if (f.textMinimum)
        return n.kind == Num::Int ? NumberText(n.i) : NumberText(n.d, decimalChar);
    std::string intDigits, fracDigits;
    bool negative = false;
    RoundedDigits(n, f.fracPositions, intDigits, fracDigits, negative);
    if (int(intDigits.size()) > f.intPositions)
        return std::string(size_t(f.width), '#');

    // In fill mode trailing zeros of '9' fraction positions go away.
    int fracShown = f.fracPositions;
    if (f.fill)
        while (fracShown > f.lastFracZero + 1 && fracDigits[size_t(fracShown - 1)] == '0')
            --fracShown;

    // Integer positions print from the first significant digit or the first '0' of the format.
    const int digitCount = int(intDigits.size());
    int firstPrinted = f.intPositions - digitCount;  // index of the first integer position printed
    if (f.firstZero >= 0 && f.firstZero < firstPrinted)
        firstPrinted = f.firstZero;
    if (firstPrinted >= f.intPositions && fracShown == 0 && f.intPositions > 0)
        firstPrinted = f.intPositions - 1;  // a lone zero rather than nothing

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
                    const int fromRight = f.intPositions - 1 - intIndex;
                    body.push_back(fromRight < digitCount ? intDigits[size_t(digitCount - 1 - fromRight)] : '0');
                }
                ++intIndex;
            } else {
                if (fracIndex < fracShown)
                    body.push_back(fracDigits[size_t(fracIndex)]);
                ++fracIndex;
            }
            break;
        case 'G':
        case ',':
            if (intIndex <= firstPrinted)
                body.push_back(' ');
            else
                body.push_back(c == 'G' ? groupChar : ',');
            break;
        case 'D':
        case '.':
            body.push_back(c == 'D' ? decimalChar : '.');
            afterDecimal = true;
            break;
        }
    }
    if (f.fill)
        while (!body.empty() && body.back() == ' ')
            body.pop_back();

    const size_t firstChar = std::min(body.find_first_not_of(' '), body.size());
    std::string lead = body.substr(0, firstChar);
    std::string number = body.substr(firstChar);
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
            lead += pad;
        }
    }
    std::string out;
    switch (f.sign) {
    case NumberFormat::Default:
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
    if (f.textMinimum) {
        if (!ParseNumberText(text, decimalChar, n))
            Fail(kInvalidNumber);
        return n;
    }
    std::string_view s = Trimmed(text);
    bool negative = false;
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
    s = Trimmed(s);
    const bool hasG = std::find(f.body.begin(), f.body.end(), 'G') != f.body.end();
    const bool hasComma = std::find(f.body.begin(), f.body.end(), ',') != f.body.end();
    const bool dotIsDecimal = std::find(f.body.begin(), f.body.end(), '.') != f.body.end();
    const char decimal = dotIsDecimal ? '.' : decimalChar;
    std::string clean;
    if (negative)
        clean.push_back('-');
    int intDigits = 0, fracDigits = 0;
    bool afterDecimal = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            clean.push_back(c);
            (afterDecimal ? fracDigits : intDigits)++;
        } else if (c == decimal && !afterDecimal) {
            clean.push_back(',');
            afterDecimal = true;
        } else if ((hasG && c == groupChar && !afterDecimal) || (hasComma && c == ',' && !afterDecimal)) {
            continue;
        } else {
            Fail(kInvalidNumber);
        }
    }
    if (intDigits > f.intPositions || fracDigits > f.fracPositions || !ParseNumberText(clean, ',', n))
        Fail(kInvalidNumber);
    return n;
}

} // namespace db::sqlite::ora
