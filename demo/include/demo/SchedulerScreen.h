// The demo project's scheduler screen "Scheduler" (screen type 16) in "_Main": the tree and the
// week table over the placeholder 0xD131, the buttons Filter, Save, Undo, Delete, "Switching
// point" and "Time", and the state of SchedLamp; the start screen's button "Schedules" opens it.
#pragma once

#include "platform/afx_gdi.h"
#include "demo/ProjectFolderWriter.h"

inline constexpr char16_t DEMO_SCHEDULER_SCREEN[] = u"Scheduler";
inline const CRect DEMO_SCHEDULER_BUTTON_RECT{518, 54, 618, 94};
inline const CRect DEMO_SCHEDULER_PANES_RECT{10, 60, 1014, 640};
inline const CRect DEMO_SCHEDULER_LAMP_RECT{600, 12, 760, 44};
inline constexpr DWORD DEMO_FKT_OPEN_SCHEDULER = 762;

void AddSchedulerScreen(CDemoProject& demo);
