// Numbers of the scheduler's texts in the language library.
#pragma once

#define IDS_FPM_TIME_MODEL 3662
#define IDS_FPM_OBJECT_INFO 3754
#define IDS_FPM_POINT_EXECUTION 3755
#define IDS_FPM_POINT_NO_OBJECT 3756
#define IDS_FPM_OBJECT_VARIABLE 3772
#define IDS_FPM_OBJECT_FUNCTION 3773
