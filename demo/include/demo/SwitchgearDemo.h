// The demo project's switchgear: the breaker SimBreaker (BIT, HARDDISK 80, writable) between the
// bus and the line, and the feeder's SimFeed (BIT, HARDDISK 81, writable), which feeds the bus
// while it is 1. The demo holds SimFeed at 1: the time function "FeedCycle" runs "SetSimFeed",
// which writes 1 to it, every 10 s, first at the 10 s grid's next point after the start; a
// function's set value enters no event (SimFeed logs set values only from elements).
//
// "verriegel.cmp" gives SimBreaker its command group "SimBreaker" (response variable SimBreaker,
// command screen "BreakerCommands"): the double command "on" (command button 10001, one step)
// and a set value, both interlocked by the condition "SimBit is 1", which the double command may
// unlock. The start screen shows the breaker's switch, a multi-binary element that shows
// "Open" or "Closed" and toggles SimBreaker through the interlocking check, and the button "Commands", which opens the command-input screen
// "BreakerCommands" (screen type 26, in "_Popup") on SimBreaker.
//
// "alc.cmp" holds the topology: the bus (node 1) fed by source 10 ("Feed", red in project.ini's
// ALC table) while SimFeed is 1, and the line node (node 2, reference "Line1") behind SimBreaker.
// The start screen's line shape with topology name "Line1" takes the line node's colour.
#pragma once

#include <memory>

#include "demo/ProjectFolderWriter.h"

inline constexpr DWORD DEMO_BREAKER_VARIABLE_ID = 90;
inline constexpr DWORD DEMO_FEED_VARIABLE_ID = 91;
inline constexpr DWORD DEMO_FKT_OPEN_COMMANDS = 760;
inline constexpr DWORD DEMO_FKT_SET_FEED = 761;
inline constexpr DWORD DEMO_FEED_CYCLE_ID = 2;
inline constexpr DWORD DEMO_FEED_CYCLE = 10;
inline constexpr char16_t DEMO_COMMAND_SCREEN[] = u"BreakerCommands";
inline constexpr char16_t DEMO_LINE_NAME[] = u"Line1";
inline constexpr WORD DEMO_BREAKER_ON_BUTTON = 10001;
inline constexpr SHORT DEMO_FEED_SOURCE = 10;
inline constexpr COLORREF DEMO_FEED_COLOR = RGB(255, 0, 0);
inline constexpr COLORREF DEMO_LINE_COLOR = RGB(0, 0, 0);
inline const CRect DEMO_COMMANDS_BUTTON_RECT{412, 54, 512, 94};
inline const CRect DEMO_BREAKER_SWITCH_RECT{560, 150, 640, 180};
inline const CRect DEMO_LINE_RECT{650, 163, 790, 167};

// Adds the switchgear to the demo; the two variables are the simulation's SimBreaker and SimFeed.
void AddSwitchgearDemo(CDemoProject& demo, const std::shared_ptr<CVariableBase>& pBreaker,
                       const std::shared_ptr<CVariableBase>& pFeed);
