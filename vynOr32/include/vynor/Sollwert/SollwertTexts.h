// Numbers of the texts of set values: the event list's entries of a set value change and of a
// waited write, the names of the set value modes (20630 + mode), the refusal of a value outside
// the limits, the command input's engineering errors, and the set value dialogs' templates.
// They are resources of the language library.
#pragma once

#define IDS_SOLLWERT_LOG_NEW 1896
#define IDS_SOLLWERT_LOG_OLD_NEW 1898
#define IDS_SOLLWERT_WRITE_OK 5624
#define IDS_SOLLWERT_WRITE_FAILED 5625
#define IDS_SOLLWERT_MODE_BASE 20630
#define IDS_SOLLWERT_OUTSIDE_LIMITS 4030
#define IDS_SOLLWERT_NO_COMMAND_GROUP 6945
#define IDS_SOLLWERT_NO_RESPONSE 6944
#define IDD_SOLLWERT_BIN_TEMPLATE 333
#define IDD_SOLLWERT_NUM_TEMPLATE 334
#define IDD_SOLLWERT_TEXT_TEMPLATE 345
