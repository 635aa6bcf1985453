// The demo project's screen "Instruments" in its own frame "_Instruments": an instrument (a bar
// on a straight scale) and a pointer instrument (a dial) on SimRamp, a list box that writes
// SimSetpoint, a static window with a caption, and a message element whose message 0 shows while
// SimBit is on (its control word SimMessageControl, a HARDDISK cell holding 0); "OpenInstruments"
// is the screen switch that shows it.
#pragma once

#include "platform/afx_gdi.h"
#include "demo/ProjectFolderWriter.h"

inline constexpr char16_t DEMO_INSTRUMENTS_SCREEN[] = u"Instruments";
inline constexpr DWORD DEMO_FKT_OPEN_INSTRUMENTS = 8;
// Where the screen shows its elements, and the display range (SimRamp's ramp) both instruments
// cover.
inline const CRect DEMO_INSTRUMENT_RECT{20, 60, 320, 140};
inline const CRect DEMO_POINTER_RECT{205, 148, 390, 272};
inline const CRect DEMO_INSTRUMENT_LIST_RECT{20, 170, 200, 250};
inline const CRect DEMO_INSTRUMENT_CAPTION_RECT{20, 10, 320, 40};
inline constexpr double DEMO_INSTRUMENT_RANGE = 1000;
inline constexpr COLORREF DEMO_INSTRUMENT_COLOR = RGB(0, 90, 200);
inline const CRect DEMO_MESSAGE_RECT{20, 254, 200, 272};
inline constexpr DWORD DEMO_MESSAGE_CONTROL_VARIABLE_ID = 22;
inline constexpr char16_t DEMO_MESSAGE_LIST[] = u"DemoMessages.txt";
inline constexpr char16_t DEMO_MESSAGE_TEXT[] = u"SimBit is on";

// Adds the screen and its frame to the project (the project's functions hold the switch).
void AddInstrumentsScreen(CDemoProject& demo);
