// Date-time serial numbers (days since 30 December 1899), their calendar parts, formatting and parsing.
#include "DateTime.h"

#include "Calendar.h"
#include "Exceptions.h"
#include "FormatSettings.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

constexpr int64_t MSecsPerDay = 86400000;

// Calendar day (0 = 30 December 1899) and milliseconds of the day. Before 1899 the integer part
// counts backwards while the fraction is still the time of day, so -1.25 is 29 December 06:00.
void Split(TDateTime value, int64_t& dayIndex, int64_t& msec)
{
    if (!std::isfinite(value) || std::fabs(value) > 1e9) {
        // Far outside any calendar: decode as the epoch rather than overflow.
        dayIndex = 0;
        msec = 0;
        return;
    }
    double whole = std::trunc(value);
    dayIndex = int64_t(whole);
    // Rounded to the nearest millisecond, because a binary fraction seldom holds a time exactly;
    // cutting it off could show 11:59:59.999 for noon.
    msec = std::llround(std::fabs(value - whole) * double(MSecsPerDay));
    // Rounding can reach a full day: 0.9999999999 gives 86400000 ms, which becomes day 1 at 00:00.
    // Without the carry the hour would decode as 24.
    if (msec >= MSecsPerDay) {
        msec -= MSecsPerDay;
        dayIndex += 1;
    }
}

// The inverse of Split. Before day 0 the time is subtracted, as the fraction counts away from zero
// there: day -1 at 06:00 is -1.25, while adding would give -0.75, which Split reads as day 0 at
// 18:00.
TDateTime Compose(int64_t dayIndex, int64_t msec)
{
    double time = double(msec) / double(MSecsPerDay);
    return dayIndex < 0 ? double(dayIndex) - time : double(dayIndex) + time;
}

int DayOfWeekIndex(TDateTime value)  // 0 = Sunday
{
    int64_t day = 0, msec = 0;
    Split(value, day, msec);
    // 30 December 1899 was a Saturday.
    int64_t index = (day + 6) % 7;
    // The remainder of a negative number is negative in C++: day -7 gives -1, lifted to 6, a
    // Saturday like day 0.
    return int(index < 0 ? index + 7 : index);
}

QString Pad(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// Counts how often the letter at i repeats from there on, ignoring case, so "Yyyy" is one run of
// four. The position i must lie inside the format.
int RunLength(const QString& format, int i)
{
    QChar c = format[i].toLower();
    int n = 1;
    while (i + n < format.size() && format[i + n].toLower() == c)
        ++n;
    return n;
}

// Receives the format from an hour token onward, so a marker switches to the 12-hour clock only
// for hours written before it.
bool HasAmPm(const QString& rest)
{
    QString lower = rest.toLower();
    return lower.contains(QLatin1String("am/pm")) || lower.contains(QLatin1String("a/p"))
        || lower.contains(QLatin1String("ampm"));
}

const QString ShortTimeFormat = QStringLiteral("hh:nn");

// Appends to `out` by walking the format once; each case moves i past what it has consumed. The
// tokens that stand for a whole date or time call the function again with a format from `fs` and
// one more level of depth.
void FormatInto(QString& out, const QString& format, TDateTime value, const FormatSettings& fs, int depth)
{
    // The formats in `fs` may themselves contain "c", "t" or "ddddd"; the limit ends a format that
    // refers to itself, which would otherwise recurse without end.
    if (depth > 2)
        return;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    QChar lastToken;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i];
        QChar token = c.toUpper();
        const bool letter = token >= QLatin1Char('A') && token <= QLatin1Char('Z');
        if (letter) {
            // "m" right after an hour means minutes, as in "hh:mm".
            if (token == QLatin1Char('M') && lastToken == QLatin1Char('H'))
                token = QLatin1Char('N');
            // Only letters are remembered, so the colon in "hh:mm" does not part the minutes from
            // their hour. After those minutes the last token is N, and a further "mm" is a month
            // again.
            lastToken = token;
        }
        const int count = letter ? RunLength(format, i) : 1;
        switch (token.unicode()) {
        case 'Y':
            // One or two letters give the year within its century, three or more the full year:
            // 2024 shows as "24" or "2024".
            out += count <= 2 ? Pad(year % 100, 2) : Pad(year, 4);
            i += count;
            break;
        case 'M':
            if (count == 1)
                out += QString::number(month);
            else if (count == 2)
                out += Pad(month, 2);
            else if (count == 3)
                out += fs.ShortMonthNames[month - 1];
            else
                out += fs.LongMonthNames[month - 1];
            i += count;
            break;
        case 'D':
            if (count == 1)
                out += QString::number(day);
            else if (count == 2)
                out += Pad(day, 2);
            else if (count == 3)
                out += fs.ShortDayNames[DayOfWeekIndex(value)];
            else if (count == 4)
                out += fs.LongDayNames[DayOfWeekIndex(value)];
            else
                FormatInto(out, fs.ShortDateFormat, value, fs, depth + 1);
            i += count;
            break;
        case 'H': {
            int h = hour;
            // On the 12-hour clock both midnight and noon show as 12: hours 0 and 12 leave
            // remainder 0, and 15 becomes 3.
            if (HasAmPm(format.mid(i))) {
                h = hour % 12;
                if (h == 0)
                    h = 12;
            }
            out += count == 1 ? QString::number(h) : Pad(h, 2);
            i += count;
            break;
        }
        case 'N':
            out += count == 1 ? QString::number(minute) : Pad(minute, 2);
            i += count;
            break;
        case 'S':
            out += count == 1 ? QString::number(second) : Pad(second, 2);
            i += count;
            break;
        case 'Z':
            out += count == 1 ? QString::number(msec) : Pad(msec, 3);
            i += count;
            break;
        case 'T':
            FormatInto(out, count == 1 ? ShortTimeFormat : fs.LongTimeFormat, value, fs, depth + 1);
            i += count;
            break;
        case 'C':
            FormatInto(out, fs.ShortDateFormat, value, fs, depth + 1);
            // A value at exactly midnight shows its date alone, so a pure date gets no "00:00:00"
            // behind it.
            if (hour != 0 || minute != 0 || second != 0 || msec != 0) {
                out += QLatin1Char(' ');
                FormatInto(out, fs.LongTimeFormat, value, fs, depth + 1);
            }
            // Moves by one, not by the run: each "c" stands for itself.
            i += 1;
            break;
        case 'A': {
            const QString rest = format.mid(i);
            if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
                // The text is copied from the format and so keeps its letter case: at 15:00
                // "am/pm" gives "pm" and "AM/PM" gives "PM". Consuming all five characters keeps
                // the "m" from being read as a month.
                QString text = hour < 12 ? rest.left(2) : rest.mid(3, 2);
                out += text;
                i += 5;
            } else if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
                out += hour < 12 ? rest.mid(0, 1) : rest.mid(2, 1);
                i += 3;
            } else if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
                out += hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
                i += 4;
            } else {
                // An "a" that starts no marker is ordinary text.
                out += c;
                i += 1;
            }
            break;
        }
        case '/':
            out += fs.DateSeparator;
            i += 1;
            break;
        case ':':
            out += fs.TimeSeparator;
            i += 1;
            break;
        case '"':
        case '\'': {
            // Quoted text is copied without its quotes and its letters are not read as tokens. It
            // ends at the same kind of quote, so "o'clock" in double quotes keeps its apostrophe;
            // an unclosed quote runs to the end of the format.
            int end = format.indexOf(c, i + 1);
            if (end < 0)
                end = format.size();
            out += format.mid(i + 1, end - i - 1);
            i = end + 1;
            break;
        }
        default:
            out += c;
            i += 1;
            break;
        }
    }
}

// Field order of the short date format: 'd', 'm', 'y' in the order they appear.
QString DateOrder(const QString& shortDateFormat)
{
    QString order;
    // Repeated letters count once: "yyyy-mm-dd" gives "ymd".
    for (QChar c : shortDateFormat.toLower()) {
        if ((c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y')) && !order.contains(c))
            order += c;
    }
    // A format lacking one of the three falls back to day, month, year, so ParseDate finds each
    // letter in the order and never indexes with -1.
    return order.size() == 3 ? order : QStringLiteral("dmy");
}

bool ParseNumber(const QString& text, int& value)
{
    // At most four digits, so the conversion cannot overflow; signs, spaces and non-ASCII digits
    // are refused as well.
    if (text.isEmpty() || text.size() > 4)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    value = text.toInt();
    return true;
}

// Splits at the separator and assigns the numbers by the order of the short date format. Whether
// the day exists is left to TryEncodeDate, so `result` changes only on success.
bool ParseDate(const QString& text, const FormatSettings& fs, TDateTime& result)
{
    const QStringList parts = text.split(fs.DateSeparator);
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int numbers[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i)
        if (!ParseNumber(parts[i].trimmed(), numbers[i]))
            return false;
    const QString order = DateOrder(fs.ShortDateFormat);
    int year = 0, month = 0, day = 0;
    // Stays 4 when the year is not typed, which keeps the current year out of the two-digit rule
    // below.
    int yearDigits = 4;
    if (parts.size() == 2) {
        // Day and month of the current year, in the order of the short date format.
        QString dm = order;
        // With the year taken out, "ymd" becomes "md", whose positions match the two numbers
        // typed.
        dm.remove(QLatin1Char('y'));
        day = numbers[dm.indexOf(QLatin1Char('d'))];
        month = numbers[dm.indexOf(QLatin1Char('m'))];
        year = QDate::currentDate().year();
    } else {
        day = numbers[order.indexOf(QLatin1Char('d'))];
        month = numbers[order.indexOf(QLatin1Char('m'))];
        int yi = order.indexOf(QLatin1Char('y'));
        year = numbers[yi];
        // Counts the digits typed, not the value: "24" is completed with a century, "0024" stays
        // the year 24.
        yearDigits = parts[yi].trimmed().size();
    }
    if (yearDigits <= 2) {
        // Two-digit years fall within 50 years before and after the current year.
        int pivot = QDate::currentDate().year() - 50;
        // Starts in the pivot's century and moves up one if that falls too early. With 2024 as the
        // current year the pivot is 1974: 74 becomes 1974, while 73 gives 1973 and so 2073.
        year += pivot / 100 * 100;
        if (year < pivot)
            year += 100;
    }
    return TryEncodeDate(year, month, day, result);
}

// Takes hours and minutes, optionally seconds, and an AM or PM at the end in either case, with or
// without a space before it. An hour alone, such as "5 PM", is refused. `result` is set only on
// success.
bool ParseTime(const QString& input, const FormatSettings& fs, TDateTime& result)
{
    QString text = input.trimmed();
    bool pm = false, am = false;
    if (text.endsWith(QLatin1String("PM"), Qt::CaseInsensitive)) {
        pm = true;
        text.chop(2);
    } else if (text.endsWith(QLatin1String("AM"), Qt::CaseInsensitive)) {
        am = true;
        text.chop(2);
    }
    text = text.trimmed();
    const QStringList parts = text.split(fs.TimeSeparator);
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int hour = 0, minute = 0, second = 0, msec = 0;
    if (!ParseNumber(parts[0], hour) || !ParseNumber(parts[1], minute))
        return false;
    if (parts.size() == 3) {
        QString sec = parts[2];
        int dot = sec.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            if (!ParseNumber(sec.mid(dot + 1), msec))
                return false;
            sec.truncate(dot);
        }
        if (!ParseNumber(sec, second))
            return false;
    }
    if (am || pm) {
        if (hour < 1 || hour > 12)
            return false;
        // The remainder turns 12 into 0 before the half day is added: 12 AM is hour 0, 12 PM is 12
        // and 1 PM is 13.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || second > 59 || msec > 999)
        return false;
    // A fraction of a day from 0 up to, but not including, 1: 06:00 is 21600000 / 86400000 = 0.25.
    result = double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / double(MSecsPerDay);
    return true;
}

} // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime& result)
{
    // The month is tested before DaysInMonth, which uses it as a table index. The check covers
    // leap years: 29 February passes for 2000 but not for 1900.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    result = double(DaysFromCivil(year, month, day));
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw Exception(QStringLiteral("Invalid argument to date encode"));
    return result;
}

// Gives the bare fraction of a day. Added to a date it is right from day 0 on; for earlier days it
// has to be subtracted, as Compose does.
TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        throw Exception(QStringLiteral("Invalid argument to time encode"));
    return double(((int64_t(hour) * 60 + minute) * 60 + second) * 1000 + msec) / double(MSecsPerDay);
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    int64_t dayIndex = 0, msec = 0;
    Split(value, dayIndex, msec);
    CivilFromDays(dayIndex, year, month, day);
}

// Uses the same Split as DecodeDate, so a time rounded up to midnight shows as 00:00 here and as
// the next day there.
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec)
{
    int64_t dayIndex = 0, ms = 0;
    Split(value, dayIndex, ms);
    msec = int(ms % 1000);
    ms /= 1000;
    second = int(ms % 60);
    ms /= 60;
    minute = int(ms % 60);
    hour = int(ms / 60);
}

TDateTime Now()
{
    return FromQDateTime(QDateTime::currentDateTime());
}

TDateTime Date()
{
    return std::trunc(Now());
}

QDateTime ToQDateTime(TDateTime value)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec));
}

// Takes the date and time as `value` shows them in its own time zone; the zone itself is not kept.
TDateTime FromQDateTime(const QDateTime& value)
{
    const QDate date = value.date();
    const int64_t dayIndex = DaysFromCivil(date.year(), date.month(), date.day());
    return Compose(dayIndex, value.time().msecsSinceStartOfDay());
}

QString FormatDateTime(const QString& format, TDateTime value)
{
    return FormatDateTime(format, value, DefaultFormatSettings());
}

QString FormatDateTime(const QString& format, TDateTime value, const FormatSettings& fs)
{
    QString out;
    // An empty format means "c": the short date, then the long time unless it is midnight.
    FormatInto(out, format.isEmpty() ? QStringLiteral("c") : format, value, fs, 0);
    return out;
}

QString DateToStr(TDateTime value)
{
    return FormatDateTime(DefaultFormatSettings().ShortDateFormat, value);
}

QString TimeToStr(TDateTime value)
{
    return FormatDateTime(DefaultFormatSettings().LongTimeFormat, value);
}

QString DateTimeToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("c"), value);
}

bool TryStrToDate(const QString& text, TDateTime& result)
{
    return ParseDate(text.trimmed(), DefaultFormatSettings(), result);
}

// Accepts a date, a time, or both with the date first. `result` is left alone when the text does
// not parse.
bool TryStrToDateTime(const QString& text, TDateTime& result)
{
    const FormatSettings& fs = DefaultFormatSettings();
    const QString t = text.trimmed();
    int space = t.indexOf(QLatin1Char(' '));
    TDateTime date = 0, time = 0;
    // Without a space the text is tried as a date, then as a time; "10:30" alone gives 0.4375, a
    // time on day 0.
    if (space < 0) {
        if (ParseDate(t, fs, date)) {
            result = date;
            return true;
        }
        if (ParseTime(t, fs, time)) {
            result = time;
            return true;
        }
        return false;
    }
    // Only the first space divides, so the one before a "PM" stays with the time.
    if (!ParseDate(t.left(space), fs, date) || !ParseTime(t.mid(space + 1), fs, time))
        return false;
    int64_t dayIndex = 0, ignored = 0;
    Split(date, dayIndex, ignored);
    // Not a plain sum of the two, which would be wrong before day 0; the time goes back to whole
    // milliseconds for Compose.
    result = Compose(dayIndex, std::llround(time * double(MSecsPerDay)));
    return true;
}

TDateTime StrToDate(const QString& text)
{
    // Throws where TryStrToDate returns false, with the text as it was passed in, untrimmed.
    TDateTime result = 0;
    if (!TryStrToDate(text, result))
        throw Exception(QStringLiteral("'%1' is not a valid date").arg(text));
    return result;
}

TDateTime StrToDateTime(const QString& text)
{
    TDateTime result = 0;
    if (!TryStrToDateTime(text, result))
        throw Exception(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return result;
}

} // namespace toolkit
