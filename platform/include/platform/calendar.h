// Day numbers of the proleptic Gregorian calendar, the one conversion every time type of the
// layer builds on.
#pragma once

#include "platform/types.h"

namespace vyn {

// Days since 1970-01-01 of a date (month 1..12, day 1..31); any year, also before year 1.
LONGLONG DaysFromCivil(LONGLONG year, unsigned month, unsigned day);
// The date of a day number since 1970-01-01.
void CivilFromDays(LONGLONG days, LONGLONG& year, unsigned& month, unsigned& day);

}  // namespace vyn
