// What the window layer asks of the link to the user's other programs (Ipc.cpp): window
// handles unique across them, their top-level windows, and messages to those windows.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace vyn {

// A new window handle, never given out before by any program of the user; 0 when none is left.
// Without a usable link folder the handles of destroyed windows are reused, the longest
// destroyed first, once the program's range is used up.
DWORD AllocWindowHandle();
// The window of a handle is gone.
void FreeWindowHandle(DWORD handle);
// Whether a handle belongs to this program's range.
bool IsOwnWindowHandle(DWORD handle);

struct RemoteWindow {
  DWORD hwnd = 0;
  DWORD pid = 0;
  DWORD tid = 0;
  DWORD style = 0;
  std::u16string className;
  std::u16string title;
};

// The top-level windows of the user's other programs, each program's in its z-order.
std::vector<RemoteWindow> RemoteTopLevels();
// A window of another program; false when it does not exist.
bool RemoteInfo(DWORD hwnd, RemoteWindow* info);
bool RemotePost(DWORD hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// False when the window does not exist, the message may not cross or the time ran out.
bool RemoteSend(DWORD hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs, LRESULT* result);
// SetWindowPos and ShowWindow on a top-level window of another program, carried out there.
bool RemoteSetWindowPos(DWORD hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
bool RemoteShowWindow(DWORD hwnd, int nCmdShow);
// The number of a registered message shared by the user's programs; 0 when the folder is
// not usable.
UINT SharedMessageNumber(const std::u16string& upperName);

}  // namespace vyn
