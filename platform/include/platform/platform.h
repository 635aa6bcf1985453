// Everything the platform layer offers.
#pragma once

#include "platform/base.h"
#include "platform/kernel.h"
#include "platform/framework.h"
#include "platform/oleauto.h"
#include "platform/com.h"
#include "platform/ui.h"
#include "platform/afx_wnd.h"
#include "platform/afx_gdi.h"
#include "platform/afx_menu.h"
#include "platform/afx_resource.h"
#include "platform/afx_cursor.h"
#include "platform/afx_cmnctrl.h"
#include "platform/afx_propsheet.h"
#include "platform/afx_splitter.h"
#include "platform/afx_view.h"
#include "platform/net.h"
