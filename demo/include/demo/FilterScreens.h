// The demo project's time filter screen "Period" (screen type 28) in its frame "_Period" on the
// start screen's left, below the lists: the kind of period, a length in days, hours, minutes
// and seconds, and Apply, OK and Close. Its related screen is the alarm list "Alarms", which
// Apply hands the period to. The start screen's button "Period" opens it.
#pragma once

#include "platform/afx_gdi.h"
#include "demo/ProjectFolderWriter.h"

inline constexpr char16_t DEMO_PERIOD_SCREEN[] = u"Period";
inline constexpr char16_t DEMO_PERIOD_FRAME[] = u"_Period";
inline const CRect DEMO_PERIOD_BUTTON_RECT{260, 54, 330, 94};
inline constexpr DWORD DEMO_FKT_OPEN_PERIOD = 540;

// Adds the screen, its frame, its screen switch and the start screen's button.
void AddFilterScreens(CDemoProject& demo);
