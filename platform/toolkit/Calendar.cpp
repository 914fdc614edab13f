/*
 * Converts between calendar dates and day numbers by pure arithmetic, without a range check on its
 * arguments.
 */
#include "Calendar.h"

namespace toolkit {

namespace {
// Days between 1970-01-01 and 1899-12-30.
constexpr int64_t kEpochShift = 25569;
}

int64_t DaysFromCivil(int year, int month, int day)
{
    // Counted in 400-year eras (H. Hinnant's algorithm).
    int64_t y = int64_t(year) - (month <= 2 ? 1 : 0);
    // Division rounds toward zero, so negative years are shifted first: year -1 gives -400 / 400,
    // era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // March counts as month 0, which puts the leap day last in the year. 1 January 1900 thus
    // becomes year 1899, month 10, and comes out as day 2.
    const int64_t mp = (month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + kEpochShift;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day)
{
    int64_t z = days - kEpochShift + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Indexes the table unchecked, so callers must test the month first.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

} // namespace toolkit
