// The demo project's step-chain screen "StepChain" (screen type 31) in "_Main". It shows the
// S7-GRAPH sequence "Mixer" of "Demo.gr7" in "\vynor\custom\additional\S7-Graph": the steps Idle
// (1), Fill (2) and Heat (3); from Fill the transitions T2 and T3 branch and join again at Heat,
// and T4 jumps back to Idle. T1's condition names the quoted symbol "Start", which "Demo.zul"
// allocates to E0.0, as it gives the other operands their symbols. The controller's instance data
// block is SimGraphDB (an array of DEMO_GRAPH_DB_LENGTH USINT values, HARDDISK 300): the simulation
// driver's dump file "SIM_DUMP.DAT" in the project's data folder presets it with step 2 active,
// T2's operands fulfilled and T3's "M1.0" not. The screen's elements: the detail (10001), the
// overview (10002), the display-style button (10003), the operand list (10004), the texts of the
// block name, step name and step number (10005 to 10007) and the step buttons "Next" (10010) and
// "Previous" (10011); its button "Start" goes back. The start screen's button "Step chain" opens it
// on SimGraphDB.
#pragma once

#include <vector>

#include "demo/ProjectFolderWriter.h"

inline constexpr DWORD DEMO_GRAPH_DB_VARIABLE_ID = 92;
inline constexpr DWORD DEMO_GRAPH_DB_OFFSET = 300;
inline constexpr DWORD DEMO_GRAPH_DB_LENGTH = 298;
inline constexpr DWORD DEMO_FKT_OPEN_STEP_CHAIN = 770;
inline constexpr char16_t DEMO_STEP_CHAIN_SCREEN[] = u"StepChain";
inline const CRect DEMO_STEP_CHAIN_BUTTON_RECT{624, 54, 724, 94};
inline const CRect DEMO_STEP_CHAIN_DETAIL_RECT{10, 80, 470, 420};
inline const CRect DEMO_STEP_CHAIN_OVERVIEW_RECT{480, 80, 790, 540};

// SimGraphDB's preset: the instance data block of "Mixer" with step 2 active, byte 0 first.
std::vector<BYTE> DemoGraphBlock();

// Adds the screen, SimGraphDB with its data type USINT, the source and symbol files, the dump file,
// the function "OpenStepChain" and the start screen's button.
void AddStepChainScreen(CDemoProject& demo);
