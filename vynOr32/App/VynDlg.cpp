#include "vynor/App/VynDlg.h"

#include "qvtools/QV_Progress.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"

IMPLEMENT_DYNAMIC(CVynDlg, QV_CTranslateDlg)

BEGIN_MESSAGE_MAP(CVynDlg, QV_CTranslateDlg)
  ON_COMMAND(IDHELP, OnHelp)
END_MESSAGE_MAP()

namespace {

constexpr const char16_t* kDialogKeyboard = u"DIALOGKBD";

}  // namespace

CVynDlg::CVynDlg(CProjekt* pProjekt, UINT nIDTemplate, CWnd* pParentWnd)
    : QV_CTranslateDlg(pProjekt, nIDTemplate, pParentWnd) {}

LRESULT FilterSysCommand(HWND, UINT) { return 0; }

void NotifyDialogKeyboard(CProjekt* pProjekt, UINT nMessage, BOOL bPost) {
  CWnd* pMain = AfxGetMainWnd();
  if (pProjekt == nullptr || pMain == nullptr || pMain->m_hWnd == nullptr) return;
  if (CProjektListe::Get().GetApplicationKind() != APPLICATION_KIND_RUNTIME) return;
  const auto wParam = reinterpret_cast<WPARAM>(pProjekt);
  const auto lParam = reinterpret_cast<LPARAM>(kDialogKeyboard);
  if (bPost)
    pMain->PostMessage(nMessage, wParam, lParam);
  else
    pMain->SendMessage(nMessage, wParam, lParam);
}

CVynDlg::~CVynDlg() { NotifyDialogKeyboard(m_pProjekt, WM_VYN_CLOSE_KEYBOARD); }

BOOL CVynDlg::OnInitDialog() {
  NotifyDialogKeyboard(m_pProjekt, WM_VYN_OPEN_KEYBOARD);
  return QV_CTranslateDlg::OnInitDialog();
}

INT_PTR CVynDlg::DoModal(int nKeepMainWindow) {
  QV_CGlobalLockCounter busy;
  CProgressLock hideProgress;
  return QV_CTranslateDlg::DoModal(nKeepMainWindow);
}
