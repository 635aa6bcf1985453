// Numbers of the scheduler screen's texts and pictures in the language library.
#pragma once

#define IDS_FPM_EVENTS 3650
#define IDS_FPM_TIME_MODELS 3661
#define IDS_FPM_GROUPS 3980
#define IDS_FPM_ACTIVE 3403
#define IDS_FPM_VARIABLE_LIST 4603
#define IDS_FPM_SCHEDULER 4660
#define IDS_FPM_SCHEDULES 4666
#define IDS_FPM_NAME_EXISTS 4669
#define IDS_FPM_FUNCTION_LIST 4735
#define IDS_FPM_CALENDAR 4772
#define IDS_FPM_SPECIAL_DAY 3665
// The pictures of the scheduler's trees, 16 pixels wide each.
#define IDB_FPM_TREE 6089
