// The text every engine keeps and exchanges a DATE in: 'YYYY-MM-DD HH:MM:SS' (sorts and compares
// as text), with the calendar arithmetic on whole seconds that reads and writes it.
#pragma once

#include "toolkit/DateTime.h"

#include <QString>
#include <cstdint>

namespace db {

// Canonical date text <-> days since 30 December 1899 (rounded to the second).
QString CanonicalDate(toolkit::TDateTime value);
bool ParseCanonicalDate(const QString& text, toolkit::TDateTime& value);

namespace dates {

// A DATE value: whole seconds since 1899-12-30 00:00:00.
struct OraDate {
    int64_t seconds = 0;
    int64_t Day() const { return seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400); }
    int SecondOfDay() const { return int(seconds - Day() * 86400); }
};

struct DateParts {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
DateParts Split(OraDate d);
OraDate Join(const DateParts& p);  // parts must be valid

// 'YYYY-MM-DD HH:MM:SS' or 'YYYY-MM-DD' (also with a 'T' between date and time).
bool ParseCanonical(const char* text, int len, OraDate& out);
// Writes the 19 characters of the canonical form (plus a terminating zero) into buf.
void FormatCanonical(OraDate d, char buf[20]);
// Only the full 19-character form: how a stored DATE looks, told apart from other text.
bool LooksLikeStoredDate(const char* text, int len);

toolkit::TDateTime ToDateTime(OraDate d);
OraDate FromDateTime(toolkit::TDateTime value);  // rounded to the second

} // namespace dates

} // namespace db
