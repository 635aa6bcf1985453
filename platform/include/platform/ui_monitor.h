// Monitors: the device has one, the screen. Its work area is the part of the screen that
// windows are placed in; the whole screen unless a shell has set it (SPI_SETWORKAREA).
#pragma once

#include "platform/types.h"

DECLARE_HANDLE(HMONITOR);

// What MonitorFrom... answer when nothing lies on the monitor.
#define MONITOR_DEFAULTTONULL 0x00000000u
#define MONITOR_DEFAULTTOPRIMARY 0x00000001u
#define MONITOR_DEFAULTTONEAREST 0x00000002u

#define MONITORINFOF_PRIMARY 0x00000001u

struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};
typedef MONITORINFO* LPMONITORINFO;

// SystemParametersInfo actions.
#define SPI_SETWORKAREA 47
#define SPI_GETWORKAREA 48
#define SPI_GETPLATFORMTYPE 257

// The monitor; null with MONITOR_DEFAULTTONULL when the rectangle, point or window lies
// wholly off the screen.
HMONITOR MonitorFromRect(const RECT* lprc, DWORD dwFlags);
HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags);
// Fills the monitor's rectangle, work area and flags; cbSize must be sizeof(MONITORINFO).
BOOL GetMonitorInfo(HMONITOR hMonitor, LPMONITORINFO lpmi);
// SPI_GETWORKAREA copies the work area into the RECT at pvParam; SPI_SETWORKAREA sets it
// from the RECT at pvParam (null: the whole screen again). Other actions fail with
// ERROR_INVALID_PARAMETER. SPI_GETPLATFORMTYPE copies the platform's name ("Linux"), with its
// terminating zero, into the uiParam bytes at pvParam; a buffer too small fails with
// ERROR_INSUFFICIENT_BUFFER.
BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
