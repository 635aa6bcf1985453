// What the scheduler's dialog tests look for on the headless display: a dialog of this process
// by one of its controls, a control's visible style, and the message box up now.
#pragma once

#include <string>

#include "platform/afx_wnd.h"
#include "platform/kernel_threads.h"
#include "platform/ui.h"

namespace fahrplan_test {

// The top-level window of this process, other than the one given, that has the control.
inline HWND TopWindowWith(int nId, HWND hExcept = nullptr) {
  struct Search {
    int nId;
    HWND hExcept;
    HWND found = nullptr;
  } search{nId, hExcept};
  ::EnumWindows(
      [](HWND hWnd, LPARAM param) {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hWnd, &pid);
        if (pid != ::GetCurrentProcessId() || hWnd == s->hExcept || ::GetDlgItem(hWnd, s->nId) == nullptr) return TRUE;
        s->found = hWnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The dialog of the class among the top-level windows of this process; null when none is up.
template <class Dialog>
Dialog* OpenDialog() {
  Dialog* pFound = nullptr;
  ::EnumWindows(
      [](HWND hWnd, LPARAM param) -> BOOL {
        auto* ppFound = reinterpret_cast<Dialog**>(param);
        *ppFound = dynamic_cast<Dialog*>(CWnd::FromHandlePermanent(hWnd));
        return *ppFound == nullptr;
      },
      reinterpret_cast<LPARAM>(&pFound));
  return pFound;
}

// Whether the window has the visible style (a modal dialog shows itself only when its loop
// idles).
inline bool Shown(HWND hWnd) { return (::GetWindowLong(hWnd, GWL_STYLE) & WS_VISIBLE) != 0; }

// The texts of the message box up now (the active window, when it is not the dialog), joined
// by "|"; the box is answered with OK. Empty when none is up.
inline std::u16string AnswerBox(HWND hDialog) {
  HWND hBox = ::GetActiveWindow();
  if (hBox == nullptr || hBox == hDialog) return {};
  std::u16string texts;
  for (HWND hChild = ::GetWindow(hBox, GW_CHILD); hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    char16_t szText[256] = {};
    ::GetWindowText(hChild, szText, 256);
    texts += std::u16string(szText) + u"|";
  }
  ::SendMessage(hBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return texts;
}

}  // namespace fahrplan_test
