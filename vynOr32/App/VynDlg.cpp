#include "vynor/App/VynDlg.h"

#include "qvtools/QV_Progress.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"

IMPLEMENT_DYNAMIC(CVynDlg, CDialog)

namespace {

constexpr const char16_t* kDialogKeyboard = u"DIALOGKBD";

// "@" texts are keys of the project's string table.
void TranslateWindowText(CProjekt* pProjekt, HWND hWnd) {
  CString strText;
  const int nLength = ::GetWindowTextLength(hWnd);
  ::GetWindowText(hWnd, strText.GetBuffer(nLength + 1), nLength + 1);
  strText.ReleaseBuffer();
  if (strText.Find(u'@') < 0) return;
  CString strTranslated;
  pProjekt->Translate(strText, strTranslated);
  ::SetWindowText(hWnd, strTranslated);
}

}  // namespace

CVynDlg::CVynDlg(CProjekt* pProjekt, UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd != nullptr ? pParentWnd : AfxGetMainWnd()), m_pProjekt(pProjekt) {
  m_nIDHelp = nIDTemplate;
}

CVynDlg::~CVynDlg() { NotifyKeyboard(WM_VYN_CLOSE_KEYBOARD); }

void CVynDlg::NotifyKeyboard(UINT nMessage) const {
  CWnd* pMain = AfxGetMainWnd();
  if (m_pProjekt == nullptr || pMain == nullptr || pMain->m_hWnd == nullptr) return;
  if (CProjektListe::Get().GetApplicationKind() != APPLICATION_KIND_RUNTIME) return;
  pMain->SendMessage(nMessage, reinterpret_cast<WPARAM>(m_pProjekt), reinterpret_cast<LPARAM>(kDialogKeyboard));
}

BOOL CVynDlg::OnInitDialog() {
  NotifyKeyboard(WM_VYN_OPEN_KEYBOARD);
  const BOOL bResult = CDialog::OnInitDialog();
  TranslateTexts();
  return bResult;
}

void CVynDlg::TranslateTexts() {
  if (m_pProjekt == nullptr || m_hWnd == nullptr) return;
  TranslateWindowText(m_pProjekt, m_hWnd);
  for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    TranslateWindowText(m_pProjekt, hChild);
}

INT_PTR CVynDlg::DoModal() {
  QV_CGlobalLockCounter busy;
  CProgressLock hideProgress;
  return CDialog::DoModal();
}
