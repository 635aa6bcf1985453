// The listing of the daily files of a folder, as the list windows and the modules read them.
#pragma once

#include "platform/framework.h"

// The names of the files in the folder (ending with a backslash) that match the pattern. With a
// time range (local seconds, both not 0; a range open at one end skips nothing) only those
// whose name gives a day (characters 2 to 7 as yymmdd, years below 80 in 20yy) that overlaps
// the range; names of 10 characters or fewer are always listed. Ordered by that day, oldest
// first.
void ListeTagesDateien(CStringArray& namen, const CString& strOrdner, LPCTSTR pszMuster, LONGLONG von, LONGLONG bis);
