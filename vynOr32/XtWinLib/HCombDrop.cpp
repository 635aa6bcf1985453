// The combo control's drop button, its dropped list part "HDrop" and its keyboard and mouse.
#include <algorithm>

#include "HCombParts.h"
#include "vynor/XtWinLib/HKeyTool.h"

namespace {

// The combo whose list is dropped: a click in that list closes it.
struct Dropped {
  HWND combo, list;
};
Dropped g_dropped{};

LRESULT DropMsgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault, HCtlHeader* header) {
  const LRESULT result = HListMsgHandler(window, message, wParam, lParam, useDefault, header);
  if (message == WM_LBUTTONUP && g_dropped.list == window) SendMessage(g_dropped.combo, CB_SHOWDROPDOWN, 0, 0);
  return result;
}

}  // namespace

namespace hcomb {

RECT ButtonRect(HCombInfo* info) {
  RECT client{};
  GetClientRect(info->window, &client);
  client.left = std::max(client.left, client.right - ButtonWidth());
  return client;
}

void DrawButton(HCombInfo* info, HDC dc) {
  if (!IsDropDown(info)) return;
  RECT rect = ButtonRect(info);
  UINT state = DFCS_SCROLLCOMBOBOX;
  if (info->flags & kHCombButtonPressed) state |= DFCS_PUSHED;
  DrawFrameControl(dc, &rect, DFC_SCROLL, state);
}

void RedrawButton(HCombInfo* info) {
  if (HDC dc = GetDC(info->window)) {
    DrawButton(info, dc);
    ReleaseDC(info->window, dc);
  }
}

void SetButtonPressed(HCombInfo* info, bool pressed) {
  if (((info->flags & kHCombButtonPressed) != 0) == pressed) return;
  SetFlag(info, kHCombButtonPressed, pressed);
  RedrawButton(info);
}

// --- Opening and closing the list ---

void CloseList(HCombInfo* info) {
  if (!IsDropped(info)) return;
  ShowWindow(info->hList, SW_HIDE);
  if (g_dropped.combo == info->window) g_dropped = {};
  SetFlag(info, kHCombDropped, false);
}

void OpenList(HCombInfo* info) {
  if (!IsDropDown(info) || !IsWindowEnabled(info->window) || IsDropped(info)) return;
  if (HCombInfo* other = InfoOf(g_dropped.combo)) CloseList(other);
  RECT combo{};
  GetWindowRect(info->window, &combo);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int width = info->nListWidth > 0 ? info->nListWidth : combo.right - combo.left;
  const int height = info->nListHeight;
  int left = combo.left + (IsEditable(info) ? kListIndent : 0);
  int top = combo.bottom;
  if (top + height > screenHeight && combo.top > screenHeight / 2) top = combo.top - height;
  left = std::max(0, std::min(left, screenWidth - width));
  top = std::max(0, std::min(top, screenHeight - height));
  POINT at{left, top};
  ScreenToClient(GetParent(info->hList), &at);
  HWND window = info->window;
  HNotify(info, HCBN_DROPDOWN);
  if (!IsWindow(window)) return;
  g_dropped = {info->window, info->hList};
  SetWindowPos(info->hList, HWND_TOP, at.x, at.y, width, height, SWP_SHOWWINDOW);
  SetFlag(info, kHCombDropped, true);
}

void ToggleList(HCombInfo* info) {
  if (IsDropped(info))
    CloseList(info);
  else
    OpenList(info);
}

// --- Keys, mouse and focus ---

// The combo's keys, before the edit part sees them; true when handled.
bool OnKey(HCombInfo* info, WPARAM key) {
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  switch (key) {
    case VK_TAB:
      if (Has(info, kHCombWantAllKeys))
        HNotify(info, shift ? HCBN_BACKTAB : HCBN_TAB);
      else
        SendMessage(GetParent(info->window), WM_NEXTDLGCTL, shift ? 1 : 0, 0);
      return true;
    case VK_RETURN:
    case VK_ESCAPE:
      if (IsDropped(info)) {
        CloseList(info);
        return true;
      }
      if (!Has(info, kHCombWantAllKeys)) return false;
      HNotify(info, key == VK_RETURN ? HCBN_RETURN : HCBN_ESCAPE);
      return true;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
      if (!IsEditable(info)) return false;
      SendMessage(info->hList, WM_KEYDOWN, key, 0);
      return true;
    case VK_F4: ToggleList(info); return true;
    default: return false;
  }
}

bool PointInList(HCombInfo* info, POINT client) {
  if (!IsDropped(info)) return false;
  POINT screen = client;
  ClientToScreen(info->window, &screen);
  RECT list{};
  GetWindowRect(info->hList, &list);
  return PtInRect(&list, screen) != FALSE;
}

void OnLButtonDown(HCombInfo* info, POINT at) {
  SetFocus(info->hEdit);
  const RECT button = ButtonRect(info);
  if (!IsDropDown(info) || !PtInRect(&button, at)) return;
  info->flags |= kHCombButtonDown;
  SetButtonPressed(info, true);
  ToggleList(info);
  SetCapture(info->window);
}

void OnMouseMove(HCombInfo* info, POINT at) {
  if (!(info->flags & kHCombButtonDown)) return;
  const RECT button = ButtonRect(info);
  SetButtonPressed(info, PtInRect(&button, at) != FALSE);
  if (!PointInList(info, at)) return;
  SendMessage(info->window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  POINT inList = at;
  ClientToScreen(info->window, &inList);
  ScreenToClient(info->hList, &inList);
  SendMessage(info->hList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inList.x, inList.y));
}

void OnLButtonUp(HCombInfo* info, POINT at) {
  // A release meant for the dropped list while it tracks the button that went down here.
  if (IsDropped(info) && GetCapture() == info->hList) {
    ClientToScreen(info->window, &at);
    ScreenToClient(info->hList, &at);
    SendMessage(info->hList, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    return;
  }
  if (!(info->flags & kHCombButtonDown)) return;
  info->flags &= static_cast<WORD>(~kHCombButtonDown);
  if (GetCapture() == info->window) ReleaseCapture();
  SetButtonPressed(info, false);
}

void OnFocus(HCombInfo* info, bool gained) {
  if (!IsDropDown(info) && Has(info, kHCombFocusColour)) InvalidateRect(info->hList, nullptr, TRUE);
  if (!gained) {
    CloseList(info);
    if (IsEditable(info)) SendMessage(info->hEdit, EM_SETSEL, 0, 0);
  }
  HNotify(info, gained ? HCBN_SETFOCUS : HCBN_KILLFOCUS);
}

LRESULT CALLBACK EditSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND combo = GetParent(window);
  HCombInfo* info = InfoOf(combo);
  if (!info || !info->lpEditProc) return DefWindowProc(window, message, wParam, lParam);
  const WNDPROC own = info->lpEditProc;
  switch (message) {
    case WM_KEYDOWN:
      // The combo sees the key first, through whatever procedure it has now.
      if (SendMessage(combo, WM_KEYDOWN, wParam, lParam)) return 0;
      break;
    case WM_SYSKEYDOWN: SendMessage(combo, HCBM_SYSKEY, wParam, lParam); break;
    case WM_SETFOCUS: {
      HOpenKeyTool(window, 0x4000);
      const LRESULT result = CallWindowProc(own, window, message, wParam, lParam);
      SendMessage(combo, kFocusGained, 0, 0);
      return result;
    }
    case WM_KILLFOCUS: {
      HCloseKeyTool();
      const LRESULT result = CallWindowProc(own, window, message, wParam, lParam);
      if (IsWindow(combo)) SendMessage(combo, kFocusLost, 0, 0);
      return result;
    }
    default: break;
  }
  return CallWindowProc(own, window, message, wParam, lParam);
}

}  // namespace hcomb

LRESULT CALLBACK HDropWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return HCtlWndProc(window, message, wParam, lParam, DropMsgHandler, 0);
}
