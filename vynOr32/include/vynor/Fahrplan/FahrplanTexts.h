// Numbers of the scheduler's texts in the language library.
#pragma once

#define IDS_FPM_TIME_MODEL 3662
#define IDS_FPM_END_BEFORE_START 3722
#define IDS_FPM_SHIFT_OUTSIDE_CYCLE 3839
#define IDS_FPM_BREAK_OUTSIDE_SHIFT 3840
#define IDS_FPM_SHIFT_TIME_OUTSIDE 3882
#define IDS_FPM_TIME_OF_BEGIN 3883
#define IDS_FPM_TIME_OF_END 3884
// The offset limit's text; a shift or break time inside another one is refused with it too.
#define IDS_FPM_TIME_IN_OTHER_SPAN 3907
#define IDS_FPM_SELECT_EVENT 3717
#define IDS_FPM_OBJECT_INFO 3754
#define IDS_FPM_POINT_EXECUTION 3755
#define IDS_FPM_POINT_NO_OBJECT 3756
#define IDS_FPM_OBJECT_VARIABLE 3772
#define IDS_FPM_OBJECT_FUNCTION 3773
#define IDS_FPM_FORBIDDEN_TIME 3764
#define IDS_FPM_MANY_TRIGGERS 3762
#define IDS_FPM_TIME_OUTSIDE_PROFILE 3791
#define IDS_FPM_TIME_DELETE_ERROR 3794
#define IDS_FPM_PROFILE_TIMES 3795
#define IDS_FPM_PROFILE_EXECUTED_ON 3796
#define IDS_FPM_PROFILE_INVALID 3797
#define IDS_FPM_USER_EVENT_EXECUTED 3801
#define IDS_FPM_OBJECT_REFERENCE 3805
#define IDS_FPM_TIME_EXISTS 3909
#define IDS_FPM_TIME_TWICE 3979
#define IDS_FPM_ENABLED 4687
#define IDS_FPM_DISABLED 4688
#define IDS_FPM_SERIES_CONTINUE 4728
// The language library holds it once, for every copied object.
#define IDS_FPM_COPY_OF 4730
// Monday to Sunday, kept untranslated for the project's translation.
#define IDS_FPM_MONDAY 21540
