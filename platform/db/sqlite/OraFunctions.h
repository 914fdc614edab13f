// Pieces shared by the ora_* SQL functions and the routine registry: calendar arithmetic on
// canonical date text, Oracle's implicit number/text/date conversions, and result helpers.
#pragma once

#include "Runtime.h"
#include "db/CanonicalDate.h"
#include "toolkit/Calendar.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace db::sqlite::ora {

// ---- errors -------------------------------------------------------------------------------

// Raises "ORA-nnnnn: text" out of a function; the wrapper turns it into the SQLite error.
[[noreturn]] void Fail(const char* oraMessage);
[[noreturn]] void Fail(const QString& oraMessage);

inline constexpr const char* kInvalidNumber = "ORA-01722: invalid number";
// The longest VARCHAR2 a SQL function returns, in bytes.
inline constexpr size_t kMaxVarchar2 = 4000;
inline constexpr const char* kConcatTooLong = "ORA-01489: result of string concatenation is too long";
inline constexpr const char* kDivisorZero = "ORA-01476: divisor is equal to zero";
inline constexpr const char* kLiteralMismatch = "ORA-01861: literal does not match format string";

// ---- calendar -----------------------------------------------------------------------------

// Day numbers count from 30 December 1899 (day 0), like toolkit::TDateTime.
using toolkit::CivilFromDays;
using toolkit::DaysFromCivil;
using toolkit::DaysInMonth;
using toolkit::IsLeapYear;
inline int DayOfWeek(int64_t days)  // 0 = Sunday
{
    int w = int((days + 6) % 7);  // day 0 (1899-12-30) was a Saturday
    return w < 0 ? w + 7 : w;
}

// DATE values and their canonical text (db/CanonicalDate.h).
using dates::DateParts;
using dates::FormatCanonical;
using dates::FromDateTime;
using dates::Join;
using dates::LooksLikeStoredDate;
using dates::OraDate;
using dates::ParseCanonical;
using dates::Split;
using dates::ToDateTime;

// ---- numbers ------------------------------------------------------------------------------

struct Num {
    enum Kind { Null, Int, Real } kind = Null;
    int64_t i = 0;
    double d = 0;
    double AsDouble() const { return kind == Int ? double(i) : d; }
};

// Oracle's number literal text: blanks around, optional sign, digits with `decimalChar`,
// optional exponent. False when the text is not a number.
bool ParseNumberText(std::string_view text, char decimalChar, Num& out);
// ora_num of any SQLite value (throws ORA-01722).
Num ToNum(sqlite3_value* v, const SessionState& s);
inline char DecimalChar(const SessionState& s) { return char(s.nls.decimalChar.toLatin1()); }
inline char GroupChar(const SessionState& s) { return char(s.nls.groupChar.toLatin1()); }

// TO_CHAR(n) without a format: "1,5", ",5", "-2".
std::string NumberText(double value, char decimalChar);
std::string NumberText(int64_t value);

// Decimal digits of a double (its shortest round-trip form): value = 0.d1d2d3... x 10^exponent.
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading or trailing zeros; empty for zero
    int exponent = 0;
};
Decimal ToDecimal(double value);
double FromDecimal(const Decimal& dec);
// The decimal digits of a number written as text (as ParseNumberText reads it), exactly as
// written: no binary rounding. False when the text is not a number.
bool ParseDecimalText(std::string_view text, char decimalChar, Decimal& out);
// Rounds half away from zero (or cuts, `round` false) to `places` decimals (negative: tens,
// hundreds...), in decimal.
void RoundDecimalDigits(Decimal& dec, int places, bool round = true);

// Values with up to six decimals as integers scaled by 10^6 (what makes money arithmetic exact).
inline constexpr int64_t kScale = 1000000;
bool ToScaled(double value, __int128& scaled);
double ScaledToDouble(__int128 scaled);  // nearest double to scaled / 10^6

// ---- dates as SQL values ------------------------------------------------------------------

// ora_date of a text: canonical form, else the session's NLS_DATE_FORMAT (throws ORA-018xx).
OraDate ParseDateText(std::string_view text, const SessionState& s);
// A date argument (NULL -> false). Numbers are not dates: ORA-00932.
bool ToDate(sqlite3_value* v, const SessionState& s, OraDate& out);
// TO_CHAR(date) under NLS_DATE_FORMAT.
std::string DateText(OraDate d, const SessionState& s);
// ora_char of a value into `out`; false for NULL.
bool ToCharText(sqlite3_value* v, const SessionState& s, std::string& out);

// ---- results ------------------------------------------------------------------------------

inline SessionState& Session(sqlite3_context* ctx) { return *static_cast<SessionState*>(sqlite3_user_data(ctx)); }
inline void ResultText(sqlite3_context* ctx, const char* text, size_t len)
{
    if (len == 0)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text64(ctx, text, len, SQLITE_TRANSIENT, SQLITE_UTF8);
}
inline void ResultText(sqlite3_context* ctx, std::string_view text) { ResultText(ctx, text.data(), text.size()); }
inline void ResultDate(sqlite3_context* ctx, OraDate d)
{
    char buf[20];
    FormatCanonical(d, buf);
    sqlite3_result_text(ctx, buf, 19, SQLITE_TRANSIENT);
}
void ResultNum(sqlite3_context* ctx, const Num& n);
inline std::string_view TextOf(sqlite3_value* v)
{
    auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, size_t(sqlite3_value_bytes(v))) : std::string_view();
}

// Runs a function body, turning any exception into the SQLite error of the statement.
using SqlFn = void (*)(sqlite3_context*, int, sqlite3_value**);
template <SqlFn F>
void Guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept
{
    try {
        F(ctx, argc, argv);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "unknown error in SQL function", -1);
    }
}

// Registers F under `name` for arities minArgs..maxArgs (-1: any number).
void Define(sqlite3* db, SessionState& state, const char* name, int minArgs, int maxArgs, SqlFn fn,
            bool deterministic = true);

// Per theme registration (OraFunctions*.cpp).
void RegisterConversionFunctions(sqlite3* db, SessionState& state);
void RegisterStringFunctions(sqlite3* db, SessionState& state);
void RegisterNumberFunctions(sqlite3* db, SessionState& state);
void RegisterDateFunctions(sqlite3* db, SessionState& state);
void RegisterRegexpFunctions(sqlite3* db, SessionState& state);

} // namespace db::sqlite::ora

namespace db::sqlite::ora {

// INITCAP: the first letter of each word in capitals, the rest in small letters; words are runs
// of letters and digits.
QString InitCap(const QString& text);

// Parsed date format models, cached per format text (they are parsed once per statement).
struct DateFormat;
enum class Language { Portuguese, Spanish, English };
// NLS_DATE_LANGUAGE value -> language; false when unknown.
bool LanguageFromName(std::string_view name, Language& out);
Language SessionLanguage(const SessionState& s);

} // namespace db::sqlite::ora
