/*
 * Shows a modeless dialog with which a print can be aborted, and separately turns status bits into
 * a text. OpenAbortDialog clears the abort flag and creates the window, AbortPump lets the dialog
 * react while printing goes on and returns FALSE once a command has set the flag, and
 * CloseAbortDialog destroys the window. The pump must run on the thread that created the dialog,
 * since PeekMessage sees just its own thread's messages.
 */
#include "vynor/Sy_Ma32/PrintAbort.h"

#include <atomic>

#include "platform/afx_resource.h"
#include "platform/ui.h"
#include "vynor/Projekt/Projekt.h"

namespace {

constexpr int kBitTextSize = 500;
constexpr int kExternBit = 21;
constexpr int kInternBit = 22;

std::atomic<HWND> g_hAbortDialog{nullptr};
std::atomic<int> g_nAbort{0};

// Any command of the dialog aborts the print; the Close of its system menu does nothing.
INT_PTR CALLBACK AbortDialogProc(HWND, UINT nMessage, WPARAM wParam, LPARAM) {
  switch (nMessage) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      g_nAbort = 1;
      return TRUE;
    case WM_SYSCOMMAND:
      // The low four bits of the command are used by the system and must be masked out before the
      // comparison.
      return (wParam & 0xFFF0) == SC_CLOSE;
    default:
      return FALSE;
  }
}

}  // namespace

BOOL OpenAbortDialog(HWND hParent, HINSTANCE hModule) {
  g_nAbort = 0;
  if (hModule == nullptr) hModule = AfxFindResourceHandle(MAKEINTRESOURCE(IDD_PRINT_ABORT), RT_DIALOG);
  const HWND hDialog = ::CreateDialogParam(hModule, MAKEINTRESOURCE(IDD_PRINT_ABORT), hParent, AbortDialogProc, 0);
  g_hAbortDialog = hDialog;
  return hDialog != nullptr;
}

void CloseAbortDialog() {
  // The exchange makes a second call find null, so the window is destroyed once.
  if (const HWND hDialog = g_hAbortDialog.exchange(nullptr)) ::DestroyWindow(hDialog);
}

HWND GetAbortDialog() { return g_hAbortDialog.load(); }

BOOL AbortPump() {
  MSG msg;
  while (g_nAbort == 0 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    const HWND hDialog = g_hAbortDialog.load();
    // Messages handled here have already been dispatched and must not be dispatched again.
    if (hDialog != nullptr && ::IsDialogMessage(hDialog, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return g_nAbort == 0;
}

void StatusBitsToText(const CProjektPtr& holder, ULONGLONG ullStatus, int nMaxLength, LPTSTR pszText) {
  if (pszText == nullptr || nMaxLength <= 0) return;
  pszText[0] = 0;
  const CProjekt* pProjekt = holder.GetProjekt();
  if (pProjekt == nullptr) return;
  CString text;
  for (int nBit = 0; nBit < 32; ++nBit) {
    if ((ullStatus & (1ull << nBit)) == 0 || nBit == kExternBit || nBit == kInternBit) continue;
    TCHAR szBit[kBitTextSize] = {};
    if (pProjekt->GetStatusBitText(szBit, kBitTextSize, nBit, FALSE) <= 0 || szBit[0] == 0) continue;
    const CString next = text.IsEmpty() ? CString(szBit) : text + u"," + szBit;
    // Stops at the first text that does not fit whole: with nMaxLength 8, "ON,OFF" fits, and
    // adding ",X" would need 8 characters plus the terminator.
    if (next.GetLength() > nMaxLength - 1) break;
    text = next;
  }
  ::lstrcpyn(pszText, text, nMaxLength);
}
