// Small services of the alarm code that other subsystems share: the scope guard over a use
// counter (CLockGuard, with the counter), the lookup in a map with 16-bit keys and the local
// calendar time of a system-time record in seconds.
#pragma once

#include "platform/framework.h"
#include "vynor/Bilder/UsageCounter.h"

// Looks the key up by its low 16 bits in a map with 16-bit keys.
template <class Map, class Value>
BOOL LookupWordKey(const Map& map, DWORD dwKey, Value& value) {
  return map.Lookup(static_cast<WORD>(dwKey), value);
}

// The local calendar time of the record in seconds, the milliseconds dropped; nDST as the
// framework's time reads it (-1: the zone's rule). 0 for a year before 1900 and for a record
// outside the range of the framework's time.
LONGLONG SystemTimeToTime64(const SYSTEMTIME& st, int nDST);
