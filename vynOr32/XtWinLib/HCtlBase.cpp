/*
 * Gives the library's controls their common window behaviour. HCtlWndProc finds a control's record
 * in the window's extra bytes, offers the message to that control's handler, and passes what the
 * handler leaves over to HCommonMsg and then to Windows. HNotify reports events to the window
 * named in the record and learns whether it cancelled them. Dialog records are kept as window
 * properties instead. HWidgetStartup must run before the cursors are asked for or the controls are
 * created.
 */
#include "vynor/XtWinLib/HCtlBase.h"

#include "platform/afx_resource.h"
#include "platform/kernel.h"
#include "platform/wstring.h"
#include "vynor/XtWinLib/HButt.h"
#include "vynor/XtWinLib/HComb.h"
#include "vynor/XtWinLib/HDate.h"
#include "vynor/XtWinLib/HEdit.h"
#include "vynor/XtWinLib/HList.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStat.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/HTabs.h"
#include "vynor/XtWinLib/HTool.h"

namespace {

// While null, HLibInstance answers the running program's module instead.
HINSTANCE g_instance = nullptr;
BOOL g_overwrite = FALSE;
// Both cursors stay null until HWidgetStartup loads them.
HCURSOR g_ibeam = nullptr;
HCURSOR g_arrow = nullptr;

constexpr const char16_t* kInfoProperty = u"L";
constexpr const char16_t* kInfoProperty2 = u"H";

void SetFlag(HCtlHeader* info, WORD flag, bool on) {
  if (on)
    info->flags |= flag;
  else
    info->flags &= static_cast<WORD>(~flag);
}

LRESULT Default(HWND window, UINT message, WPARAM wParam, LPARAM lParam, HCtlHeader* info) {
  LRESULT result = 0;
  if (info && HCommonMsg(info, message, wParam, lParam, &result)) return result;
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// infoIndex is the offset of the record pointer in the window's extra bytes. Getting and setting
// the pointer is answered before the handler is asked, so both work while there is no record yet.
// Setting it does not free the former record.
LRESULT HCtlWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, HCtlHandler handler, int infoIndex) {
  auto* info = reinterpret_cast<HCtlHeader*>(GetWindowLongPtr(window, infoIndex));
  if (message == HCM_GETINFO) return reinterpret_cast<LRESULT>(info);
  if (message == HCM_SETINFO) {
    SetWindowLongPtr(window, infoIndex, lParam);
    return 0;
  }
  // Windows sends messages such as WM_NCCREATE before WM_CREATE. Only WM_CREATE reaches the
  // handler with a null record, so that it can make one.
  if (!info && message != WM_CREATE) return DefWindowProcW(window, message, wParam, lParam);
  BOOL useDefault = FALSE;
  const LRESULT result = handler(window, message, wParam, lParam, &useDefault, info);
  if (!useDefault) return result;
  // The handler may have made or freed the record.
  info = IsWindow(window) ? reinterpret_cast<HCtlHeader*>(GetWindowLongPtr(window, infoIndex)) : nullptr;
  return Default(window, message, wParam, lParam, info);
}

// Answers TRUE when the message was handled, with its result in *result, and FALSE to let Windows
// have it.
BOOL HCommonMsg(HCtlHeader* info, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (!info) return FALSE;
  LRESULT r = 0;
  switch (message) {
    case HCM_GETBYUSER: r = (info->flags & kHCtlByUser) ? 1 : 0; break;
    case HCM_SETBYUSER: SetFlag(info, kHCtlByUser, wParam != 0), r = 1; break;
    case HCM_SETQUIET: SetFlag(info, kHCtlQuiet, wParam != 0), r = 1; break;
    case HCM_GETQUIET: r = (info->flags & kHCtlQuiet) ? 1 : 0; break;
    case HCM_GETNOTIFY: r = reinterpret_cast<LRESULT>(info->notify); break;
    case HCM_SETNOTIFY:
      r = reinterpret_cast<LRESULT>(info->notify);
      info->notify = reinterpret_cast<HWND>(wParam);
      break;
    case HCM_GETSTYLE: r = static_cast<LRESULT>(info->style); break;
    // The new style comes in lParam, unlike the other setters here. The record and the window are
    // changed together so that both keep the same style.
    case HCM_SETSTYLE:
      info->style = static_cast<DWORD>(lParam);
      SetWindowLong(info->window, GWL_STYLE, static_cast<LONG>(info->style));
      r = 1;
      break;
    // Takes effect when sent during a notification: HNotify clears the flag before sending and
    // reads it afterwards.
    case HCM_CANCEL: info->flags |= kHCtlCancel, r = 1; break;
    case HCM_GETSTATEBIT: r = (info->flags & kHCtlStateBit) ? 1 : 0; break;
    // Stores the handle and answers the former one without deleting it, so the caller keeps
    // ownership of both. The WM_SIZE with the unchanged size makes the control's size handling run
    // again, and the new font must be in the record by then.
    case WM_SETFONT: {
      r = reinterpret_cast<LRESULT>(info->font);
      info->font = reinterpret_cast<HFONT>(wParam);
      RECT client{};
      GetClientRect(info->window, &client);
      SendMessage(info->window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
      break;
    }
    case WM_GETFONT: r = reinterpret_cast<LRESULT>(info->font); break;
    default: return FALSE;
  }
  if (result) *result = r;
  return TRUE;
}

// Answers 1 when the notified window cancelled the event. Without a receiver, in quiet mode, or
// when the control was destroyed meanwhile, the answer is 0.
int HNotify(HCtlHeader* info, int code) {
  if (!info || !info->notify || (info->flags & kHCtlQuiet)) return 0;
  // Copied first, because the record may be gone when SendMessage returns.
  HWND window = info->window;
  info->flags &= static_cast<WORD>(~kHCtlCancel);
  SendMessage(info->notify, WM_COMMAND, MAKEWPARAM(info->id, code), reinterpret_cast<LPARAM>(window));
  // The notified window may have destroyed the control, and its record with it.
  if (!IsWindow(window)) return 0;
  if (!(info->flags & kHCtlCancel)) return 0;
  info->flags &= static_cast<WORD>(~kHCtlCancel);
  return 1;
}

// Asks the notified window for the brush, as Windows does with its own colour messages. An
// unlisted kind gets the stock white brush without asking, and a control with nobody to ask gets
// null.
HBRUSH HGetCtlBrush(HCtlHeader* info, int kind, HDC dc) {
  UINT message = 0;
  switch (kind) {
    case 1: message = WM_CTLCOLOREDIT; break;
    case 2: message = WM_CTLCOLORLISTBOX; break;
    case 3: message = WM_CTLCOLORBTN; break;
    case 6: message = WM_CTLCOLORSTATIC; break;
    case 21: message = HCM_CTLCOLOR; break;
    default: return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  }
  if (!info || !info->notify) return nullptr;
  return reinterpret_cast<HBRUSH>(
      SendMessage(info->notify, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(info->window)));
}

ATOM HRegisterClass(UINT style, WNDPROC proc, int classExtra, int windowExtra, HINSTANCE instance, HICON icon,
                    HCURSOR cursor, HBRUSH background, LPCWSTR menuName, LPCWSTR className) {
  WNDCLASS wc{style, proc, classExtra, windowExtra, instance, icon, cursor, background, menuName, className};
  return RegisterClass(&wc);
}

// Answers the former procedure for the caller to chain to. Null means proc was already in place;
// storing it as its own predecessor would make it call itself without end.
WNDPROC HSubclass(HWND window, WNDPROC proc) {
  auto* old = reinterpret_cast<WNDPROC>(GetWindowLongPtr(window, GWL_WNDPROC));
  if (old == proc) return nullptr;
  SetWindowLongPtr(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
  return old;
}

// The climb stops at the first window without WS_CHILD, because GetParent answers the owner for a
// popup and would lead out of it.
HWND HTopWindow(HWND window) {
  while (window && (GetWindowLong(window, GWL_STYLE) & WS_CHILD) && GetParent(window)) window = GetParent(window);
  return window;
}

void HUpdateTop(HWND window) {
  if (HWND top = HTopWindow(window)) UpdateWindow(top);
}

BOOL HIsDesignMode() { return FALSE; }

// Compares just the start of the top window's class name, ignoring case, so longer names with
// these beginnings match too.
int HHostKind(HWND window) {
  WCHAR name[64] = {};
  GetClassName(HTopWindow(window), name, 64);
  if (_wcsnicmp(name, u"RWSWnd", 6) == 0) return 2834;
  if (_wcsnicmp(name, u"DlgEdit", 7) == 0) return 2609;
  return 0;
}

int HGetWinVersion() { return 778; }

// Answers the former setting so that the caller can restore it.
BOOL HSetOverwrite(BOOL on) {
  const BOOL old = g_overwrite;
  g_overwrite = on;
  return old;
}

BOOL HGetOverwrite() { return g_overwrite; }

HINSTANCE HLibInstance() { return g_instance ? g_instance : GetModuleHandle(nullptr); }
void HSetLibInstance(HINSTANCE instance) { g_instance = instance; }

// Looks in the library's own module first and then lets MFC search.
HINSTANCE HLibResourceModule(LPCWSTR name, LPCWSTR type) {
  return FindResource(HLibInstance(), name, type) ? HLibInstance() : AfxFindResourceHandle(name, type);
}

HCURSOR HIBeamCursor() { return g_ibeam; }
HCURSOR HArrowCursor() { return g_arrow; }

// Attaches a record to a window that has none yet, allocating size bytes when the caller brings no
// block. Null means that the window already had a record or that memory ran out.
void* CreateDlgInfo(HWND window, void* info, UINT size) {
  if (!window || GetProp(window, kInfoProperty)) return nullptr;
  if (!info) info = HAlloc(size, 0, "CreateDlgInfo,lpI (h_ctl)");
  if (!info) return nullptr;
  SetProp(window, kInfoProperty, static_cast<HANDLE>(info));
  return info;
}

void* GetDlgInfo(HWND window) { return window ? static_cast<void*>(GetProp(window, kInfoProperty)) : nullptr; }

// With free set the block goes to HFree, so that suits blocks that CreateDlgInfo allocated itself.
// Otherwise the pointer is handed back and the caller owns it.
void* FreeDlgInfo(HWND window, BOOL free) {
  if (!window) return nullptr;
  void* info = RemoveProp(window, kInfoProperty);
  RemoveProp(window, kInfoProperty2);
  if (!free) return info;
  HFree(info, "FreeDlgInfo,lpI (h_ctl)");
  return nullptr;
}

void HWidgetStartup() {
  g_ibeam = LoadCursor(nullptr, IDC_IBEAM);
  g_arrow = LoadCursor(nullptr, IDC_ARROW);
  HInitFormats();
  HButtRegister();
  HEditRegister();
  HListRegister();
  HStatRegister();
  HToolRegister();
  HCombRegister();
  HTabsRegister();
}

// Windows does not unregister a class that still has windows, so the controls must be destroyed
// before this runs. The cursors are shared system ones and need no release.
void HWidgetShutdown() {
  HButtUnregister();
  HEditUnregister();
  HListUnregister();
  HStatUnregister();
  HToolUnregister();
  HCombUnregister();
  HTabsUnregister();
}
