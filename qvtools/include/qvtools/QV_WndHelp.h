// Window helpers of the runtime's screens and dialogs: class tests, child and client
// rectangles, the thread's main window and the application's start-up record, a rectangle
// placed on its monitor, and the data exchange of a date and time picker.
#pragma once

#include "platform/afx_dialog.h"
#include "platform/afx_time.h"
#include "platform/types.h"

// QV_ClipOrCenterRectToMonitor flags.
#define QV_MONITOR_CENTER 0x0001u
#define QV_MONITOR_WORKAREA 0x0002u

extern "C" {

// TRUE when the window's class name (at most 78 characters of it) is exactly the name.
BOOL c_ToolsIsWndFromClass(HWND hWnd, LPCWSTR pszClassName);
// The window's rectangle in the client coordinates of its parent; FALSE when it has no parent,
// the rectangle then left in screen coordinates.
BOOL FunktionGetChildRect(HWND hWnd, RECT* pRect);
// Both corners from the source window's client coordinates to the target's; TRUE.
BOOL c_FunktionClitocli(HWND hWndFrom, HWND hWndTo, RECT* pRect);
// The main window of the current framework thread; null when there is none. The argument is
// not read.
HWND FunktionFindewindow(void* pUnused);
// The start-up record that the current thread's application object keeps (see
// CWinDebugApp::GetLPHaupt); null on a thread without one. The argument is not read.
void* c_FunktionGetLPHaupt(void* pUnused);
// The wait cursor is not shown on the device: does nothing, TRUE.
BOOL FunktionCursorwait(void* pUnused1, void* pUnused2);
// Screen copies are not made on the device: null.
HANDLE CopyScreenToDIB(void* pUnused);
// Moves the rectangle onto the monitor nearest to it, the least distance into its area (or its
// work area with QV_MONITOR_WORKAREA), or centres it there with QV_MONITOR_CENTER. The size
// stays; null does nothing.
void QV_ClipOrCenterRectToMonitor(RECT* pRect, UINT nFlags);

}  // extern "C"

// The picker nIDC and the time: saving reads the picker's time, and when the time cannot hold
// the picker's date tells the operator so and keeps the value; loading shows the value.
void QV_DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, CTime& value);
