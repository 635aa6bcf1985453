// What the grid's sources share beyond its public header.
#pragma once

#include "ListViewCommon.h"
#include "platform/afx_gridctrl.h"
#include "platform/ui_cursor.h"
#include "platform/ui_display.h"
#include "platform/ui_menu.h"

// The in-place editor of the grid, one for the grid's life, and the cell it edits.
struct CGridCtrl::EditSession {
  vyn::itemview::LabelEditor editor;
  CCellID cell;
};
