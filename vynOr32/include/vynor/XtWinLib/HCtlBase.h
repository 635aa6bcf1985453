// What every control of the widget library shares: the head of the info record, the wrapper
// window procedure, the common private messages, notification of the parent with a veto,
// class registration, the dialog-info property and the library-wide settings.
#pragma once

#include "platform/ui.h"

// The head of every control's info record; the control's own fields follow.
struct HCtlHeader {
  HWND window;
  HWND notify;  // receives the notifications; the parent at creation
  WORD id;
  HFONT font;  // null for the system font
  WORD flags;
  DWORD style;
};

// Flags of the head.
constexpr WORD kHCtlQuiet = 0x0800;     // notifications switched off
constexpr WORD kHCtlCancel = 0x1000;    // the notified window vetoed the change
constexpr WORD kHCtlByUser = 0x2000;    // the last change came from the user
constexpr WORD kHCtlStateBit = 0x4000;  // reported by HCM_GETSTATEBIT

// The common private messages.
constexpr UINT HCM_GETBYUSER = 1137;
constexpr UINT HCM_SETBYUSER = 1138;
constexpr UINT HCM_SETQUIET = 1143;
constexpr UINT HCM_GETQUIET = 1144;
constexpr UINT HCM_GETINFO = 1147;
constexpr UINT HCM_SETINFO = 1148;
constexpr UINT HCM_GETNOTIFY = 1149;
constexpr UINT HCM_SETNOTIFY = 1150;
constexpr UINT HCM_GETSTYLE = 1151;
constexpr UINT HCM_SETSTYLE = 1152;
constexpr UINT HCM_CANCEL = 1155;
constexpr UINT HCM_GETSTATEBIT = 1156;
// Brush request of kind 21 of HGetCtlBrush.
constexpr UINT HCM_CTLCOLOR = 1448;

// A control's message handler: sets *useDefault to have the common handling follow.
using HCtlHandler = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault,
                                HCtlHeader* info);

LRESULT HCtlWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, HCtlHandler handler, int infoIndex);
BOOL HCommonMsg(HCtlHeader* info, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
// Sends WM_COMMAND (id, code) to the notify window; 1 when that window vetoed with HCM_CANCEL.
int HNotify(HCtlHeader* info, int code);
HBRUSH HGetCtlBrush(HCtlHeader* info, int kind, HDC dc);
ATOM HRegisterClass(UINT style, WNDPROC proc, int classExtra, int windowExtra, HINSTANCE instance, HICON icon,
                    HCURSOR cursor, HBRUSH background, LPCWSTR menuName, LPCWSTR className);
// Installs the procedure; the previous one, or 0 when it was installed already.
WNDPROC HSubclass(HWND window, WNDPROC proc);
HWND HTopWindow(HWND window);
void HUpdateTop(HWND window);
BOOL HIsDesignMode();
int HHostKind(HWND window);
int HGetWinVersion();
BOOL HSetOverwrite(BOOL on);
BOOL HGetOverwrite();

// The instance the library's classes are registered with; the program's module until set.
HINSTANCE HLibInstance();
void HSetLibInstance(HINSTANCE instance);
// The module that holds a resource of the library: the library's instance when it has it, else
// the module of the resource chain that does (the library's own resources live there).
HINSTANCE HLibResourceModule(LPCWSTR name, LPCWSTR type);
HCURSOR HIBeamCursor();
HCURSOR HArrowCursor();

// The dialog-info block of a window (property "L").
void* CreateDlgInfo(HWND window, void* info, UINT size);
void* GetDlgInfo(HWND window);
void* FreeDlgInfo(HWND window, BOOL free);

// Registers the library's classes in their fixed order, and unregisters them.
void HWidgetStartup();
void HWidgetShutdown();

// The names the spreadsheet table calls.
inline LRESULT HDispatchMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam, HCtlHandler handler,
                            int infoIndex) {
  return HCtlWndProc(window, message, wParam, lParam, handler, infoIndex);
}
inline void HUpdateTopWindow(HWND window) { HUpdateTop(window); }
