// The demo project: "DEMO" with its start screen, the simulation driver "SIM" (emudrv) and its
// variables SimRamp (INTEGER, MERKER 10), SimCounter (WORD, MERKER 20) and SimBit (BIT,
// MERKER 30.0), whose values the driver moves as ramps, and the system driver's SysUptime (the
// running time, system variable type 184) and SysProject (the project's name, type 3). It sets
// values too: SimSetpoint (INTEGER, HARDDISK 40, a cell that keeps what is written), the
// function "SetSimSetpoint" that writes 42 to it and waits for the driver's acknowledgement, and
// the driver commands "StartSim" and "StopSim" on "SIM"; the time function "SetpointCycle" runs
// "SetSimSetpoint" every 10 s, and the allocation "CopySimBit" copies SimBit into SimBitCopy
// (BIT, HARDDISK 50); the counter group "SimCounterGroup" takes SimCounter's readings only
// inside its reading windows. SimRamp has a maximum limit that
// raises an alarm and enters an event (see AddDemoAlarm). Shared reaction matrices give SimBit,
// SimCounter, SimSwitch (WORD, MERKER 50, a switch's feedback bits) and SysProject their states
// (see AddDemoMatrices). SysUserName and SysUserId show the active user's name and
// identification. Its users (see AddDemoUsers): "0001" an operator in the group "Operators"
// (levels 1 to 3), "0002" an administrator in "Engineers" (levels 1 to 9); the multi-binary
// element needs level 3 and shows its padlock until a user with it logs in. The archive "SR"
// records SimRamp every second in hourly files (see AddDemoArchive). The report table
// "DEMO.XRS" lies in "\vynor\custom\reports" (see demo/ReportTable.h). vyndemo writes it; the
// tests run it.
#pragma once

#include <memory>
#include <string>

#include "demo/ProjectFolderWriter.h"

class CSimpleType;

inline constexpr DWORD DEMO_SIM_DRIVER_ID = 1;
inline constexpr DWORD DEMO_SYSTEM_DRIVER_ID = 2;
// The math driver and SimCounterChange on it: SimCounter's change over 5 s (a difference
// sampling every second into a ring of 5 samples).
inline constexpr DWORD DEMO_MATH_DRIVER_ID = 3;
inline constexpr DWORD DEMO_COUNTER_CHANGE_VARIABLE_ID = 11;
inline constexpr DWORD DEMO_COUNTER_CHANGE_SAMPLES = 5;
inline constexpr DWORD DEMO_SETPOINT_VARIABLE_ID = 6;
// SimBitCopy (BIT, HARDDISK 50): the allocation "CopySimBit" copies SimBit into it.
inline constexpr DWORD DEMO_BITCOPY_VARIABLE_ID = 10;
// The counter group "SimCounterGroup" reads SimCounter (absolute, at most 1000, at most 1000 a
// step) every 4 s within a window of 2 s: it pulses SimCounterQuery and holds SimCounterWindow
// at 1 while the window is open (both BIT, HARDDISK 60 and 61).
inline constexpr DWORD DEMO_COUNTER_GROUP = 1;
inline constexpr DWORD DEMO_COUNTER_VARIABLE_ID = 2;
inline constexpr DWORD DEMO_COUNTER_QUERY_VARIABLE_ID = 20;
inline constexpr DWORD DEMO_COUNTER_WINDOW_VARIABLE_ID = 21;
inline constexpr DWORD DEMO_COUNTER_CYCLE = 4;
inline constexpr DWORD DEMO_COUNTER_WINDOW = 2;
// The time function "SetpointCycle" (id 1) runs "SetSimSetpoint" every this many seconds.
inline constexpr DWORD DEMO_SETPOINT_CYCLE_ID = 1;
inline constexpr DWORD DEMO_SETPOINT_CYCLE = 10;
inline constexpr double DEMO_SETPOINT_VALUE = 42;
// The standard recipe "Setpoint" writes 50 to SimSetpoint (measuring range 0 to
// DEMO_SETPOINT_MAX) and waits for the acknowledgement; SysRecipeStatus and SysRecipeName show
// the last recipe write's status and recipe (system variable types 89 and 90).
inline constexpr DWORD DEMO_RECIPE_STATUS_VARIABLE_ID = 740;
inline constexpr DWORD DEMO_RECIPE_NAME_VARIABLE_ID = 741;
inline constexpr char16_t DEMO_SETPOINT_RECIPE[] = u"Setpoint";
inline constexpr double DEMO_SETPOINT_RECIPE_VALUE = 50;
// "WriteSetpointRecipe" writes the recipe "Setpoint" directly; "ExportSetpointRecipe" exports it
// into "Setpoint.txt" of the export folder.
inline constexpr DWORD DEMO_FKT_WRITE_SETPOINT_RECIPE = 750;
inline constexpr DWORD DEMO_FKT_EXPORT_SETPOINT_RECIPE = 751;
// The numbers of the demo's functions, and the driver command index each command sends.
inline constexpr DWORD DEMO_FKT_SETPOINT = 1;
inline constexpr DWORD DEMO_FKT_SIM_START = 2;
inline constexpr DWORD DEMO_FKT_SIM_STOP = 3;
// "AskSimSetpoint" asks for SimSetpoint's set value (0 to 100) on the keyboard screen "KbdSetpoint"
// (keyboard name "SETVALUEKBD"), which "OpenSetpointKeyboard" shows at start-up as the open
// function of "Instruments" (demo/InstrumentsScreen.h).
inline constexpr DWORD DEMO_FKT_SETPOINT_KEYBOARD = 5;
// "WriteClock" writes the local time as "DD.MM.YYYY hh:mm:ss" into SimClock; "FuncsOff" switches
// the functions at limits off.
inline constexpr DWORD DEMO_CLOCK_VARIABLE_ID = 57;
inline constexpr DWORD DEMO_FKT_WRITE_CLOCK = 57;
inline constexpr DWORD DEMO_FKT_FUNCTIONS_OFF = 58;
// The menus: "ShowDemoMenu" (the keyboard screen's open function, so the start installs it in a
// project whose DEFAULT MENU setting is 1; the demo's is 0, so that its main window keeps its
// layout) shows the main menu "DemoMenu" in the command bar: "Screens" with "Start" and "Information"
// (the functions "OpenStart" and "OpenInfo"), "Simulation" with "Start simulation", "Stop
// simulation", "Set point 42", a separator and "Set point +10" (SimSetpoint's current value plus
// 10). The multi-binary element opens the context menu "SimContext" ("Toggle", "Acknowledge").
inline constexpr DWORD DEMO_FKT_OPEN_START = 9;
inline constexpr DWORD DEMO_FKT_OPEN_INFO = 10;
inline constexpr DWORD DEMO_FKT_SHOW_MENU = 11;
inline constexpr char16_t DEMO_MAIN_MENU[] = u"DemoMenu";
inline constexpr char16_t DEMO_CONTEXT_MENU[] = u"SimContext";
inline constexpr char16_t DEMO_KEYBOARD_SCREEN[] = u"KbdSetpoint";
inline constexpr double DEMO_SETPOINT_MAX = 100;
inline constexpr WORD DEMO_COMMAND_START = 1;
inline constexpr WORD DEMO_COMMAND_STOP = 2;
// SimRamp's maximum limit, its text, and the alarm group, class and area it belongs to.
inline constexpr double DEMO_RAMP_LIMIT = 10;
inline constexpr char16_t DEMO_RAMP_LIMIT_TEXT[] = u"SimRamp high";
// The colour of the limit's state, in which the bar marks the limit.
inline constexpr COLORREF DEMO_RAMP_LIMIT_COLOR = RGB(255, 128, 0);
inline constexpr WORD DEMO_ALARM_GROUP = 1;
inline constexpr WORD DEMO_ALARM_CLASS = 1;
inline constexpr WORD DEMO_ALARM_AREA = 1;
// The shared reaction matrices and the variable of the switch's feedback.
inline constexpr DWORD DEMO_SWITCH_VARIABLE_ID = 7;
inline constexpr DWORD DEMO_REMA_BIT = 1;
inline constexpr DWORD DEMO_REMA_COUNTER = 2;
inline constexpr DWORD DEMO_REMA_SWITCH = 3;
inline constexpr DWORD DEMO_REMA_PROJECT = 4;
// SwitchFeedback's states (state 0 is every matrix's default state).
inline constexpr LONG DEMO_SWITCH_OPEN = 1;
inline constexpr LONG DEMO_SWITCH_CLOSED = 2;
inline constexpr LONG DEMO_SWITCH_INTERMEDIATE = 3;
inline constexpr LONG DEMO_SWITCH_FAULT = 4;
// SysUserName and SysUserId: the system variables of the active user's name and identification.
inline constexpr DWORD DEMO_USER_NAME_VARIABLE_ID = 8;
inline constexpr DWORD DEMO_USER_ID_VARIABLE_ID = 9;
inline constexpr char16_t DEMO_OPERATOR_ID[] = u"0001";
inline constexpr char16_t DEMO_OPERATOR_PASSWORD[] = u"operator";
inline constexpr char16_t DEMO_ADMIN_ID[] = u"0002";
inline constexpr char16_t DEMO_ADMIN_PASSWORD[] = u"admin";
// The start screen's buttons "Log in" and "Log out" and the user functions they run.
inline constexpr DWORD DEMO_FKT_LOGIN = 12;
inline constexpr DWORD DEMO_FKT_LOGOUT = 13;
inline const CRect DEMO_LOGIN_BUTTON_RECT{20, 440, 180, 466};
inline const CRect DEMO_LOGOUT_BUTTON_RECT{20, 476, 180, 502};
// The archive "SR": SimRamp every second, a file per hour from midnight.
inline constexpr char16_t DEMO_ARCHIVE_NAME[] = u"SR";
inline constexpr DWORD DEMO_ARCHIVE_PERIOD = 3600;
// The start screen's button "Export archive": every record of "SR" into "SRExport.TXT" of the
// export folder (the project folder unless [PATH] EXPORTARV names another), date, time, value.
inline constexpr DWORD DEMO_FKT_EXPORT_ARCHIVE = 60;
inline constexpr char16_t DEMO_ARCHIVE_EXPORT_NAME[] = u"SRExport";
inline const CRect DEMO_EXPORT_ARCHIVE_BUTTON_RECT{20, 512, 180, 538};
// The recipe group "Simulation" over SimSetpoint, SimCounter and SimBit ([RGM] DATASOURCE=1)
// with the recipes "Low" (SimSetpoint 10) and "High" (900), and the recipe-group function
// "SendRecipeHigh" that sends "High".
inline constexpr char16_t DEMO_RECIPE_GROUP[] = u"Simulation";
inline constexpr char16_t DEMO_RECIPE_LOW[] = u"Low";
inline constexpr char16_t DEMO_RECIPE_HIGH[] = u"High";
inline constexpr double DEMO_RECIPE_LOW_VALUE = 10, DEMO_RECIPE_HIGH_VALUE = 900;
inline constexpr DWORD DEMO_FKT_SEND_RECIPE_HIGH = 93;

// The demo project in the folder (a device path or a full Linux path ending with its separator).
CDemoProject MakeDemoProject(const CString& directory);

// A variable of the demo's simulation driver in its HARDDISK area, whose cells keep what is
// written, at that offset: the number of a cell, each cell holding one value. The area has 1024
// cells unless [SIMULATOR] MAXHDVALS of VYNOR6.INI gives more; a value advised beyond them fails
// its read, and its station (with every value on it) waits 5 s before it is read again.
std::shared_ptr<CVariableBase> MakeDemoMemoryVariable(DWORD dwId, LPCWSTR pszName, CSimpleType* pType,
                                                      DWORD dwOffset);

// A variable of the demo's system driver showing the system variable of that type.
std::shared_ptr<CVariableBase> MakeDemoSystemVariable(DWORD dwId, LPCWSTR pszName, WORD wSystemType, BYTE byDataType);

// The settings that start the demo project from that folder: [DEFAULT] DEFANWENDUNG30=DEMO,
// [VBF30] PATH=<folder>, the simulation driver's ramps in section [SIM] and the online alarm
// printer [DRUCKER] ALARM=LPT1:; the file's other entries are kept, the file is made when it is
// missing.
bool WriteDemoSettings(const std::string& settingsFile, const CString& directory);
