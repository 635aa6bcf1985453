#include "qvtools/QV_MessageBox.h"

#include <atomic>

#include "platform/afx_dialog.h"
#include "qvtools/QV_Progress.h"
#include "qvtools/QV_Thread.h"

namespace {

std::atomic<QV_PROJEKT_TRANSLATOR> g_translator{nullptr};

// The box owned by a 1 x 1 pop-up at the centre of the parent's window rectangle, so that the
// platform centres it there; the pop-up goes when the box closes.
int BoxAtParentCentre(CWnd* pParent, LPCWSTR pszText, UINT nType) {
  RECT rect{};
  pParent->GetWindowRect(&rect);
  const int x = rect.left + (rect.right - rect.left) / 2;
  const int y = rect.top + (rect.bottom - rect.top) / 2;
  HWND owner = ::CreateWindowEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, x, y, 1, 1, pParent->GetSafeHwnd(),
                                nullptr, nullptr, nullptr);
  const int result = ::MessageBoxW(owner, pszText, u"", nType);
  if (owner) ::DestroyWindow(owner);
  return result;
}

}  // namespace

void qv_SetProjektTranslator(QV_PROJEKT_TRANSLATOR pTranslator) { g_translator = pTranslator; }

int QV_MessageBox(CProjekt* pProjekt, LPCWSTR pszText, UINT nType, UINT nHelpContext, CWnd* pParent) {
  QV_CGlobalLockCounter busy;
  CString text(pszText ? pszText : u"");
  if (pProjekt) {
    if (QV_PROJEKT_TRANSLATOR translate = g_translator.load()) translate(pProjekt, pszText ? pszText : u"", text);
  }
  CProgress::Suspend();
  const int result = pParent ? BoxAtParentCentre(pParent, text.GetString(), nType)
                             : AfxMessageBox(text.GetString(), nType, nHelpContext);
  CProgress::Resume();
  return result;
}

int QV_MessageBox(CProjekt* pProjekt, UINT nTextID, UINT nType, UINT nHelpContext, CWnd* pParent) {
  CString text;
  text.LoadString(LOWORD(nTextID));
  return QV_MessageBox(pProjekt, text.GetString(), nType, nHelpContext, pParent);
}
