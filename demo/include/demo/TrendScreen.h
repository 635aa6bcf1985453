// The demo project's extended trend "Trend" (screen type 5) in the frame "_Lists": SimRamp and
// SimCounter as curves of their present values over the last minute, refreshed every
// second; the start screen's button "Trend" opens it.
#pragma once

#include "platform/afx_gdi.h"
#include "demo/ProjectFolderWriter.h"

inline constexpr char16_t DEMO_TREND_SCREEN[] = u"Trend";
inline const CRect DEMO_TREND_BUTTON_RECT{336, 54, 406, 94};
inline constexpr DWORD DEMO_FKT_OPEN_TREND = 16;

void AddTrendScreen(CDemoProject& demo);
