// The demo project's list screens in their frame "_Lists" on the start screen's left, below the
// start screen's buttons "Alarms" and "Events" that switch the frame between them: "Alarms",
// the alarm message list (screen type 2), and "Events", the chronological event list (screen
// type 4), each a list element filling the screen with the entry count above it. "Alarms" is a
// screen-alarm button, whose cell shows the alarm class of the alarm list's alarms, which the
// screen alarm cache "BAlarm.bin" names; the status line shows the newest alarm.
#pragma once

#include "platform/afx_gdi.h"
#include "demo/ProjectFolderWriter.h"

inline constexpr char16_t DEMO_ALARMS_SCREEN[] = u"Alarms";
inline constexpr char16_t DEMO_EVENTS_SCREEN[] = u"Events";
inline constexpr char16_t DEMO_LISTS_FRAME[] = u"_Lists";
// Where the lists show their rows.
inline const CRect DEMO_LIST_RECT{4, 26, 410, 110};
// The start screen's buttons (below its title), the element id of the screen-alarm button "Alarms", and the
// functions they run.
inline const CRect DEMO_ALARMS_BUTTON_RECT{20, 54, 130, 94};
inline const CRect DEMO_EVENTS_BUTTON_RECT{140, 54, 250, 94};
inline constexpr DWORD DEMO_ALARMS_BUTTON_ID = 20001;
inline constexpr DWORD DEMO_FKT_OPEN_ALARMS = 14;
inline constexpr DWORD DEMO_FKT_OPEN_EVENTS = 15;

// Adds the two screens, their frame, the start screen's buttons and the screen alarm cache.
void AddListsScreens(CDemoProject& demo);
// The alarm list opens with the start screen's other screens, as the last of them.
void ShowAlarmListAtStart(CDemoProject& demo);
