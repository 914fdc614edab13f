// Date-time values as the toolkit counts them: days since 30 December 1899, time of day as the fraction.
#pragma once

#include <QDateTime>
#include <QString>

namespace toolkit {

struct FormatSettings;

using TDateTime = double;

// Calendar parts; throws toolkit::Exception for an impossible date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);

// Local clock.
TDateTime Now();
TDateTime Date();

QDateTime ToQDateTime(TDateTime value);
TDateTime FromQDateTime(const QDateTime& value);

// Formatting with the toolkit's format specifiers: d dd ddd dddd m mm mmm mmmm yy yyyy
// h hh n nn s ss z zzz am/pm, "/" = date separator, ":" = time separator, quoted literals.
// "c" is the short date format followed by the time when the value has one.
QString FormatDateTime(const QString& format, TDateTime value);
QString FormatDateTime(const QString& format, TDateTime value, const FormatSettings& fs);

// Standard text forms under the process format settings (short date format; the time is added
// by DateTimeToStr only when the value has a time of day).
QString DateToStr(TDateTime value);
QString TimeToStr(TDateTime value);
QString DateTimeToStr(TDateTime value);

// Parsing under the short date format (day, month and year order taken from it); StrToDateTime
// also accepts a time "hh:nn[:ss]" after the date. Throws toolkit::Exception
// ("'x' is not a valid date") on failure.
TDateTime StrToDate(const QString& text);
TDateTime StrToDateTime(const QString& text);
bool TryStrToDate(const QString& text, TDateTime& result);
bool TryStrToDateTime(const QString& text, TDateTime& result);

} // namespace toolkit
