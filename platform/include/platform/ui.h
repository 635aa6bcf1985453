// The user interface half of the platform layer: windows, messages, input and the display,
// and the drawing half.
#pragma once

#include "platform/ui_display.h"
#include "platform/ui_input.h"
#include "platform/ui_message.h"
#include "platform/ui_rect.h"
#include "platform/ui_window.h"
#include "platform/ui_gdi.h"
#include "platform/ui_resource.h"
#include "platform/ui_accelerator.h"
#include "platform/ui_cursor.h"
#include "platform/ui_ctlbase.h"
#include "platform/ui_imagelist.h"
#include "platform/ui_listview.h"
#include "platform/ui_treeview.h"
#include "platform/ui_controls.h"
#include "platform/ui_commctrl.h"
#include "platform/ui_dialog.h"
#include "platform/ui_menu.h"
#include "platform/ui_clipboard.h"
#include "platform/ui_print.h"
#include "platform/ui_propsheet.h"
