// The tools library's own string table. While no language library is loaded, the framework's
// LoadString finds these texts: the library puts its loader into the framework's resource
// chain when it is loaded, behind any loader that was there before.
#pragma once

#include "platform/types.h"

// "Copy %d of %s": the name of a numbered copy of a file.
#define IDS_QV_COPY_OF 6173
// "Not enough memory.": the box of a failed allocation.
#define IDS_QV_NOT_ENOUGH_MEMORY 2083
// "The entered date must lie between 1.1.1970 and 19.1.2038!": a date picker's date that a
// time value cannot hold.
#define IDS_QV_DATE_RANGE 7577
