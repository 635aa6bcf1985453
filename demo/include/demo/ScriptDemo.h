// The demo project's script tasks: "Project.pce" in "\vynor\system\pce" holds "CounterJS", which
// runs "Counter.js" in the main thread (priority 0) every 500 ms and counts ScriptCounter (WORD,
// HARDDISK 83) up by one per cycle, and "ToggleVBS", which runs "Toggle.vbs" on its own thread
// (priority 4) and toggles ScriptToggle (BIT, HARDDISK 84) from its timer 1 every second. Each
// task has its variable in its Variables; the start screen shows both values.
//
// The project's script "DemoScript" in "scripts.cmp" runs "ScriptStepA", which sets ScriptStepA
// (WORD, HARDDISK 85) to 1, then "ScriptStepB", which sets ScriptStepB (WORD, HARDDISK 86) to 2;
// the start screen's button "DemoScript" runs it through "RunDemoScript" (function 20) and shows
// both values beside it.
#pragma once

#include <memory>

#include "demo/ProjectFolderWriter.h"

inline constexpr DWORD DEMO_SCRIPT_COUNTER_VARIABLE_ID = 96;
inline constexpr DWORD DEMO_SCRIPT_TOGGLE_VARIABLE_ID = 97;
inline constexpr DWORD DEMO_SCRIPT_COUNTER_OFFSET = 83;
inline constexpr DWORD DEMO_SCRIPT_TOGGLE_OFFSET = 84;
inline constexpr char16_t DEMO_SCRIPT_COUNTER_TASK[] = u"CounterJS";
inline constexpr char16_t DEMO_SCRIPT_TOGGLE_TASK[] = u"ToggleVBS";
inline const CRect DEMO_SCRIPT_COUNTER_RECT{200, 476, 290, 502};
inline const CRect DEMO_SCRIPT_TOGGLE_RECT{300, 476, 380, 502};

inline constexpr char16_t DEMO_SCRIPT_NAME[] = u"DemoScript";
inline constexpr DWORD DEMO_SCRIPT_STEP_A_VARIABLE_ID = 98;
inline constexpr DWORD DEMO_SCRIPT_STEP_B_VARIABLE_ID = 99;
inline constexpr DWORD DEMO_SCRIPT_STEP_A_OFFSET = 85;
inline constexpr DWORD DEMO_SCRIPT_STEP_B_OFFSET = 86;
inline constexpr double DEMO_SCRIPT_STEP_A_VALUE = 1;
inline constexpr double DEMO_SCRIPT_STEP_B_VALUE = 2;
inline constexpr DWORD DEMO_FKT_SCRIPT_STEP_A = 780;
inline constexpr DWORD DEMO_FKT_SCRIPT_STEP_B = 781;
inline constexpr DWORD DEMO_FKT_RUN_DEMO_SCRIPT = 782;
inline const CRect DEMO_SCRIPT_BUTTON_RECT{390, 476, 490, 502};
inline const CRect DEMO_SCRIPT_STEP_A_RECT{500, 476, 545, 502};
inline const CRect DEMO_SCRIPT_STEP_B_RECT{550, 476, 595, 502};

// Adds the two tasks, their script files and their variables ScriptCounter and ScriptToggle.
void AddScriptDemo(CDemoProject& demo, const std::shared_ptr<CVariableBase>& pCounter,
                   const std::shared_ptr<CVariableBase>& pToggle);
// Adds "DemoScript", its two functions and their variables ScriptStepA and ScriptStepB, the
// function that runs it and its button.
void AddProjectScriptDemo(CDemoProject& demo, const std::shared_ptr<CVariableBase>& pStepA,
                          const std::shared_ptr<CVariableBase>& pStepB);
