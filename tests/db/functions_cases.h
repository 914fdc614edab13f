// The case tables of the ora_* functions, one expression and its expected outcome per case: the
// SQLite engine's functions and the PostgreSQL run-time must both give them (functions_suite.h
// runs them on each). A case that only means something on SQLite
// (it relies on SQLite's own types) says why.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace functionstest {

// Expected outcome of a case: a text (TEXT result), NULL, an error prefix, or an exact number.
struct Expect {
    // The order matters: Described uses the value as an index into its table of names, so a new
    // kind needs a name at the same position there.
    enum Kind { Text, Null, Error, Integer, Real } kind;
    // The whole result for Text, the start of the message for Error and the decimal digits for
    // Integer. Null and Real leave it empty.
    std::string text;
    // Set for Integer and Real. A large integer may be rounded here, since a double holds whole
    // numbers exactly up to 2^53; the digits in text stay exact.
    double number = 0;
};
inline Expect T(std::string text) { return {Expect::Text, std::move(text)}; }
inline Expect Null() { return {Expect::Null, {}}; }
// A bare code such as "ORA-01722" pins the code alone, while a longer prefix pins the wording as
// well.
inline Expect Err(std::string prefix) { return {Expect::Error, std::move(prefix)}; }
// Keeps the value twice: I(3) holds the text "3" and the number 3.0.
inline Expect I(int64_t v) { return {Expect::Integer, std::to_string(v), double(v)}; }
// For results that are not of integer type, even when their value is whole, as in R(5). The text
// stays empty, so Described prints the number instead.
inline Expect R(double v) { return {Expect::Real, {}, v}; }

// How a failure names what was expected: "text 'x'", "NULL ''", "number '1.5'"...
inline std::string Described(const Expect& e)
{
    static const char* kKinds[] = {"text", "NULL", "error", "integer", "number"};
    // The longest text "%.17g" can give, such as a negative 17-digit number with a three-digit
    // exponent, has 24 characters, so 32 are enough.
    char number[32];
    // Seventeen significant digits tell any two doubles apart, so a failure shows differences that
    // a shorter form would hide: 0.1 appears as 0.10000000000000001.
    std::snprintf(number, sizeof number, "%.17g", e.number);
    return std::string(kKinds[e.kind]) + " '" + (e.kind == Expect::Real ? number : e.text) + "'";
}

// An aggregate, so the tables can write {expression, outcome}. Leaving out the third member keeps
// it nullptr, and the case then applies to both engines.
struct Case {
    std::string expression;
    Expect expect;
    const char* sqliteOnly = nullptr;  // why the case only applies to SQLite, or nullptr
};

// Reasons for cases that only SQLite can run.
inline constexpr const char* kBlob = "x'00' is a SQLite blob";
// The division happens before ora_char sees the value, so its expected text, sixteen threes,
// depends on the precision of a double.
inline constexpr const char* kDoubleDivision = "1.0/3 is SQLite's double division; PostgreSQL divides numerics";
inline constexpr const char* kNumbersInConcat =
    "|| gets numbers as text (the translator writes ora_num_char); PostgreSQL's variadic text takes no numbers";
// The cases with this reason have twins built with TimeOf, which check the same times without
// treating the date as text.
inline constexpr const char* kDateAsText = "a SQLite date is text, which substr and comparison with '' read";

// A stored date whose time TO_DATE filled in: its time of day.
inline std::string TimeOf(const std::string& toDate)
{
    // Formats the time alone, because TO_DATE takes the missing year and month from the current
    // date. '02:30 PM' can thus be checked as 14:30:00 on any day.
    return "ora_to_char(" + toDate + ", 'HH24:MI:SS')";
}

namespace cases {

// ---- implicit conversions -----------------------------------------------------------------

inline std::vector<Case> ImplicitNumber()
{
    // Blanks around a number are ignored, blanks inside are refused, and empty text is NULL. The
    // comma is the decimal mark, so '-1,5e2' is -1.5 times 100, or -150. A decimal mark or an
    // exponent makes the result real even when its value is whole: '5,' gives R(5), while ' 0 '
    // gives I(0). Nothing is skipped or guessed: a lone sign or an exponent without digits is an
    // invalid number.
    return {
        {"ora_num(NULL)", Null()},
        {"ora_num('')", Null()},
        {"ora_num(' 0 ')", I(0)},
        {"ora_num('1,5')", R(1.5)},
        {"ora_num('-1,5e2')", R(-150)},
        {"ora_num('+7')", I(7)},
        {"ora_num(',5')", R(0.5)},
        {"ora_num('5,')", R(5)},
        {"ora_num(12)", I(12)},
        {"ora_num(2.5)", R(2.5)},
        {"ora_num('abc')", Err("ORA-01722: invalid number")},
        {"ora_num('1.5')", Err("ORA-01722")},  // '.' is not the decimal character here
        {"ora_num('1 000')", Err("ORA-01722")},
        {"ora_num('-')", Err("ORA-01722")},
        {"ora_num('1e')", Err("ORA-01722")},
        {"ora_num(x'00')", Err("ORA-01722"), kBlob},
    };
}

// Under NLS_NUMERIC_CHARACTERS '.,'.
inline std::vector<Case> ImplicitNumberWithDecimalPoint()
{
    // The mirror image of the comma cases: '1.5', refused there, is read here, and '1,5' is
    // refused. Output follows the same setting, so ora_char writes a point.
    return {
        {"ora_num('1.5')", R(1.5)},
        {"ora_num('1,5')", Err("ORA-01722")},
        {"ora_char(1.5)", T("1.5")},
    };
}

// The text a number takes when it is used as a string, with the session's decimal comma and no
// zero before it.
inline std::vector<Case> NumberTextAsOraclePrintsIt()
{
    // Whole reals lose their fraction and minus zero loses its sign. 1e21 is still written out in
    // full, while 1e50 takes the exponent form. Adding 0.1 and 0.2 as doubles gives
    // 0.30000000000000004, so ",3" also shows that ora_add works in decimals. Text passes
    // unchanged unless it has the full shape of a stored date, with its time: '2024-03-05
    // 10:20:30' is rewritten as 05/03/2024, but '2024-03-05' stays as it is.
    return {
        {"ora_char(1234.5)", T("1234,5")},
        {"ora_char(0.5)", T(",5")},
        {"ora_char(-0.5)", T("-,5")},
        {"ora_char(2.0)", T("2")},
        {"ora_char(-0.0)", T("0")},
        {"ora_char(100)", T("100")},
        {"ora_char(1e21)", T("1000000000000000000000")},
        {"ora_char(1e50)", T("1E+50")},
        {"ora_char(1e125)", T("1E+125")},
        {"ora_char(-1.5e-130)", T("-1,5E-130")},
        {"ora_char(0.00001)", T(",00001")},
        {"ora_char(123456789012.34)", T("123456789012,34")},
        {"ora_char(ora_add(0.1, 0.2))", T(",3")},
        {"ora_char(1.0/3)", T(",3333333333333333"), kDoubleDivision},
        {"ora_char('abc')", T("abc")},
        {"ora_char('')", Null()},
        {"ora_char(NULL)", Null()},
        {"ora_char('2024-03-05 10:20:30')", T("05/03/2024")},  // a stored date
        {"ora_char('2024-03-05')", T("2024-03-05")},           // just text
    };
}

// Turns text into a stored date, either from the stored form itself, with or without a time, or by
// the session's format, here day, month and year.
inline std::vector<Case> ImplicitDateUnderNlsDateFormat()
{
    // Surrounding blanks, single digits and other separators are accepted. Each error tells which
    // part failed: 32 is no day of any month (ORA-01847), 13 is no month (ORA-01843), and 31
    // February has a possible day and month that do not go together (ORA-01839). Text left over
    // after the format is an error as well, and a number is refused by its type before any
    // reading.
    return {
        {"ora_date('2024-03-05')", T("2024-03-05 00:00:00")},
        {"ora_date('2024-03-05 10:20:30')", T("2024-03-05 10:20:30")},
        {"ora_date('2024-03-05T10:20:30')", T("2024-03-05 10:20:30")},
        {"ora_date('05/03/2024')", T("2024-03-05 00:00:00")},
        {"ora_date(' 5/3/2024 ')", T("2024-03-05 00:00:00")},
        {"ora_date('05-03-2024')", T("2024-03-05 00:00:00")},
        {"ora_date(NULL)", Null()},
        {"ora_date('')", Null()},
        {"ora_date('31/02/2024')", Err("ORA-01839")},
        {"ora_date('05/13/2024')", Err("ORA-01843: not a valid month")},
        {"ora_date('32/01/2024')", Err("ORA-01847: day of month must be between 1 and last day of month")},
        {"ora_date('abc')", Err("ORA-01858")},
        {"ora_date('05/03/2024 10:00')", Err("ORA-01830: date format picture ends before converting entire input string")},
        {"ora_date(5)", Err("ORA-00932")},
    };
}

// Under NLS_DATE_FORMAT 'DD-MON-YYYY HH24:MI' and NLS_DATE_LANGUAGE ENGLISH.
inline std::vector<Case> ImplicitDateInEnglishWithMonthNames()
{
    // The input may stop before the time, which is then midnight, but a time that is given must be
    // valid. MON also reads the full name MARCH, in any case. FEV is the Portuguese abbreviation
    // and so no month in English. The last case goes the other way and writes a stored date in the
    // same format.
    return {
        {"ora_date('05-mar-2024 14:30')", T("2024-03-05 14:30:00")},
        {"ora_date('05-MARCH-2024')", T("2024-03-05 00:00:00")},
        {"ora_date('05-MAR-2024 25:00')", Err("ORA-01850")},
        {"ora_date('05-FEV-2024')", Err("ORA-01843")},
        {"ora_char('2024-03-05 14:30:00')", T("05-MAR-2024 14:30")},
    };
}

// NULL and empty text add nothing, and a result without any characters is NULL, not an empty
// string.
inline std::vector<Case> ConcatTreatsNullAsEmpty()
{
    // Numbers and dates take the session's form when ora_num_char or ora_date_char is written
    // around them: 1.5 becomes "1,5". A stored date passed without ora_date_char is plain text and
    // keeps its stored form. NULLs are tried in each position and inside nested calls, since a
    // NULL in the middle must not cut off what follows it.
    return {
        {"ora_concat('a', NULL, 'b')", T("ab")},
        {"ora_concat(NULL, NULL)", Null()},
        {"ora_concat('', '')", Null()},
        {"ora_concat('x', 1.5, 2)", T("x1,52"), kNumbersInConcat},
        {"ora_concat('x', ora_num_char(1.5), ora_num_char(2))", T("x1,52")},
        {"ora_concat('Data: ', '2024-03-05 00:00:00')", T("Data: 2024-03-05 00:00:00")},  // text stays text
        {"ora_concat('Data: ', ora_date_char('2024-03-05 00:00:00'))", T("Data: 05/03/2024")},
        {"ora_num_char(1.5)", T("1,5")},
        {"ora_concat('ç', 'ã')", T("çã")},
        {"ora_concat(NULL, NULL, NULL)", Null()},
        {"ora_concat(NULL, 'a', NULL, 'b')", T("ab")},
        {"ora_concat('a', NULL, 'b', NULL, 'c')", T("abc")},
        {"ora_concat(ora_concat('a', NULL), ora_concat(NULL, 'b'), NULL)", T("ab")},
    };
}

// ---- TO_CHAR, TO_DATE, TO_NUMBER ----------------------------------------------------------

inline std::vector<Case> ToCharOfNumbersWithFormatModels()
{
    // Without FM the width is fixed: '999G999D00' has ten positions plus one for the sign, so
    // 1.234,50 gets three blanks in front. A number too large for its model becomes '#' over that
    // whole width, sign included, so 1000 in '999' gives four, even with FM. Rounding works on the
    // decimal value: 1.005 gives 1,01 although the nearest double lies slightly below it. L takes
    // ten positions, so 'L9' is 1 + 10 + 1 = 12 characters wide, and a minus sign stands before
    // the currency.
    return {
        {"ora_to_char(1234.5, 'FM999G999D00')", T("1.234,50")},
        {"ora_to_char(1234.5, '999G999D00')", T("   1.234,50")},
        {"ora_to_char(-1234.5, '999G999D00')", T("  -1.234,50")},
        {"ora_to_char(1234567.891, 'FM999G999G990D00')", T("1.234.567,89")},
        {"ora_to_char(-1234.5, 'FM999G999G990D00')", T("-1.234,50")},
        {"ora_to_char(123, 'FM9G999')", T("123")},
        {"ora_to_char(5, '09')", T(" 05")},
        {"ora_to_char(-5, '09')", T("-05")},
        {"ora_to_char(12, '0000')", T(" 0012")},
        {"ora_to_char(1234, 'FM0000')", T("1234")},
        {"ora_to_char(0.5, '990D00')", T("   0,50")},
        {"ora_to_char(0.5, '999D99')", T("    ,50")},
        {"ora_to_char(0, '999')", T("   0")},
        {"ora_to_char(0, 'FM999D99')", T("0,")},
        {"ora_to_char(1.5, 'FM999D99')", T("1,5")},
        {"ora_to_char(1.5, '9D99')", T(" 1,50")},
        {"ora_to_char(1000, '999')", T("####")},
        {"ora_to_char(1000, 'FM999')", T("####")},
        {"ora_to_char(1.005, 'FM990D00')", T("1,01")},  // rounds the decimal value, half up
        {"ora_to_char(2.675, 'FM0D00')", T("2,68")},
        {"ora_to_char(-0.001, 'FM990D00')", T("0,00")},
        {"ora_to_char(9.999, 'FM990D00')", T("10,00")},
        {"ora_to_char(5, 'S999')", T("  +5")},
        {"ora_to_char(-5, '999MI')", T("  5-")},
        {"ora_to_char(5, 'FM999MI')", T("5")},
        {"ora_to_char(-5, '999PR')", T("  <5>")},
        {"ora_to_char(1234.5, 'FM9,999.00')", T("1,234.50")},
        {"ora_to_char(1234.5, 'FM999G999D00', 'NLS_NUMERIC_CHARACTERS=''.,''')", T("1,234.50")},
        {"ora_to_char(12345678901234, 'FM999999999999990D00')", T("12345678901234,00")},
        {"ora_to_char('12,5', 'FM990D00')", T("12,50")},
        {"ora_to_char(7, 'TM')", T("7")},
        {"ora_to_char(NULL, '999')", Null()},
        {"ora_to_char(5, NULL)", Null()},
        {"ora_to_char(5, 'ABC')", Err("ORA-01481")},
        {"ora_to_char('abc', '999')", Err("ORA-01722")},
        {"ora_to_char(1, 'FM9', 'NLS_TERRITORY=BRAZIL')", Err("ORA-12702")},
        {"ora_to_char(2.5)", T("2,5")},
        // L: the session's NLS_CURRENCY (R$ here), or the one of the call
        {"ora_to_char(1234.5, 'FML999G999D00')", T("R$1.234,50")},
        {"ora_to_char(5, 'FM990D00L')", T("5,00R$")},
        {"ora_to_char(-5, 'FML990D00', 'NLS_CURRENCY=''US$''')", T("-US$5,00")},
        {"ora_to_char(5, 'L9')", T("         R$5")},
        {"ora_to_number('R$1.234,50', 'L999G999D00')", R(1234.5)},
    };
}

// B, V, EEEE, RN and X, and what does not fit them. Oracle's own examples where it gives them.
inline std::vector<Case> NumberFormatElementsBeyondDigits()
{
    // V shifts by the digits after it: 123.45 under '999V99' is multiplied by 100 and printed as
    // 12345, and reading divides again. With EEEE the rounding can carry: 9.96 to one decimal is
    // 10.0, rewritten as 1.0E+01. RN and X round first, so 2.5 is III and 12.5 is d. MCMXCIV has 7
    // letters and gets 8 blanks to fill 15. For X, 15345 is 3*4096 + 11*256 + 15*16 + 1, hence
    // 3BF1; 256 needs three digits, so 'XX' gives '#' for both digits and the leading blank.
    return {
        // B: a zero integer part is blank, a zero all blank (as wide as the result)
        {"ora_to_char(0, 'B9999')", T("     ")},
        {"ora_to_char(1, 'B9999')", T("    1")},
        {"ora_to_char(0, 'B90.99')", T("      ")},
        {"ora_to_char(0.5, 'B90D99')", T("   ,50")},
        {"ora_to_char(-0.5, 'B90D99')", T("  -,50")},
        {"ora_to_char(12.5, 'B90D99')", T(" 12,50")},
        {"ora_to_char(0, 'FMB9999')", Null()},
        // V: multiplied by ten to the digits after it
        {"ora_to_char(123.45, '999V99')", T(" 12345")},
        {"ora_to_char(1.2345, '9V99')", T(" 123")},
        {"ora_to_char(-5, 'FM99V9')", T("-50")},
        {"ora_to_char(123.45, '99V9')", T("####")},
        // EEEE: one digit, the fraction the format has, an exponent of two digits at least
        {"ora_to_char(123.456, '9.9EEEE')", T("  1.2E+02")},
        {"ora_to_char(1e123, '9.9EEEE')", T("  1.0E+123")},
        {"ora_to_char(123.456, 'FM9.9EEEE')", T("1.2E+02")},
        {"ora_to_char(-123.456, '9D99EEEE')", T(" -1,23E+02")},
        {"ora_to_char(0.000123, 'FM9.99EEEE')", T("1.23E-04")},
        {"ora_to_char(9.96, 'FM9.9EEEE')", T("1.0E+01")},
        {"ora_to_char(0, '9.9EEEE')", T("  0.0E+00")},
        {"ora_to_char(1.5e-130, 'FM9EEEE')", T("2E-130")},
        {"ora_to_char(5, 'FM9EEEEMI')", T("5E+00")},
        // RN: 1 to 3999, in the case it is written, 15 characters unless FM
        {"ora_to_char(1994, 'RN')", T("        MCMXCIV")},
        {"ora_to_char(1994, 'FMrn')", T("mcmxciv")},
        {"ora_to_char(3999, 'FMRN')", T("MMMCMXCIX")},
        {"ora_to_char(2.5, 'FMRN')", T("III")},
        {"ora_to_char(4, 'fmRN')", T("IV")},
        {"ora_to_char(0, 'RN')", T("###############")},
        {"ora_to_char(4000, 'FMRN')", T("###############")},
        {"ora_to_char(-12, 'RN')", T("###############")},
        // X: a whole number of at least zero in hexadecimal, a blank before it unless FM
        {"ora_to_char(255, 'XX')", T(" FF")},
        {"ora_to_char(15, '0X')", T(" 0F")},
        {"ora_to_char(15, 'fm0X')", T("0F")},
        {"ora_to_char(15345, 'fm0XXXX')", T("03BF1")},
        {"ora_to_char(15345, 'fm0xxxx')", T("03bf1")},
        {"ora_to_char(12.49, 'fm0xxxx')", T("0000c")},
        {"ora_to_char(12.5, 'fm0xxxx')", T("0000d")},
        {"ora_to_char(0, 'X')", T(" 0")},
        {"ora_to_char(256, 'XX')", T("###")},
        {"ora_to_char(-1, 'XX')", T("###")},
        {"ora_to_char(9223372036854775807, 'FMXXXXXXXXXXXXXXXX')", T("7FFFFFFFFFFFFFFF")},
        // models Oracle refuses
        {"ora_to_char(1, 'RN9')", Err("ORA-01481")},
        {"ora_to_char(1, '9X')", Err("ORA-01481")},
        {"ora_to_char(1, 'X0')", Err("ORA-01481")},
        {"ora_to_char(1, '9G9EEEE')", Err("ORA-01481")},
        {"ora_to_char(1, '99V9D9')", Err("ORA-01481")},
        {"ora_to_char(1, 'BB9')", Err("ORA-01481")},
        {"ora_to_char(1, 'EEEE')", Err("ORA-01481")},
        // TO_NUMBER reads them back
        {"ora_to_number('FF', 'XX')", I(255)},
        {"ora_to_number('03bf1', '0XXXX')", I(15345)},
        {"ora_to_number('FFF', 'XX')", Err("ORA-01722")},
        {"ora_to_number('FG', 'XX')", Err("ORA-01722")},
        {"ora_to_number('12345', '999V99')", R(123.45)},
        {"ora_to_number('1,2E+02', '9D9EEEE')", R(120)},
        {"ora_to_number('-1.5e-3', 'S9.9EEEE')", R(-0.0015)},
        {"ora_to_number('1,2', '9D9EEEE')", Err("ORA-01722")},
    };
}

// Dates: 2024-03-05 14:07:09 is a Tuesday.
inline const std::string kTuesday = "'2024-03-05 14:07:09'";

// Builds a case that formats kTuesday. The format goes between single quotes as it stands, so a
// quote inside it has to be doubled by the caller. The case carries no SQLite reason and so
// applies to both engines.
inline Case DateFormatted(const std::string& fmt, Expect e)
{
    return {"ora_to_char(" + kTuesday + ", '" + fmt + "')", std::move(e)};
}

// As DateFormatted, with a third argument for the language. That text is also spliced in between
// quotes, which is why a quoted language is written with doubled quotes, as in ''Spanish''.
inline Case DateFormattedIn(const std::string& fmt, const std::string& nls, Expect e)
{
    return {"ora_to_char(" + kTuesday + ", '" + fmt + "', '" + nls + "')", std::move(e)};
}

// The session's language is Portuguese here; the cases built with DateFormattedIn override it for
// a single call.
inline std::vector<Case> ToCharOfDatesWithNamesInEachLanguage()
{
    const auto c = DateFormatted;
    const auto cl = DateFormattedIn;
    // Names are padded to the longest one of their language: Março gets 4 blanks to match the 9
    // letters of Fevereiro, and Marzo 5 to match Septiembre. The capitals of the format decide
    // those of the name. 5 March is day 31 + 29 + 5 = 65 of the year, in its tenth block of seven
    // days, and Tuesday is day 3 because Sunday is 1. SSSSS is 14*3600 + 7*60 + 9 = 50829. FM acts
    // from where it stands, so a DD before it keeps its zero.
    return {
        c("DD/MM/YYYY", T("05/03/2024")),
        c("fmDD/MM/YYYY", T("5/3/2024")),
        c("Month", T("Março    ")),
        c("MONTH", T("MARÇO    ")),
        c("month", T("março    ")),
        c("fmMonth", T("Março")),
        c("Mon", T("Mar")),
        c("MON/YY", T("MAR/24")),
        c("Day", T("Terça-Feira  ")),
        c("fmDAY", T("TERÇA-FEIRA")),
        c("DY", T("TER")),
        c("D DDD Q WW W", T("3 065 1 10 1")),
        c("J", T("2460375")),
        c("HH24:MI:SS", T("14:07:09")),
        c("HH:MI AM", T("02:07 PM")),
        c("hh12 am", T("02 pm")),
        c("SSSSS", T("50829")),
        c("YYYY YYY YY Y", T("2024 024 24 4")),
        c("\"Em\" DD \"de\" fmMonth \"de\" YYYY", T("Em 05 de Março de 2024")),
        c("DD/XX", Err("ORA-01821")),
        cl("DD Month", "nls_date_language=English", T("05 March    ")),
        cl("Month", "NLS_DATE_LANGUAGE = SPANISH", T("Marzo     ")),
        cl("fmDay", "nls_date_language=english", T("Tuesday")),
        cl("Dy", "NLS_DATE_LANGUAGE=''Spanish''", T("Mar")),
        cl("DD/MM/YYYY", "nls_date_language=Klingon", Err("ORA-12702")),
        {"ora_to_char('2024-03-05 14:07:09')", T("05/03/2024")},
        {"ora_to_char('2024-03-05', 'DD.MM.YY')", T("05.03.24")},
    };
}

// IW, RM, and the TH and SP suffixes (always in English) in the case they are written.
inline std::vector<Case> IsoWeekRomanMonthAndSuffixes()
{
    const auto c = DateFormatted;
    // Like DateFormatted, but for a date of the case's own, given without quotes and with a time
    // where the format needs one.
    const auto on = [](const std::string& date, const std::string& fmt, Expect e) {
        return Case{"ora_to_char('" + date + "', '" + fmt + "')", std::move(e)};
    };
    // An ISO week belongs to the year that holds its Thursday, so 3 January 2021 still falls in
    // week 53 and 30 December 2024 already in week 01. RM is padded to four characters, the length
    // of VIII. The numbers 11, 12 and 13 take TH although they end in 1, 2 and 3, while 21 takes
    // ST. TH and SP may come in either order. 9 April 2024 is day 31 + 29 + 31 + 9 = 100. A suffix
    // on a name, as in MONTHTH, is refused.
    return {
        c("IW", T("10")),
        on("2021-01-03", "IW", T("53")),  // a Sunday: the last week of 2020
        on("2021-01-04", "IW", T("01")),
        on("2024-12-30", "IW", T("01")),  // a Monday: the first week of 2025
        on("2026-12-31", "fmIW", T("53")),
        c("RM", T("III ")),
        c("DD-fmRM-YYYY", T("05-III-2024")),
        c("rm", T("iii ")),
        on("2024-08-01", "RM", T("VIII")),
        on("2024-12-01", "fmrm", T("xii")),
        c("DDTH", T("05TH")),
        c("fmDDTH", T("5TH")),
        c("DDth", T("05th")),
        c("DDSP", T("FIVE")),
        c("Ddsp", T("Five")),
        c("ddsp", T("five")),
        c("DDSPTH", T("FIFTH")),
        c("DdTHSP", T("Fifth")),
        c("DDDTH", T("065TH")),
        c("DDDSPTH", T("SIXTY-FIFTH")),
        c("MMSPTH", T("THIRD")),
        c("YYYYSP", T("TWO THOUSAND TWENTY-FOUR")),
        c("Yyyysp", T("Two Thousand Twenty-Four")),
        c("HH24SP:MISP", T("FOURTEEN:SEVEN")),
        c("Jsp", T("Two Million Four Hundred Sixty Thousand Three Hundred Seventy-Five")),
        c("fmIWTH", T("10TH")),
        on("2024-03-01", "DDTH", T("01ST")),
        on("2024-03-02", "fmDDTH", T("2ND")),
        on("2024-03-03", "fmDDTH", T("3RD")),
        on("2024-03-11", "fmDDTH", T("11TH")),
        on("2024-03-12", "fmDDSPTH", T("TWELFTH")),
        on("2024-03-13", "fmDDTH", T("13TH")),
        on("2024-03-20", "fmDDSPTH", T("TWENTIETH")),
        on("2024-03-21", "fmDDTH", T("21ST")),
        on("2024-03-22", "fmDDTH", T("22ND")),
        on("2024-03-23", "fmddth", T("23rd")),
        on("2024-04-09", "DDDSPTH", T("ONE HUNDREDTH")),
        on("2024-03-05 00:30:00", "HH24SP", T("ZERO")),
        DateFormattedIn("fmDDTH \"of\" Month, YYYY", "nls_date_language=English", T("5TH of March, 2024")),
        DateFormattedIn("fmDdspth \"de\" Month", "nls_date_language=Portuguese", T("Fifth de Março")),
        c("MONTHTH", Err("ORA-01821")),
        // reading: a Roman month is read, what only formats output is refused
        {"ora_to_date('05-III-2024', 'DD-RM-YYYY')", T("2024-03-05 00:00:00")},
        {"ora_to_date('05 viii 2024', 'DD RM YYYY')", T("2024-08-05 00:00:00")},
        {"ora_to_date('05-Z-2024', 'DD-RM-YYYY')", Err("ORA-01843")},
        {"ora_to_date('05TH', 'DDTH')", Err("ORA-01820")},
        {"ora_to_date('10 2024', 'IW YYYY')", Err("ORA-01820")},
    };
}

// Under NLS_DATE_LANGUAGE ENGLISH and NLS_DATE_FORMAT 'fmDay, DD Month YYYY'.
inline std::vector<Case> DateTextInEnglishUnderFillMode()
{
    // The first case gives its own format, the second has none and so shows the session's, in
    // which FM stands before Day alone yet also takes the zero from 05 and the padding from March.
    return {
        DateFormatted("fmDay", T("Tuesday")),
        {"ora_char(" + kTuesday + ")", T("Tuesday, 5 March 2024")},  // FM holds until the next FM
    };
}

// The reading side of the format models: what each element accepts, what fills the parts that are
// missing, and which error names the part that failed.
inline std::vector<Case> ToDateReadsFormatModels()
{
    const QDate today = QDate::currentDate();
    // A format without a month takes the current one, with day 1 and midnight, so this expectation
    // is computed and not fixed: in June it is 2024-06-01 00:00:00. The month is padded to two
    // digits, as a stored date has it.
    const std::string thisMonth = QString("2024-%1-01 00:00:00").arg(today.month(), 2, 10, QChar('0')).toStdString();
    // Separators and digit counts are loose unless FX is given, when '5/03/2024' fails for its
    // single digit; FXFM relaxes the widths again. RR picks the century, so 24 is 2024 and 85 is
    // 1985. 12:15 AM is a quarter past midnight. Each part has its own error: hour 25 gives
    // ORA-01850 under HH24, hour 13 gives ORA-01849 under HH, and minute 61 gives ORA-01851. Day
    // 30 is possible in itself, so 30 February is ORA-01839, while day 00 is ORA-01847. Input left
    // over at the end gives ORA-01830.
    return {
        {"ora_to_date('05/03/2024', 'DD/MM/YYYY')", T("2024-03-05 00:00:00")},
        {"ora_to_date('5-3-2024 14:07', 'DD/MM/YYYY HH24:MI')", T("2024-03-05 14:07:00")},
        {"ora_to_date('05032024', 'DDMMYYYY')", T("2024-03-05 00:00:00")},
        {"ora_to_date('05 de março de 2024', 'DD \"de\" Month \"de\" YYYY')", T("2024-03-05 00:00:00")},
        {"ora_to_date('05-MAR-2024', 'DD-MON-YYYY', 'nls_date_language=english')", T("2024-03-05 00:00:00")},
        {"ora_to_date('05-FEV-2024', 'DD-MON-YYYY')", T("2024-02-05 00:00:00")},
        {"ora_to_date('Terça-feira, 05/03/2024', 'Day, DD/MM/YYYY')", T("2024-03-05 00:00:00")},
        {"ora_to_date('02:30 PM', 'HH:MI AM') >= ''", I(1), kDateAsText},
        {"substr(ora_to_date('02:30 PM', 'HH:MI AM'), 12)", T("14:30:00"), kDateAsText},
        {"substr(ora_to_date('12:15 AM', 'HH:MI AM'), 12)", T("00:15:00"), kDateAsText},
        {TimeOf("ora_to_date('02:30 PM', 'HH:MI AM')"), T("14:30:00")},
        {TimeOf("ora_to_date('12:15 AM', 'HH:MI AM')"), T("00:15:00")},
        {"ora_to_date('05/03/24', 'DD/MM/RR')", T("2024-03-05 00:00:00")},
        {"ora_to_date('05/03/85', 'DD/MM/RR')", T("1985-03-05 00:00:00")},
        {"ora_to_date('2024', 'YYYY')", T(thisMonth)},
        {"ora_to_date('05/03/2024')", T("2024-03-05 00:00:00")},
        {"ora_to_date(NULL, 'DD')", Null()},
        {"ora_to_date('05-XYZ-2024', 'DD-MON-YYYY')", Err("ORA-01843: not a valid month")},
        {"ora_to_date('05/03/2024 10', 'DD/MM/YYYY')", Err("ORA-01830")},
        {"ora_to_date('30/02/2024', 'DD/MM/YYYY')", Err("ORA-01839")},
        {"ora_to_date('00/02/2024', 'DD/MM/YYYY')", Err("ORA-01847")},
        {"ora_to_date('01/00/2024', 'DD/MM/YYYY')", Err("ORA-01843")},
        {"ora_to_date('25:00', 'HH24:MI')", Err("ORA-01850")},
        {"ora_to_date('10:61', 'HH24:MI')", Err("ORA-01851")},
        {"ora_to_date('13:00', 'HH:MI')", Err("ORA-01849")},
        {"ora_to_date('x5/03/2024', 'DD/MM/YYYY')", Err("ORA-01858")},
        {"ora_to_date('05/03/2024', '\"Dia\" DD/MM/YYYY')", Err("ORA-01861: literal does not match format string")},
        {"ora_to_date('01/01/0000', 'DD/MM/YYYY')", Err("ORA-01841")},
        // YY and RR also read a whole four-digit year; YYMMDD still reads two digits
        {"ora_to_date('15/03/2024', 'DD/MM/YY')", T("2024-03-15 00:00:00")},
        {"ora_to_date('15/03/1985', 'DD/MM/RR')", T("1985-03-15 00:00:00")},
        {"ora_to_date('240315', 'YYMMDD')", T("2024-03-15 00:00:00")},
        {"ora_to_date('2,024', 'Y,YYY')", T(thisMonth)},
        // FX: the input must match exactly (FM relaxes the widths)
        {"ora_to_date('15/03/2024', 'FXDD/MM/YYYY')", T("2024-03-15 00:00:00")},
        {"ora_to_date('5/03/2024', 'FXDD/MM/YYYY')", Err("ORA-01861")},
        {"ora_to_date('15-03-2024', 'FXDD/MM/YYYY')", Err("ORA-01861")},
        {"ora_to_date('15/03/24', 'FXDD/MM/YYYY')", Err("ORA-01861")},
        {"ora_to_date('15/03/2024', 'FXDD/MM/YY')", Err("ORA-01830")},
        {"ora_to_date(' 15/03/2024', 'FXDD/MM/YYYY')", Err("ORA-01858")},
        {"ora_to_date('5/3/2024', 'FXFMDD/MM/YYYY')", T("2024-03-05 00:00:00")},
    };
}

inline std::vector<Case> YearWithThousandsSeparator()
{
    // The comma belongs to the element and is written even where the session groups numbers with a
    // point. Years below 1000 are filled to four digits: 987 gives 0,987.
    return {
        {"ora_to_char('2024-03-05 00:00:00', 'Y,YYY')", T("2,024")},
        {"ora_to_char('0987-03-05 00:00:00', 'Y,YYY')", T("0,987")},
    };
}

// Reads text as a number by a format, with the session's separators unless the call names others.
inline std::vector<Case> ToNumberWithFormatAndNls()
{
    // In '1.234,50' the point groups and the comma is decimal; the NLS argument swaps the two for
    // that call alone. MI reads a sign after the digits, so '12-' is -12. The text may not have
    // more digits than the format: '12345' does not fit '999', and '1,234' has three decimals
    // where '9D9' allows one. Without a format the rules for implicit numbers apply, including the
    // blanks around the value.
    return {
        {"ora_to_number('1.234,50', '999G999D00')", R(1234.5)},
        {"ora_to_number('1,234.50', '9G999D99', 'NLS_NUMERIC_CHARACTERS=''.,''')", R(1234.5)},
        {"ora_to_number('-1.234', '9G999')", I(-1234)},
        {"ora_to_number('12-', '99MI')", I(-12)},
        {"ora_to_number(' 12,5 ')", R(12.5)},
        {"ora_to_number(7)", I(7)},
        {"ora_to_number(NULL)", Null()},
        {"ora_to_number('12345', '999')", Err("ORA-01722")},
        {"ora_to_number('1,234', '9D9')", Err("ORA-01722")},
        {"ora_to_number('abc')", Err("ORA-01722: invalid number")},
    };
}

// ---- numbers ------------------------------------------------------------------------------

inline std::vector<Case> ArithmeticKeepsDecimalsExact()
{
    // In binary 0.1 + 0.2 is 0.30000000000000004, so these comparisons with = hold only if the
    // functions compute in decimals. Integers stay integers while the result fits: 6 / 3 is I(2),
    // 7 / 2 is R(3.5), and the largest 64-bit integer plus 1 continues as a real instead of
    // wrapping round. NULL is looked at before the divisor, so NULL / 0 is NULL and not an error.
    // Text operands are converted first and a '0' divides like 0.
    return {
        {"ora_sub(ora_add(0.1, 0.2), 0.3)", R(0)},
        {"ora_add(0.1, 0.2) = 0.3", I(1)},
        {"ora_sub(1234.56, 1234.55) = 0.01", I(1)},
        {"ora_add(1, 2)", I(3)},
        {"ora_add(1, 2.5)", R(3.5)},
        {"ora_add('1,5', 1)", R(2.5)},
        {"ora_add(NULL, 1)", Null()},
        {"ora_sub(1, NULL)", Null()},
        {"ora_add('x', 1)", Err("ORA-01722: invalid number")},
        {"ora_add(9223372036854775807, 1)", R(9223372036854775808.0)},
        {"ora_add(98765432109.123456, 0.000001) = 98765432109.123457", I(1)},
        {"ora_mul(3, 4)", I(12)},
        {"ora_mul(1.1, 1.1) = 1.21", I(1)},
        {"ora_mul(1234.56, 0.15) = 185.184", I(1)},
        {"ora_mul(NULL, 2)", Null()},
        {"ora_div(6, 3)", I(2)},
        {"ora_div(7, 2)", R(3.5)},
        {"ora_div(1, 3)", R(1.0 / 3)},
        {"ora_div(0.3, 0.1)", R(3)},
        {"ora_div(1, 0)", Err("ORA-01476: divisor is equal to zero")},
        {"ora_div(1.5, '0')", Err("ORA-01476")},
        {"ora_div(NULL, 0)", Null()},
        {"ora_neg(5)", I(-5)},
        {"ora_neg(-2.5)", R(2.5)},
        {"ora_neg(NULL)", Null()},
    };
}

// CEIL, FLOOR, POWER and SQRT, with the errors for arguments outside their domain.
inline std::vector<Case> CeilFloorPowerSqrt()
{
    // CEIL and FLOOR follow the number line and not the size: -2.1 goes up to -2 and down to -3. A
    // whole result is an integer even from a fractional exponent, as 4 to the power 0.5 shows. A
    // negative base takes whole exponents only, and zero to a negative power counts as a division
    // by zero. The argument in ORA-01428 is written with a point and no leading zero, '.5',
    // although the session uses a comma.
    return {
        {"ora_ceil(2.1)", I(3)},
        {"ora_ceil(-2.1)", I(-2)},
        {"ora_floor(-2.1)", I(-3)},
        {"ora_floor('2,9')", I(2)},
        {"ora_power(2, 10)", I(1024)},
        {"ora_power(-2, 3)", I(-8)},
        {"ora_power(4, 0.5)", I(2)},
        {"ora_power(-2, 0.5)", Err("ORA-01428: argument '.5' is out of range")},
        {"ora_power(0, -1)", Err("ORA-01476")},
        {"ora_power(NULL, 2)", Null()},
        {"ora_sqrt(2.25)", R(1.5)},
        {"ora_sqrt(2)", R(1.4142135623730951)},  // the double nearest to Oracle's 40 digits
        {"ora_power(2, 0.5)", R(1.4142135623730951)},
        {"ora_sqrt(-4)", Err("ORA-01428: argument '-4' is out of range")},
        {"ora_div(1234.56, 3)", R(411.52)},
    };
}

// Oracle's NUMBER holds less than 1E+126: a result beyond it is ORA-01426, one below 1E-130
// is zero.
inline std::vector<Case> NumericOverflow()
{
    // The cases stand on both sides of the limit: 1e100 * 1e25 is 1e125 and fits, while 1e100 *
    // 1e26 is 1e126 and does not. Sums overflow too: 9e125 + 9e125 is 1.8e126. The upper values
    // are compared with > 9.99e124, which leaves room for the last digits of a double. At the
    // lower end 10 to the power -130 is kept, and -131 gives zero without an error. The error must
    // also pass through an outer call, as under ora_to_char.
    return {
        {"ora_mul(1e300, 1e300)", Err("ORA-01426: numeric overflow")},
        {"ora_to_char(ora_mul(1e300, 1e300), 'FM999G999D00')", Err("ORA-01426")},
        {"ora_mul(1e100, 1e26)", Err("ORA-01426")},
        {"ora_mul(-1e100, 1e26)", Err("ORA-01426")},
        {"ora_mul(1e100, 1e25) > 9.99e124", I(1)},
        {"ora_add(9e125, 9e125)", Err("ORA-01426")},
        {"ora_sub(-9e125, 9e125)", Err("ORA-01426")},
        {"ora_div(1e125, 0.01)", Err("ORA-01426")},
        {"ora_power(10, 400)", Err("ORA-01426")},
        {"ora_power(10, 126)", Err("ORA-01426")},
        {"ora_power(-10, 127)", Err("ORA-01426")},
        {"ora_power(10, 125) > 9.99e124", I(1)},
        {"ora_power(10, -131)", R(0)},
        {"ora_power(2, 0.5) = ora_sqrt(2)", I(1)},
        {"ora_to_char(ora_power(10, -130))", T("1E-130")},
        {"ora_mul(1e-100, 1e-100)", R(0)},
        {"ora_div(1e-100, 1e100)", R(0)},
    };
}

// Rounding and truncating to a number of places, and the sign rules of SIGN, MOD and ABS.
inline std::vector<Case> TruncRoundSignModAbs()
{
    // The double nearest to 2.675 lies just below it, so rounding in binary would give 2.67; the
    // decimal value gives 2.68. Halves go away from zero: -2.5 becomes -3. Negative places count
    // to the left of the decimal mark, so 1250 at -2 is 1300, and truncating 1299 gives 1200. MOD
    // takes its sign from the first argument: -11 + 2*4 is -3, while 11 by -4 leaves 3. A divisor
    // of 0 returns the first argument instead of raising an error.
    return {
        {"ora_round_num(2.675, 2)", R(2.68)},
        {"ora_round_num(1.005, 2)", R(1.01)},
        {"ora_round_num(2.5)", I(3)},
        {"ora_round_num(-2.5)", I(-3)},
        {"ora_trunc_num(-2.7)", I(-2)},
        {"ora_trunc_num(1234.5678, 2)", R(1234.56)},
        {"ora_round_num(1234.5678, 3)", R(1234.568)},
        {"ora_round_num(1234.5678, -2)", I(1200)},
        {"ora_trunc_num(1299, -2)", I(1200)},
        {"ora_round_num(1250, -2)", I(1300)},
        {"ora_round_num(-1250, -2)", I(-1300)},
        {"ora_round_num(7, 2)", I(7)},
        {"ora_round_num(1.23456789012345e-10, 12)", R(1.23e-10)},
        {"ora_trunc_num('12,99')", I(12)},
        {"ora_round_num(NULL)", Null()},
        {"ora_round_num(5, NULL)", Null()},
        {"ora_sign(-3.2)", I(-1)},
        {"ora_sign(0)", I(0)},
        {"ora_sign('5')", I(1)},
        {"ora_sign(NULL)", Null()},
        {"ora_mod(11, 4)", I(3)},
        {"ora_mod(-11, 4)", I(-3)},
        {"ora_mod(11, -4)", I(3)},
        {"ora_mod(5, 0)", I(5)},
        {"ora_mod(5.5, 2)", R(1.5)},
        {"ora_mod(0.3, 0.1)", R(0)},
        {"ora_mod(NULL, 2)", Null()},
        {"ora_abs(-5)", I(5)},
        {"ora_abs(-2.5)", R(2.5)},
        {"ora_abs('x')", Err("ORA-01722")},
    };
}

// The first argument sets the type for the comparison, and the others are converted to it.
inline std::vector<Case> GreatestAndLeastCompareByTheFirstArgument()
{
    // After the number 1, the text '5' is read as 5 and the result is an integer; after the text
    // '10', '9' wins because the characters are compared. So 'x' fails after a number and would
    // not after a text. One NULL among the arguments makes the result NULL. É comes after Z
    // because the order is by character code, not alphabetical. Stored dates can be compared as
    // text, since year, month and day stand in that order with fixed widths.
    return {
        {"ora_greatest(1, 3, 2)", I(3)},
        {"ora_least(1.5, 3, 2)", R(1.5)},
        {"ora_greatest(1, '5')", I(5)},
        {"ora_greatest(10, '9')", I(10)},
        {"ora_greatest('10', '9')", T("9")},  // text compares as text
        {"ora_greatest(1, NULL, 3)", Null()},
        {"ora_least('b', 'a', 'c')", T("a")},
        {"ora_greatest('É', 'Z')", T("É")},
        // dates arrive converted by the translator, as canonical text that orders as they do
        {"ora_greatest('2024-03-05 00:00:00', ora_date('10/03/2024'))", T("2024-03-10 00:00:00")},
        {"ora_least('2024-03-05 00:00:00', ora_date('2024-01-31'))", T("2024-01-31 00:00:00")},
        {"ora_least(2, 'x')", Err("ORA-01722")},
        {"ora_greatest('2024-03-05', '2024-03-10')", T("2024-03-10")},  // short text is not a stored date
    };
}

// ---- strings ------------------------------------------------------------------------------

inline std::vector<Case> SubstrAndInstrPositions()
{
    // Position 0 counts as 1, and a negative one counts from the end; a start outside the text
    // gives NULL. Fractions are cut, so 2.9 and 1.9 mean one character from position 2. In
    // 'banana', 'an' stands at 2 and 4. A search from -3 starts at position 4 and finds that one,
    // and from -4 it starts at 3 and goes back to 2. A missing match is 0, but a NULL pattern
    // gives NULL, and occurrence 0 is an error. A number is searched as its text: 1.5 is "1,5".
    return {
        {"ora_substr('abcdef', 0, 2)", T("ab")},
        {"ora_substr('abcdef', 1, 2)", T("ab")},
        {"ora_substr('abcdef', 3)", T("cdef")},
        {"ora_substr('abcdef', -2)", T("ef")},
        {"ora_substr('abcdef', -3, 2)", T("de")},
        {"ora_substr('abcdef', -10)", Null()},
        {"ora_substr('abcdef', 7)", Null()},
        {"ora_substr('abcdef', 2, 0)", Null()},
        {"ora_substr('abcdef', 2, -1)", Null()},
        {"ora_substr('abcdef', 2.9, 1.9)", T("b")},
        {"ora_substr('abcdef', 5, 100)", T("ef")},
        {"ora_substr('ação', 2, 2)", T("çã")},
        {"ora_substr('ação', -1)", T("o")},
        {"ora_substr('ação', 2)", T("ção")},  // to the end, whatever the length type's maximum
        {"ora_substr(12345, 2, 3)", T("234")},
        {"ora_substr(1.5, 1, 2)", T("1,")},
        {"ora_substr('abc', NULL)", Null()},
        {"ora_substr('abc', 1, NULL)", Null()},
        {"ora_substr('abc', 'x')", Err("ORA-01722")},
        {"ora_instr('banana', 'an')", I(2)},
        {"ora_instr('banana', 'an', 3)", I(4)},
        {"ora_instr('banana', 'an', 1, 2)", I(4)},
        {"ora_instr('banana', 'an', -1)", I(4)},
        {"ora_instr('banana', 'an', -1, 2)", I(2)},
        {"ora_instr('banana', 'an', -3)", I(4)},
        {"ora_instr('banana', 'an', -4)", I(2)},
        {"ora_instr('banana', 'x')", I(0)},
        {"ora_instr('banana', 'an', 0)", I(0)},
        {"ora_instr('banana', NULL)", Null()},
        {"ora_instr('ação', 'ã')", I(3)},
        {"ora_instr('banana', 'a', 1, 0)", Err("ORA-01428")},
    };
}

// Length and the change of case, both counted in characters and not in bytes or 16-bit units.
inline std::vector<Case> LengthAndCase()
{
    // 'ação' takes six bytes in UTF-8 but has length 4, and a character outside the 16-bit range
    // counts as one. 12.5 is measured as "12,5". Upper case maps one character to one, so ß stays
    // and the length cannot change. INITCAP starts a new word after a blank, an apostrophe or a
    // hyphen, but not after a digit: x2y becomes X2y.
    return {
        {"ora_length('ação')", I(4)},
        {"ora_length(NULL)", Null()},
        {"ora_length('')", Null()},
        {"ora_length(12.5)", I(4)},
        {"ora_upper('ção')", T("ÇÃO")},
        {"ora_upper('abc')", T("ABC")},
        {"ora_upper('straße')", T("STRAßE")},  // one character for one
        {"ora_upper('ção 𐐨')", T("ÇÃO 𐐀")},     // beyond the 16-bit range too
        {"ora_length('𐐨a')", I(2)},
        {"ora_substr('𐐨ab', 2)", T("ab")},
        {"ora_lower('ÁÉÍÓÚ Ç ÑÜ')", T("áéíóú ç ñü")},
        {"ora_upper(NULL)", Null()},
        {"ora_initcap('JOÃO DA silva')", T("João Da Silva")},
        {"ora_initcap('o''neil-smith x2y éDSON')", T("O'Neil-Smith X2y Édson")},
        {"ora_initcap('')", Null()},
    };
}

// Trimming, padding and replacing, with the limit on the size of a result. An empty result is NULL
// in each of them.
inline std::vector<Case> TrimPadReplace()
{
    // The second argument of LTRIM and RTRIM is a set: 'xy' removes x and y in any order up to the
    // first other character. LPAD to 7 puts five characters, xyxyx, before 'ab', and a text too
    // long is cut at its right end. The size limit is in bytes: 'x' with padding of ç, two bytes
    // each, takes 1 + 1999*2 = 3999, and one more ç would pass 4000, so the length is 2000
    // characters. In the same way 3999 bytes plus ç make 4001 and are refused.
    return {
        {"ora_trim('  a b  ')", T("a b")},
        {"ora_trim('   ')", Null()},
        {"ora_ltrim('  a ')", T("a ")},
        {"ora_rtrim('  a ')", T("  a")},
        {"ora_ltrim('xyxaxy', 'xy')", T("axy")},
        {"ora_rtrim('xyxaxy', 'xy')", T("xyxa")},
        {"ora_rtrim('abcçç', 'ç')", T("abc")},
        {"ora_ltrim('aaa', 'a')", Null()},
        {"ora_rtrim('a', NULL)", Null()},
        {"ora_rtrim(1.50, '0')", T("1,5")},
        {"ora_lpad('7', 3, '0')", T("007")},
        {"ora_lpad(5, 3, 0)", T("005")},
        {"ora_rpad('ab', 5)", T("ab   ")},
        {"ora_rpad('abcdef', 3)", T("abc")},
        {"ora_lpad('ab', 7, 'xy')", T("xyxyxab")},
        {"ora_rpad(' ', 0)", Null()},
        {"ora_rpad('a', -1)", Null()},
        {"ora_rpad('ação', 6, '*')", T("ação**")},
        {"ora_rpad('a', 3, 'çã')", T("açã")},
        {"ora_lpad('ação', 2)", T("aç")},
        {"ora_rpad(NULL, 3)", Null()},
        {"ora_lpad('a', 3, NULL)", Null()},
        {"ora_replace('banana', 'an', 'AN')", T("bANANa")},
        {"ora_replace('banana', 'a')", T("bnn")},
        {"ora_replace('banana', 'a', NULL)", T("bnn")},
        {"ora_replace('banana', NULL, 'x')", T("banana")},
        {"ora_replace('aaa', 'a')", Null()},
        {"ora_replace(NULL, 'a', 'b')", Null()},
        {"ora_replace('São Paulo', 'ã', 'a')", T("Sao Paulo")},
        // a VARCHAR2 result holds 4,000 bytes: padding is cut there (never inside a character),
        // a longer concatenation or replacement is refused
        {"length(ora_lpad('x', 1000000000))", I(4000)},
        {"length(ora_rpad('x', 9223372036854775807, 'ab'))", I(4000)},
        {"length(ora_lpad('x', 5000, 'ç'))", I(2000)},
        {"ora_lpad('x', 4000) = ora_lpad('x', 4001)", I(1)},
        {"ora_replace(ora_rpad('a', 4000, 'a'), 'a', 'bb')", Err("ORA-01489")},
        {"length(ora_concat(ora_rpad('a', 4000), NULL))", I(4000)},
        {"ora_concat(ora_rpad('a', 4000), 'b')", Err("ORA-01489")},
        {"ora_concat(ora_rpad('a', 3999), 'ç')", Err("ORA-01489")},  // bytes, not characters
        {"length(ora_concat('a', ora_rpad('b', 3998), 'c'))", I(4000)},
        {"ora_concat('a', ora_rpad('b', 3998), 'cd')", Err("ORA-01489")},
        {"length(ora_concat(ora_rpad('a', 3997), 'b', NULL, 'cd'))", I(4000)},
        {"ora_concat(ora_rpad('a', 3997), 'b', 'c', 'de')", Err("ORA-01489")},
        {"ora_concat(ora_rpad('a', 3997), 'b', 'c', 'd', 'e')", Err("ORA-01489")},
        {"ora_concat(ora_concat(ora_rpad('a', 3999), 'b'), 'c')", Err("ORA-01489")},
    };
}

// CHR(0) is Oracle's NUL character: a text of one character, not NULL.
inline std::vector<Case> ChrAsciiTranslate()
{
    // CHR takes a code point and cuts fractions, so 231.9 is ç, and ASCII gives 231 back. 55296 is
    // hexadecimal D800, the first surrogate, which is no character by itself and is refused. The
    // CHR(0) cases check that a NUL neither ends the text nor turns into NULL: between a and b it
    // counts, can be found at position 2 and can be removed. TRANSLATE drops characters that have
    // no partner, so 'abc' to 'x' leaves x, and an empty third argument makes the result NULL.
    return {
        {"ora_chr(65)", T("A")},
        {"ora_chr(231.9)", T("ç")},
        {"ora_chr(66560)", T("𐐀")},
        {"ora_chr(-1)", Err("ORA-01428: argument '-1' is out of range")},
        {"ora_chr(55296)", Err("ORA-01428")},
        {"ora_chr(NULL)", Null()},
        {"ora_chr(0) IS NULL", I(0)},
        {"ora_length(ora_chr(0))", I(1)},
        {"ora_ascii(ora_chr(0))", I(0)},
        {"ora_length(ora_concat('a', ora_chr(0), 'b'))", I(3)},
        {"ora_instr(ora_concat('a', ora_chr(0), 'b'), ora_chr(0))", I(2)},
        {"ora_replace(ora_concat('a', ora_chr(0), 'b'), ora_chr(0))", T("ab")},
        {"coalesce(NULL, ora_chr(0)) = ora_chr(0)", I(1)},
        {"ora_ascii('ção')", I(231)},
        {"ora_ascii(5)", I(53)},
        {"ora_ascii('')", Null()},
        {"ora_translate('ação', 'çã', 'ca')", T("acao")},
        {"ora_translate('abc', 'abc', 'x')", T("x")},
        {"ora_translate('abc', 'abc', '')", Null()},
        {"ora_translate('aaa', 'a', 'b')", T("bbb")},
    };
}

// Patterns are written in C++ strings, so each backslash is doubled here and reaches the engine as
// one.
inline std::vector<Case> RegularExpressions()
{
    // Of two options that contradict each other the last counts: 'ic' is case-sensitive. 'n' lets
    // the dot match a line break, and 'm' lets ^ match after one. For INSTR the fifth argument 1
    // asks for the position after the match: the second 'an' in 'banana' covers 4 and 5, so the
    // result is 6. A repeated group keeps its last turn, hence 3 for (\d)+ on 123. Escaped or
    // bracketed parentheses form no group, so '[(](\d)[)]' has one, and asking for its second
    // gives NULL.
    return {
        {"ora_regexp_like('Abc', 'abc')", I(0)},
        {"ora_regexp_like('Abc', 'abc', 'i')", I(1)},
        {"ora_regexp_like('Abc', 'abc', 'ic')", I(0)},
        {"ora_regexp_like(ora_concat('a', ora_chr(10), 'b'), 'a.b')", I(0)},
        {"ora_regexp_like(ora_concat('a', ora_chr(10), 'b'), 'a.b', 'n')", I(1)},
        {"ora_regexp_like(ora_concat('x', ora_chr(10), 'b'), '^b')", I(0)},
        {"ora_regexp_like(ora_concat('x', ora_chr(10), 'b'), '^b', 'm')", I(1)},
        {"ora_regexp_like('abc', 'a', 'q')", Err("ORA-01760")},
        {"ora_regexp_like('abc', '(')", Err("ORA-12722")},
        {"ora_regexp_like(NULL, 'a')", Null()},
        {"ora_regexp_substr('ab12cd345', '[0-9]+')", T("12")},
        {"ora_regexp_substr('ab12cd345', '[0-9]+', 1, 2)", T("345")},
        {"ora_regexp_substr('ab12cd345', '[0-9]+', 5)", T("345")},
        {"ora_regexp_substr('ab12cd345', '[0-9]+', 1, 3)", Null()},
        {"ora_regexp_substr('key=value', '(\\w+)=(\\w+)', 1, 1, NULL, 2)", T("value")},
        {"ora_regexp_substr('key=value', '(\\w+)=(\\w+)', 1, 1, NULL, 3)", Null()},
        // a subexpression the pattern does not have gives NULL, as REGEXP_INSTR gives 0
        {"ora_regexp_substr('abc123def', '\\d+', 1, 1, 'i', 1)", Null()},
        {"ora_regexp_substr('abc123def', '(\\d)+', 1, 1, 'i', 1)", T("3")},
        {"ora_regexp_substr('abc123def', '\\d+', 1, 1, 'i', 0)", T("123")},
        {"ora_regexp_substr('a(1)', '\\((\\d)\\)', 1, 1, NULL, 1)", T("1")},
        {"ora_regexp_substr('a(1)', '[(](\\d)[)]', 1, 1, NULL, 2)", Null()},
        {"ora_regexp_substr('abc', 'b', 1, 1, NULL, 10)", Err("ORA-01428")},
        {"ora_regexp_instr('abc123def', '\\d+', 1, 1, 0, 'i', 1)", I(0)},
        {"ora_regexp_substr('abc', 'b', 0)", Err("ORA-01428")},
        {"ora_regexp_substr(12345, '3.')", T("34")},
        {"ora_regexp_replace('banana', 'a', 'o')", T("bonono")},
        {"ora_regexp_replace('banana', 'a', 'o', 1, 2)", T("banona")},
        {"ora_regexp_replace('banana', 'a', 'o', 3)", T("banono")},
        {"ora_regexp_replace('banana', '(an)', '<\\1>')", T("b<an><an>a")},
        {"ora_regexp_replace('banana', 'a')", T("bnn")},
        {"ora_regexp_replace('aaa', 'a')", Null()},
        {"ora_regexp_replace('banana', NULL, 'x')", T("banana")},
        {"ora_regexp_instr('banana', 'an')", I(2)},
        {"ora_regexp_instr('banana', 'an', 1, 2)", I(4)},
        {"ora_regexp_instr('banana', 'an', 1, 2, 1)", I(6)},
        {"ora_regexp_instr('banana', 'x')", I(0)},
        {"ora_regexp_instr('ação', 'ã')", I(3)},
        {"ora_regexp_count('banana', 'a')", I(3)},
        {"ora_regexp_count('banana', 'a', 3)", I(2)},
        {"ora_regexp_count('BaNaNa', 'n', 1, 'i')", I(2)},
        {"ora_regexp_count('', 'a')", Null()},
    };
}

// ---- dates --------------------------------------------------------------------------------

inline std::vector<Case> DateArithmetic()
{
    // The unit is the day: 1.5 is a day and twelve hours, and 1/86400 is one second, which must
    // come out whole although the fraction is not exact. Text in the session's format is converted
    // first. A difference is a count of days with its fraction, so a date 30 hours earlier gives
    // -1.25. 106751991167301 days times 86400 seconds is just beyond the largest signed 64-bit
    // integer, so the range has to be checked before the multiplication.
    return {
        {"ora_date_add('2024-02-28 00:00:00', 1)", T("2024-02-29 00:00:00")},
        {"ora_date_add('2024-02-28 00:00:00', 1.5)", T("2024-02-29 12:00:00")},
        {"ora_date_add('2024-03-01 00:00:00', -1)", T("2024-02-29 00:00:00")},
        {"ora_date_add('2024-03-01 00:00:00', ora_div(1, 24))", T("2024-03-01 01:00:00")},
        {"ora_date_add('2024-03-01 00:00:00', ora_div(1, 86400))", T("2024-03-01 00:00:01")},
        {"ora_date_add('05/03/2024', 1)", T("2024-03-06 00:00:00")},
        {"ora_date_add(NULL, 1)", Null()},
        {"ora_date_add('2024-03-01', NULL)", Null()},
        {"ora_date_add('9999-12-31', 1)", Err("ORA-01841")},
        // steps far out of range fail without overflowing on the way
        {"ora_date_add('2024-03-01', 9223372036854775807)", Err("ORA-01841")},
        {"ora_date_add('2024-03-01', -9223372036854775807)", Err("ORA-01841")},
        {"ora_date_add('2024-03-01', 1e300)", Err("ORA-01841")},
        {"ora_date_add('2024-03-01', 106751991167301)", Err("ORA-01841")},
        {"ora_add_months('2024-03-01', 9223372036854775807)", Err("ORA-01841")},
        {"ora_add_months('2024-03-01', -1e300)", Err("ORA-01841")},
        {"ora_date_diff('2024-03-01 00:00:00', '2024-02-01 00:00:00')", I(29)},
        {"ora_date_diff('2024-03-01 12:00:00', '2024-03-01 00:00:00')", R(0.5)},
        {"ora_date_diff('2024-03-01', '2024-03-02 06:00:00')", R(-1.25)},
        {"ora_date_diff('2024-03-01', NULL)", Null()},
    };
}

// Cuts or rounds a date to the unit a format names; without a format the unit is the day.
inline std::vector<Case> TruncAndRoundByUnit()
{
    const std::string d = "'2024-03-15 14:30:45'";  // a Friday
    // Puts the fixed date d and the given format into a call of ora_trunc_date. It refers to d and
    // so must not outlive this function.
    auto tr = [&](const std::string& fmt, Expect e) { return Case{"ora_trunc_date(" + d + ", '" + fmt + "')", e}; };
    // DAY goes back to Sunday the 10th and IW to Monday the 11th. CC gives 2001, since the century
    // is counted from year 1. Rounding goes up from the middle of the unit: noon for a day, the
    // 16th for a month whatever its length, 1 July for a year, minute 30 for an hour and second 30
    // for a minute. The day decides for a month, so the 15th at 23:00 still goes down. The last
    // case carries through to the next year.
    return {
        {"ora_trunc_date(" + d + ")", T("2024-03-15 00:00:00")},
        tr("DD", T("2024-03-15 00:00:00")),
        tr("MM", T("2024-03-01 00:00:00")),
        tr("mon", T("2024-03-01 00:00:00")),
        tr("Month", T("2024-03-01 00:00:00")),
        tr("YYYY", T("2024-01-01 00:00:00")),
        tr("YEAR", T("2024-01-01 00:00:00")),
        tr("Q", T("2024-01-01 00:00:00")),
        tr("HH24", T("2024-03-15 14:00:00")),
        tr("HH", T("2024-03-15 14:00:00")),
        tr("MI", T("2024-03-15 14:30:00")),
        tr("DAY", T("2024-03-10 00:00:00")),
        tr("IW", T("2024-03-11 00:00:00")),
        tr("CC", T("2001-01-01 00:00:00")),
        tr("XX", Err("ORA-01899")),
        {"ora_trunc_date(NULL)", Null()},
        {"ora_trunc_date('2024-03-15', NULL)", Null()},
        {"ora_round_date('2024-03-15 12:00:00')", T("2024-03-16 00:00:00")},
        {"ora_round_date('2024-03-15 11:59:59')", T("2024-03-15 00:00:00")},
        {"ora_round_date('2024-03-16 00:00:00', 'MM')", T("2024-04-01 00:00:00")},
        {"ora_round_date('2024-03-15 23:00:00', 'MM')", T("2024-03-01 00:00:00")},
        {"ora_round_date('2024-07-01 00:00:00', 'YYYY')", T("2025-01-01 00:00:00")},
        {"ora_round_date('2024-06-30 23:59:59', 'YEAR')", T("2024-01-01 00:00:00")},
        {"ora_round_date('2024-03-15 14:30:00', 'HH24')", T("2024-03-15 15:00:00")},
        {"ora_round_date('2024-12-31 23:59:30', 'MI')", T("2025-01-01 00:00:00")},
    };
}

// Steps by calendar months, where the day has to be fitted to the length of the month reached. The
// time of day is kept.
inline std::vector<Case> LastDayAndAddMonths()
{
    // 31 January plus one month stops at 29 February, the last day there is. A date that is the
    // last of its month stays the last, so 29 February plus one is 31 March and not the 29th.
    // Fractions of a month are cut: 1.9 counts as 1. 96000 months are 8000 years, which would lead
    // to 10024, past the last year of 9999. The largest integers and 1e300 must end in the same
    // error.
    return {
        {"ora_last_day('2024-02-10 13:14:15')", T("2024-02-29 13:14:15")},
        {"ora_last_day('2023-02-10')", T("2023-02-28 00:00:00")},
        {"ora_last_day('10/12/2024')", T("2024-12-31 00:00:00")},
        {"ora_last_day(NULL)", Null()},
        {"ora_add_months('2024-01-31 10:00:00', 1)", T("2024-02-29 10:00:00")},
        {"ora_add_months('2024-02-29', 1)", T("2024-03-31 00:00:00")},  // last day stays last
        {"ora_add_months('2024-01-15', -2)", T("2023-11-15 00:00:00")},
        {"ora_add_months('2024-03-31', -1)", T("2024-02-29 00:00:00")},
        {"ora_add_months('2024-01-15', 1.9)", T("2024-02-15 00:00:00")},
        {"ora_add_months('2024-01-15', 12)", T("2025-01-15 00:00:00")},
        {"ora_add_months('2024-01-15', 96000)", Err("ORA-01841")},
        {"ora_add_months('2024-01-15', 9223372036854775807)", Err("ORA-01841")},
        {"ora_add_months('2024-01-15', -9223372036854775807)", Err("ORA-01841")},
        {"ora_add_months('2024-01-15', 1e300)", Err("ORA-01841")},
        {"ora_add_months('2024-01-15', NULL)", Null()},
    };
}

} // namespace cases

} // namespace functionstest
