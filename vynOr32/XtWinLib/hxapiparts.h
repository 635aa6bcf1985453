// What the table interface's sources share: the window's instance record and table record.
#pragma once

#include "vynor/XtWinLib/hxwin.h"

namespace xtapi {

// The instance record, null for a window without one.
inline HXTblInfo* Info(HWND hwnd) { return HXTGetInfo(hwnd); }
// The window's table record, null without a record or a table.
inline HXTable* Table(HWND hwnd) {
  HXTblInfo* lpI = Info(hwnd);
  return lpI ? lpI->lpT : nullptr;
}

}  // namespace xtapi
