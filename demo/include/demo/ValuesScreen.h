// The demo's screen "Values", which the start screen's open function shows in the frame
// "_Values": numeric values of SimRamp (with its unit) and SimCounter (hexadecimal), a text of
// SysProject, a running clock, SysUptime as a duration, a status element that shows SimBit as
// "Off" on red or "On" on green, a trend of SimRamp, and the placeholders of an ActiveX and a
// WPF element.
#pragma once

#include "platform/afx_gdi.h"

class CBildDoc;

inline constexpr char16_t DEMO_VALUES_SCREEN[] = u"Values";
inline constexpr char16_t DEMO_VALUES_FRAME[] = u"_Values";
// The frame in stored units (1/8192 of the screen), at the top right.
inline const CRect DEMO_VALUES_FRAME_RECT{4300, 0, 8192, 3600};
// The function that opens "Values"; the screen's own open function then opens "Instruments"
// (demo/InstrumentsScreen.h), whose open function shows the keyboard.
inline constexpr DWORD DEMO_FKT_OPEN_VALUES = 7;
inline constexpr char16_t DEMO_RAMP_UNIT[] = u"mm";
// Where the screen shows its elements, in the frame's client pixels.
inline const CRect DEMO_VALUES_RAMP_RECT{5, 5, 123, 25};
inline const CRect DEMO_VALUES_COUNTER_RECT{127, 5, 245, 25};
inline const CRect DEMO_VALUES_PROJECT_RECT{249, 5, 367, 25};
inline const CRect DEMO_VALUES_CLOCK_RECT{5, 30, 123, 50};
inline const CRect DEMO_VALUES_UPTIME_RECT{127, 30, 245, 50};
inline const CRect DEMO_VALUES_STATUS_RECT{249, 30, 367, 50};
inline const CRect DEMO_VALUES_TREND_RECT{5, 55, 245, 180};
inline const CRect DEMO_VALUES_ACTIVEX_RECT{249, 55, 367, 115};
inline const CRect DEMO_VALUES_WPF_RECT{249, 120, 367, 180};
inline constexpr COLORREF DEMO_STATUS_OFF_BACK = RGB(200, 0, 0);
inline constexpr COLORREF DEMO_STATUS_ON_BACK = RGB(0, 200, 0);

void AddValueElements(CBildDoc& doc);
