// Placement of pop-up windows on the panel's screen.
#pragma once

#include "platform/framework.h"

// Moves the window, keeping its size, so that its top-left corner lies 10 pixels right of and
// below the point (screen coordinates), shifted back left or up where it would pass the
// screen's right or bottom edge, and repaints it.
void MoveWindowNearPoint(CWnd* pWnd, POINT point);

// The screen size the application holds (the main window's), else the display's.
SIZE ScreenSize();
