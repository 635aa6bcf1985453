// Numbers of the scheduler's set value, selection and times dialogs and of their texts in the
// language library.
#pragma once

#define IDD_FPM_SET_VALUE 160
#define IDD_FPM_SELECTION 161
#define IDD_FPM_TIMES 162

#define IDS_FPM_SETPOINT_INPUT 4045
#define IDS_FPM_STARTING_TIME 4705
#define IDS_FPM_ENDING_TIME 4706
#define IDS_FPM_OFF_NEXT_DAY 6099
