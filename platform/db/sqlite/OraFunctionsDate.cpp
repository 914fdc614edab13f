// Date functions on canonical date text: date arithmetic, TRUNC/ROUND of dates, LAST_DAY,
// ADD_MONTHS, SYSDATE, and USER.
#include "OraFunctions.h"

#include <cmath>
#include <ctime>

namespace db::sqlite::ora {

namespace {

// Computes on dates held as seconds from a fixed day zero. A callback that takes a date reads it
// with ToDate, returns NULL when the date or a needed second argument is NULL, then works on the
// seconds directly or on the calendar parts from Split. Results that are dates go out through
// ResultDate, the others as numbers or text. TRUNC and ROUND share one path: UnitOf names the
// period, Period finds its two ends, and RoundingPoint decides between them. RegisterDateFunctions
// binds the callbacks to SQL names, and its argument counts are what lets them index argv without
// checks.
constexpr const char* kYearOutOfRange = "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";

// Adds a possibly fractional number of days. Both arguments are converted before either is tested
// for NULL, so a malformed date is still an error when the number is NULL.
void OraDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const SessionState& s = Session(ctx);
    OraDate d;
    const bool hasDate = ToDate(argv[0], s, d);
    const Num n = ToNum(argv[1], s);
    if (!hasDate || n.kind == Num::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    // Every date lies within 3.7 million days of any other: a larger step is out of range
    // before it is multiplied (no overflow), a smaller one is exact in seconds.
    constexpr double kMaxDays = 4e6;
    const double days = n.AsDouble();
    // Written as a negated range test so that NaN, for which both comparisons are false, fails
    // here instead of reaching llround.
    if (!(days > -kMaxDays && days < kMaxDays))
        Fail(kYearOutOfRange);
    // Whole days stay in integer arithmetic. Fractions are rounded to the nearest second, because
    // a value such as 1/24 has no exact double: times 86400 it must come out as 3600, not be cut
    // to 3599.
    const int64_t seconds = n.kind == Num::Int ? n.i * 86400 : std::llround(days * 86400.0);
    const OraDate r{d.seconds + seconds};
    // The result has to lie in years 1 to 9999. The upper test is half-open, so 31 December 9999
    // 23:59:59 passes and the next second fails.
    if (r.seconds < DaysFromCivil(1, 1, 1) * 86400 || r.seconds >= DaysFromCivil(10000, 1, 1) * 86400)
        Fail(kYearOutOfRange);
    ResultDate(ctx, r);
}

// Returns the first date minus the second in days, negative when the first is earlier.
void OraDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const SessionState& s = Session(ctx);
    OraDate a, b;
    const bool hasA = ToDate(argv[0], s, a);
    const bool hasB = ToDate(argv[1], s, b);
    if (!hasA || !hasB) {
        sqlite3_result_null(ctx);
        return;
    }
    const int64_t seconds = a.seconds - b.seconds;
    // A difference of whole days is returned as an SQLite integer, anything else as a double: 18
    // hours give 64800 / 86400 = 0.75.
    if (seconds % 86400 == 0)
        sqlite3_result_int64(ctx, seconds / 86400);
    else
        sqlite3_result_double(ctx, double(seconds) / 86400.0);
}

// The distinct periods that Period can compute. Several format elements share one value, and
// RoundingPoint treats four of them by calendar and the rest by halves.
enum class Unit { Day, Week, IsoWeek, MonthWeek, YearWeek, Month, Quarter, Year, Century, Hour, Minute };

// Maps a TRUNC or ROUND format to its unit after dropping blanks, raising ASCII letters and
// removing one leading FM, so "fm month" becomes "MONTH".
Unit UnitOf(std::string_view fmt)
{
    std::string up;
    for (char c : fmt)
        if (c != ' ')
            up.push_back(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
    if (up.rfind("FM", 0) == 0)
        up.erase(0, 2);
    static const std::pair<const char*, Unit> kUnits[] = {
        {"DD", Unit::Day}, {"DDD", Unit::Day}, {"J", Unit::Day}, {"DAY", Unit::Week}, {"DY", Unit::Week},
        {"D", Unit::Week}, {"IW", Unit::IsoWeek}, {"W", Unit::MonthWeek}, {"WW", Unit::YearWeek},
        {"MM", Unit::Month}, {"MON", Unit::Month}, {"MONTH", Unit::Month}, {"RM", Unit::Month},
        {"Q", Unit::Quarter}, {"YYYY", Unit::Year}, {"SYYYY", Unit::Year}, {"YYY", Unit::Year},
        {"YY", Unit::Year}, {"Y", Unit::Year}, {"YEAR", Unit::Year}, {"SYEAR", Unit::Year},
        {"RRRR", Unit::Year}, {"RR", Unit::Year}, {"I", Unit::Year}, {"IY", Unit::Year}, {"IYY", Unit::Year},
        {"IYYY", Unit::Year}, {"CC", Unit::Century}, {"SCC", Unit::Century}, {"HH", Unit::Hour},
        {"HH12", Unit::Hour}, {"HH24", Unit::Hour}, {"MI", Unit::Minute},
    };
    // The whole text has to equal a table entry, so the order of the table doesn't matter here,
    // unlike in ParseDateFormat. Fail doesn't return, which is why no value follows the loop.
    for (const auto& [name, unit] : kUnits)
        if (up == name)
            return unit;
    Fail("ORA-01899: bad precision specifier");
}

// Start of the period of `unit` that holds `d`, and the start of the next one.
void Period(OraDate d, Unit unit, OraDate& start, OraDate& next)
{
    // The result is half-open: start belongs to the period and next doesn't. TRUNC needs only
    // start; next is there for ROUND.
    const DateParts p = Split(d);
    const int64_t day = d.Day();
    auto atDay = [](int64_t dayNumber) { return OraDate{dayNumber * 86400}; };
    switch (unit) {
    case Unit::Day:
        start = atDay(day);
        next = atDay(day + 1);
        return;
    case Unit::Week:  // weeks start on Sunday
        start = atDay(day - DayOfWeek(day));
        next = atDay(start.Day() + 7);
        return;
    case Unit::IsoWeek:
        // DayOfWeek counts from Sunday as 0, so adding 6 modulo 7 gives the days since Monday:
        // Monday 1 becomes 0 and Sunday 0 becomes 6.
        start = atDay(day - (DayOfWeek(day) + 6) % 7);
        next = atDay(start.Day() + 7);
        return;
    case Unit::MonthWeek: {  // weeks counted from the first of the month
        const int64_t first = DaysFromCivil(p.year, p.month, 1);
        // Integer division drops the part week. For the 17th the offset is 16, 16 / 7 * 7 is 14,
        // and the week starts on the 15th.
        start = atDay(first + (day - first) / 7 * 7);
        next = atDay(start.Day() + 7);
        return;
    }
    case Unit::YearWeek: {
        const int64_t first = DaysFromCivil(p.year, 1, 1);
        start = atDay(first + (day - first) / 7 * 7);
        next = atDay(start.Day() + 7);
        return;
    }
    case Unit::Month:
        start = atDay(DaysFromCivil(p.year, p.month, 1));
        next = atDay(p.month == 12 ? DaysFromCivil(p.year + 1, 1, 1) : DaysFromCivil(p.year, p.month + 1, 1));
        return;
    case Unit::Quarter: {
        // First month of the quarter: August gives (8 - 1) / 3 * 3 + 1 = 7. Only a quarter
        // starting in month 10 has its successor in the next year.
        const int m = (p.month - 1) / 3 * 3 + 1;
        start = atDay(DaysFromCivil(p.year, m, 1));
        next = atDay(m == 10 ? DaysFromCivil(p.year + 1, 1, 1) : DaysFromCivil(p.year, m + 3, 1));
        return;
    }
    case Unit::Year:
        start = atDay(DaysFromCivil(p.year, 1, 1));
        next = atDay(DaysFromCivil(p.year + 1, 1, 1));
        return;
    case Unit::Century: {
        // Centuries start in years ending in 01, hence the shift by one: 2000 gives 1901, while
        // 2001 gives 2001.
        const int first = (p.year - 1) / 100 * 100 + 1;
        start = atDay(DaysFromCivil(first, 1, 1));
        next = atDay(DaysFromCivil(first + 100, 1, 1));
        return;
    }
    case Unit::Hour:
        // The remainder is taken from the second of the day because d.seconds is negative for
        // dates before day zero, and C++ would then give a negative remainder.
        start = OraDate{d.seconds - d.SecondOfDay() % 3600};
        next = OraDate{start.seconds + 3600};
        return;
    case Unit::Minute:
        start = OraDate{d.seconds - d.SecondOfDay() % 60};
        next = OraDate{start.seconds + 60};
        return;
    }
}

// Where ROUND goes up: half of the period, except for the calendar units Oracle rounds by day.
OraDate RoundingPoint(OraDate start, OraDate next, Unit unit)
{
    // The unit has to be the one that produced start, since the cases below rely on start being
    // the first day of that period.
    const DateParts p = Split(start);
    switch (unit) {
    case Unit::Month:
        return OraDate{DaysFromCivil(p.year, p.month, 16) * 86400};
    case Unit::Quarter:
        // Middle month of the quarter. A quarter starts in month 10 at the latest, so month + 1
        // can't run past December.
        return OraDate{DaysFromCivil(p.year, p.month + 1, 16) * 86400};
    case Unit::Year:
        return OraDate{DaysFromCivil(p.year, 7, 1) * 86400};
    case Unit::Century:
        return OraDate{DaysFromCivil(p.year + 50, 1, 1) * 86400};
    default:
        // Half of the length in seconds: noon for a day, noon of the fourth day for a week, 30
        // minutes for an hour.
        return OraDate{start.seconds + (next.seconds - start.seconds) / 2};
    }
}

// Shared body of TRUNC and ROUND. Without a format the unit is the day; a format that is NULL
// makes the result NULL.
void DatePeriod(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool round)
{
    const SessionState& s = Session(ctx);
    OraDate d;
    if (!ToDate(argv[0], s, d) || (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_NULL)) {
        sqlite3_result_null(ctx);
        return;
    }
    const Unit unit = argc > 1 ? UnitOf(TextOf(argv[1])) : Unit::Day;
    OraDate start, next;
    Period(d, unit, start, next);
    // The comparison includes the rounding point itself, so midnight on 16 February already rounds
    // by month to 1 March, while 15 February at 23:59:59 goes back to 1 February.
    ResultDate(ctx, round && d.seconds >= RoundingPoint(start, next, unit).seconds ? next : start);
}

void OraTruncDate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    DatePeriod(ctx, argc, argv, false);
}

void OraRoundDate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    DatePeriod(ctx, argc, argv, true);
}

void OraLastDay(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    OraDate d;
    if (!ToDate(argv[0], Session(ctx), d)) {
        sqlite3_result_null(ctx);
        return;
    }
    DateParts p = Split(d);
    // Only the day is replaced, so the time of day in the other parts carries over to the result.
    p.day = DaysInMonth(p.year, p.month);
    ResultDate(ctx, Join(p));
}

// Moves a date by whole months, keeping its time. A day missing from the target month becomes that
// month's last day, and a last day stays a last day.
void OraAddMonths(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const SessionState& s = Session(ctx);
    OraDate d;
    const bool hasDate = ToDate(argv[0], s, d);
    const Num n = ToNum(argv[1], s);
    if (!hasDate || n.kind == Num::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    // 120000 months span every date: anything beyond is out of range, and no sum overflows
    const double wanted = std::trunc(n.AsDouble());
    if (!(wanted > -240000 && wanted < 240000))
        Fail(kYearOutOfRange);
    const int64_t months = int64_t(wanted);
    DateParts p = Split(d);
    // Has to be taken before the year and month change below. It is what moves 28 February 2023
    // plus one month to 31 March rather than 28 March.
    const bool lastDay = p.day == DaysInMonth(p.year, p.month);
    // Months counted from January of year 0, which turns the year carry into a division. January
    // 2023 plus 1 gives 2023 * 12 + 0 + 1 = 24277, thus year 2023 and month 24277 - 24276 + 1 = 2.
    const int64_t index = int64_t(p.year) * 12 + (p.month - 1) + months;
    // Division rounds toward zero in C++, so negative totals are rounded down by hand: -1 gives
    // -(12 / 12) = -1, which the range check then rejects.
    const int64_t year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    if (year < 1 || year > 9999)
        Fail(kYearOutOfRange);
    p.year = int(year);
    p.month = int(index - year * 12) + 1;
    const int last = DaysInMonth(p.year, p.month);
    if (lastDay || p.day > last)
        p.day = last;
    ResultDate(ctx, Join(p));
}

// MONTHS_BETWEEN(d1, d2): whole months when both dates fall on the same day of the month or
// both on the last day of their months; otherwise the difference of days (and times) counts
// in months of 31 days.
void OraMonthsBetween(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const SessionState& s = Session(ctx);
    OraDate a, b;
    const bool hasA = ToDate(argv[0], s, a);
    const bool hasB = ToDate(argv[1], s, b);
    if (!hasA || !hasB)
        return sqlite3_result_null(ctx);
    const DateParts p = Split(a), q = Split(b);
    // The sign follows the order of the arguments: a first date before the second gives a negative
    // count.
    const int64_t months = int64_t(p.year - q.year) * 12 + (p.month - q.month);
    const bool lastA = p.day == DaysInMonth(p.year, p.month), lastB = q.day == DaysInMonth(q.year, q.month);
    // The time of day plays no part in this branch, so 15 March 18:00 against 15 February 06:00 is
    // exactly 1.
    if (p.day == q.day || (lastA && lastB))
        return sqlite3_result_int64(ctx, months);
    // The day difference may be negative and then takes back part of the month count: 1 March
    // against 31 January at equal times is 2 - 30/31, about 1.03.
    const int64_t seconds = int64_t(p.day - q.day) * 86400 + (a.SecondOfDay() - b.SecondOfDay());
    sqlite3_result_double(ctx, double(months) + double(seconds) / (31.0 * 86400.0));
}

// ora_extract(field, d): YEAR, MONTH or DAY of a date.
void OraExtract(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    OraDate d;
    if (!ToDate(argv[1], Session(ctx), d))
        return sqlite3_result_null(ctx);
    const DateParts p = Split(d);
    const std::string_view field = TextOf(argv[0]);
    // The field names are compared exactly, in capitals; the day is the remaining branch.
    sqlite3_result_int(ctx, field == "YEAR" ? p.year : field == "MONTH" ? p.month : p.day);
}

// Gives the host's local time at the moment of the call, so two calls can return different
// seconds.
void OraSysdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    DateParts p;
    // The C library counts years from 1900 and months from 0, while DateParts holds the full year
    // and months from 1.
    p.year = local.tm_year + 1900;
    p.month = local.tm_mon + 1;
    p.day = local.tm_mday;
    p.hour = local.tm_hour;
    p.minute = local.tm_min;
    // tm_sec may be 60 in a leap second, which would carry the date into the next minute.
    p.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    ResultDate(ctx, Join(p));
}

void OraUser(sqlite3_context* ctx, int, sqlite3_value**)
{
    // The byte array is kept in a local so that its data stays valid while ResultText reads it.
    const QByteArray user = Session(ctx).userName.toUpper().toUtf8();
    ResultText(ctx, user.constData(), size_t(user.size()));
}

} // namespace

// The two numbers are the fewest and the most arguments. They have to match what the callbacks
// index in argv; only DatePeriod looks at argc, for its optional format.
void RegisterDateFunctions(sqlite3* db, SessionState& state)
{
    Define(db, state, "ora_date_add", 2, 2, Guarded<OraDateAdd>);
    Define(db, state, "ora_date_diff", 2, 2, Guarded<OraDateDiff>);
    Define(db, state, "ora_trunc_date", 1, 2, Guarded<OraTruncDate>);
    Define(db, state, "ora_round_date", 1, 2, Guarded<OraRoundDate>);
    Define(db, state, "ora_last_day", 1, 1, Guarded<OraLastDay>);
    Define(db, state, "ora_add_months", 2, 2, Guarded<OraAddMonths>);
    Define(db, state, "ora_months_between", 2, 2, Guarded<OraMonthsBetween>);
    Define(db, state, "ora_extract", 2, 2, Guarded<OraExtract>);
    // The one entry that passes false as its last argument; its result depends on the clock and
    // not on arguments.
    Define(db, state, "ora_sysdate", 0, 0, Guarded<OraSysdate>, false);
    Define(db, state, "ora_user", 0, 0, Guarded<OraUser>);
}

} // namespace db::sqlite::ora
