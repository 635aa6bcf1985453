// The demo project's screen "Instruments" in its own frame "_Instruments": an instrument (a bar
// on a straight scale) and a pointer instrument (a dial) on SimRamp, a drop-down list that
// writes SimSetpoint, a static window with a caption, and a message element whose message 0
// shows while SimBit is on (its control word SimMessageControl, a HARDDISK cell holding 0);
// "OpenInstruments" is the screen switch that shows it, and "Values" opens it at start-up.
#pragma once

#include "platform/afx_gdi.h"
#include "demo/ProjectFolderWriter.h"

inline constexpr char16_t DEMO_INSTRUMENTS_SCREEN[] = u"Instruments";
inline constexpr DWORD DEMO_FKT_OPEN_INSTRUMENTS = 8;
// The frame in stored units (1/8192 of the screen): below "Values", above the start screen's
// state rows, bar and symbol, right of its lists and keyboard.
inline const CRect DEMO_INSTRUMENTS_FRAME_RECT{4300, 2870, 8192, 4720};
// Where the screen shows its elements, in the frame's client pixels, and the display range
// (SimRamp's ramp) both instruments cover.
inline const CRect DEMO_INSTRUMENT_CAPTION_RECT{6, 4, 150, 22};
inline const CRect DEMO_INSTRUMENT_RECT{6, 26, 210, 66};
inline const CRect DEMO_INSTRUMENT_LIST_RECT{6, 74, 110, 150};
inline const CRect DEMO_MESSAGE_RECT{116, 76, 210, 94};
inline const CRect DEMO_POINTER_RECT{222, 4, 366, 104};
// The pointer instrument's dial: the upper half, from the left (90°) clockwise.
inline constexpr WORD DEMO_POINTER_START_ANGLE = 120;
inline constexpr SHORT DEMO_POINTER_SWEEP = 120;
inline constexpr double DEMO_INSTRUMENT_RANGE = 1000;
inline constexpr COLORREF DEMO_INSTRUMENT_COLOR = RGB(0, 90, 200);
inline constexpr DWORD DEMO_MESSAGE_CONTROL_VARIABLE_ID = 22;
inline constexpr char16_t DEMO_MESSAGE_LIST[] = u"DemoMessages.txt";
inline constexpr char16_t DEMO_MESSAGE_TEXT[] = u"SimBit is on";

// Adds the screen and its frame to the project (the project's functions hold the switch) and
// opens it from "Values", before what "Values" opened so far.
void AddInstrumentsScreen(CDemoProject& demo);
