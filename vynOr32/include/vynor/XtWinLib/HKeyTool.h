// The key tool window of a touch panel: one for the whole library, opened beside the control
// that gains the focus when the run time runs a project with [RT] TOUCHSCREEN set, closed when
// the focus leaves.
#pragma once

#include "platform/ui.h"

// Mode 0x4000 shows the full keyboard, 0x4001 the numeric keys. Does nothing while one is open.
void HOpenKeyTool(HWND window, DWORD mode);
void HCloseKeyTool();
