/*
 * Converts dates between canonical text, whole seconds since 1899-12-30 and the toolkit's
 * floating-point day number. The seconds are the hub: text is parsed into parts and joined into
 * seconds, and formatting splits them again. ToDateTime and FromDateTime link the seconds to the
 * day number, and the two QString functions at the end chain these steps.
 */
#include "CanonicalDate.h"

#include "toolkit/Calendar.h"

#include <cmath>

namespace db {

namespace dates {

using toolkit::CivilFromDays;
using toolkit::DaysFromCivil;
using toolkit::DaysInMonth;

// Day() rounds down, so the time is never negative: -1 second is day -1 with second 86399, that is
// 1899-12-29 23:59:59.
DateParts Split(OraDate d)
{
    DateParts p;
    CivilFromDays(d.Day(), p.year, p.month, p.day);
    const int s = d.SecondOfDay();
    p.hour = s / 3600;
    p.minute = s / 60 % 60;
    p.second = s % 60;
    return p;
}

OraDate Join(const DateParts& p)
{
    return OraDate{DaysFromCivil(p.year, p.month, p.day) * 86400 + p.hour * 3600 + p.minute * 60 + p.second};
}

static inline bool Digits(const char* p, int n, int& value)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        v = v * 10 + (p[i] - '0');
    }
    value = v;
    return true;
}

bool ParseCanonical(const char* text, int len, OraDate& out)
{
    // Checked first because the fixed offsets below rely on it. Length 16 has no seconds, which
    // then stay 0.
    if (len != 10 && len != 19 && len != 16)
        return false;
    DateParts p;
    if (text[4] != '-' || text[7] != '-' || !Digits(text, 4, p.year) || !Digits(text + 5, 2, p.month)
        || !Digits(text + 8, 2, p.day))
        return false;
    if (len > 10) {
        if ((text[10] != ' ' && text[10] != 'T') || text[13] != ':' || !Digits(text + 11, 2, p.hour)
            || !Digits(text + 14, 2, p.minute))
            return false;
        if (len == 19 && (text[16] != ':' || !Digits(text + 17, 2, p.second)))
            return false;
    }
    // No test for negative parts is needed, since Digits refuses a sign.
    if (p.year < 1 || p.month < 1 || p.month > 12 || p.day < 1 || p.day > DaysInMonth(p.year, p.month)
        || p.hour > 23 || p.minute > 59 || p.second > 59)
        return false;
    out = Join(p);
    return true;
}

bool LooksLikeStoredDate(const char* text, int len)
{
    if (len != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return false;
    OraDate d;
    return ParseCanonical(text, len, d);
}

static inline void Put(char* p, int n, int value)
{
    for (int i = n - 1; i >= 0; --i) {
        p[i] = char('0' + value % 10);
        value /= 10;
    }
}

void FormatCanonical(OraDate d, char buf[20])
{
    const DateParts p = Split(d);
    // A negative number would make Put write characters that are not digits.
    Put(buf, 4, p.year < 0 ? 0 : p.year);
    buf[4] = '-';
    Put(buf + 5, 2, p.month);
    buf[7] = '-';
    Put(buf + 8, 2, p.day);
    buf[10] = ' ';
    Put(buf + 11, 2, p.hour);
    buf[13] = ':';
    Put(buf + 14, 2, p.minute);
    buf[16] = ':';
    Put(buf + 17, 2, p.second);
    buf[19] = 0;
}

toolkit::TDateTime ToDateTime(OraDate d)
{
    // The toolkit keeps the time as a positive fraction even before 1899-12-30.
    const int64_t day = d.Day();
    const double frac = d.SecondOfDay() / 86400.0;
    // Below zero the fraction is subtracted: 1899-12-29 06:00 is day -1 plus a quarter, written
    // -1.25.
    return day >= 0 ? double(day) + frac : double(day) - frac;
}

OraDate FromDateTime(toolkit::TDateTime value)
{
    const double day = std::trunc(value);
    const double frac = std::fabs(value - day);
    int64_t secs = std::llround(frac * 86400.0);
    // Undoes ToDateTime: -1.25 gives -86400 + 21600 = -64800. A fraction that rounds up to 86400
    // seconds carries into the next day.
    return OraDate{int64_t(day) * 86400 + secs};
}

} // namespace dates

using namespace dates;

QString CanonicalDate(toolkit::TDateTime value)
{
    char buf[20];
    FormatCanonical(FromDateTime(value), buf);
    return QString::fromLatin1(buf, 19);
}

bool ParseCanonicalDate(const QString& text, toolkit::TDateTime& value)
{
    const QByteArray latin = text.toLatin1();
    OraDate d;
    if (!ParseCanonical(latin.constData(), int(latin.size()), d))
        return false;
    value = ToDateTime(d);
    return true;
}

} // namespace db
