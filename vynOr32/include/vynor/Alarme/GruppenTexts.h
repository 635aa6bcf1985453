// Numbers of the texts of the alarm groups, classes and areas (language library).
#pragma once

#define IDS_ALARM_AREAS 7491
#define IDS_ALARM_CLASSES 8622
#define IDS_ALARM_CLASS 8623
#define IDS_ALARM_GROUPS 8624
#define IDS_ALARM_GROUP 8625
