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

CVynDlg::~CVynDlg() { NotifyKeyboard(WM_VYN_CLOSE_KEYBOARD); }

void CVynDlg::NotifyKeyboard(UINT nMessage) const {
  CWnd* pMain = AfxGetMainWnd();
  if (m_pProjekt == nullptr || pMain == nullptr || pMain->m_hWnd == nullptr) return;
  if (CProjektListe::Get().GetApplicationKind() != APPLICATION_KIND_RUNTIME) return;
  pMain->SendMessage(nMessage, reinterpret_cast<WPARAM>(m_pProjekt), reinterpret_cast<LPARAM>(kDialogKeyboard));
}

BOOL CVynDlg::OnInitDialog() {
  NotifyKeyboard(WM_VYN_OPEN_KEYBOARD);
  return QV_CTranslateDlg::OnInitDialog();
}

INT_PTR CVynDlg::DoModal(int nKeepMainWindow) {
  QV_CGlobalLockCounter busy;
  CProgressLock hideProgress;
  return QV_CTranslateDlg::DoModal(nKeepMainWindow);
}
