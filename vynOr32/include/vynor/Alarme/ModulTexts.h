// Numbers of the alarm and event modules' texts (language library).
#pragma once

#define IDS_ALARM_QUITTIERT 5709
