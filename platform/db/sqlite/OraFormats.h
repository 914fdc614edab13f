// What the conversion functions share with the date and number format models: the parsed
// formats, month and day names per language, and their readers and writers. Internal to the
// ora_* run-time.
#pragma once

#include "OraFunctions.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db::sqlite::ora {

// ---- month and day names ------------------------------------------------------------------

enum Case { Lower, Initial, Upper };

// A name in its three cases, with its length in characters.
struct Name {
    std::string forms[3];
    QString upper;
    int chars = 0;
};

struct NameSet {
    Name items[12];
    int count = 0;
    int longest = 0;
};

struct LanguageTables {
    NameSet months, monthAbbr, days, dayAbbr;
};

const LanguageTables& Tables(Language lang);

inline std::string AsciiUpper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

inline std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// ---- date format models -------------------------------------------------------------------

enum class El {
    Text,  // punctuation or quoted literal
    DD, D, DDD, DY, DAY, MM, MON, MONTH, YYYY, YCommaYYY, YYY, YY, Y, RR, RRRR, HH12, HH24, MI, SS, SSSSS,
    AM, AMDots, Q, WW, W, IW, RM, J, FM, FX
};

// TH, SP and SPTH (or THSP) after an element written in digits: an ordinal, the number in
// English words, or the ordinal in words.
enum class Suffix { None, Th, Sp, SpTh };

struct DateElement {
    El el;
    Case letterCase = Upper;
    bool fill = false;   // FM in force: no padding
    bool quoted = false; // quoted literal (matched exactly by TO_DATE)
    std::string text;
    bool exact = false;  // FX in force: TO_DATE input must match the format exactly
    Suffix suffix = Suffix::None;
    Case suffixCase = Upper;  // of the letters of TH after digits
};

struct DateFormat {
    std::vector<DateElement> elements;
};

std::unique_ptr<DateFormat> ParseDateFormat(std::string_view fmt);
// The session's NLS_DATE_FORMAT, parsed again only after ALTER SESSION changed it.
const DateFormat& NlsDateFormat(const SessionState& s);
std::string FormatDate(OraDate d, const DateFormat& format, Language lang);
OraDate ReadDate(std::string_view text, const DateFormat& format, Language lang);
// NEXT_DAY(d, day)
void NextDay(sqlite3_context* ctx, int argc, sqlite3_value** argv);

// ---- number format models -----------------------------------------------------------------

struct NumberFormat {
    enum Sign { Default, LeadingS, TrailingS, TrailingMI, Brackets };
    // Fixed: digits with 9 0 G D , . B V; Scientific: a mantissa and EEEE; Roman: RN (1 to
    // 3999); Hex: X (a whole number of at least zero); TextMinimum: TM, Oracle's plain text.
    enum Kind { Fixed, Scientific, Roman, Hex, TextMinimum } kind = Fixed;
    std::vector<char> body;  // '9', '0', 'G', 'D' (NLS characters), ',' '.' (as written), 'V'
    bool fill = false;
    bool dollar = false;
    enum Currency { NoCurrency, LeadingL, TrailingL } currency = NoCurrency;  // L: NLS_CURRENCY
    Sign sign = Default;
    bool blankZero = false;  // B: blanks for a zero integer part
    bool lowercase = false;  // rn, xx
    bool zeroPadded = false; // 0X: hexadecimal digits padded with zeros
    int intPositions = 0;    // digit positions before the decimal character (after V too)
    int fracPositions = 0;   // after it
    int shift = 0;           // V: digits after V, the value is multiplied by 10^shift
    int firstZero = -1;      // index among integer positions of the first '0'
    int lastFracZero = -1;   // index among fraction positions of the last '0'
    int width = 0;           // characters of the unfilled result, what '#' fills
};

std::unique_ptr<NumberFormat> ParseNumberFormat(std::string_view fmt);
// TO_CHAR of a number with a format.
std::string FormatNumber(const Num& n, const NumberFormat& f, char decimalChar, char groupChar,
                         std::string_view currency);
// TO_NUMBER with a format: the characters the format allows, then Oracle's number.
Num ReadNumber(std::string_view text, const NumberFormat& f, char decimalChar, char groupChar,
               std::string_view currency);

} // namespace db::sqlite::ora
