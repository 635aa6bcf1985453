// Numbers of the texts of set values: the event list's entries of a set value change and of a
// waited write, and the names of the set value modes (20630 + mode). They are texts of the
// language library.
#pragma once

#define IDS_SOLLWERT_LOG_NEW 1896
#define IDS_SOLLWERT_LOG_OLD_NEW 1898
#define IDS_SOLLWERT_WRITE_OK 5624
#define IDS_SOLLWERT_WRITE_FAILED 5625
#define IDS_SOLLWERT_MODE_BASE 20630
