// The proleptic Gregorian calendar in day numbers: day 0 is 30 December 1899, as TDateTime counts.
#pragma once

#include <cstdint>

namespace toolkit {

int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(int64_t days, int& year, int& month, int& day);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // month 1 to 12

} // namespace toolkit
