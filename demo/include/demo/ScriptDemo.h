// The demo project's script tasks: "Project.pce" in "\vynor\system\pce" holds "CounterJS", which
// runs "Counter.js" in the main thread (priority 0) every 500 ms and counts ScriptCounter (WORD,
// HARDDISK 83) up by one per cycle, and "ToggleVBS", which runs "Toggle.vbs" on its own thread
// (priority 4) and toggles ScriptToggle (BIT, HARDDISK 84) from its timer 1 every second. Each
// task has its variable in its Variables; the start screen shows both values.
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

// Adds the two tasks, their script files and their variables ScriptCounter and ScriptToggle.
void AddScriptDemo(CDemoProject& demo, const std::shared_ptr<CVariableBase>& pCounter,
                   const std::shared_ptr<CVariableBase>& pToggle);
