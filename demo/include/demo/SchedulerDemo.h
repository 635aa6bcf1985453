// The demo project's scheduler: "fpm.cmp" holds the equipment group "Diz_Light" with the
// structure schedule "Lamp", which has a sub-schedule per day of the week (Monday to Sunday,
// each assigned to its day) and one for special days (the holidays), as the scheduler screen's
// new-schedule command makes them. Every weekday switches the lamp SchedLamp (BIT, HARDDISK 82,
// writable) on at 07:00 and off at 19:00.
#pragma once

#include <memory>

#include "demo/ProjectFolderWriter.h"

inline constexpr DWORD DEMO_SCHEDULE_LAMP_VARIABLE_ID = 95;
inline constexpr char16_t DEMO_SCHEDULER_GROUP[] = u"Diz_Light";
inline constexpr char16_t DEMO_SCHEDULE_LAMP[] = u"Lamp";
inline constexpr LONG DEMO_LAMP_ON_SECONDS = 7 * 3600;
inline constexpr LONG DEMO_LAMP_OFF_SECONDS = 19 * 3600;

// Adds the scheduler to the demo; the variable is SchedLamp.
void AddSchedulerDemo(CDemoProject& demo, const std::shared_ptr<CVariableBase>& pLamp);
