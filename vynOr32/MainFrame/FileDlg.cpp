#include "vynor/MainFrame/FileDlg.h"

#include "qvtools/QV_Thread.h"
#include "vynor/App/VynDlg.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektRT.h"

IMPLEMENT_DYNAMIC(CFileDlg, CFileDialog)

BEGIN_MESSAGE_MAP(CvynOrFileDialog, CFileDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CFileDlg, CFileDialog)
  ON_MESSAGE(WM_SYSCOMMAND, OnSysCommand)
END_MESSAGE_MAP()

namespace {

constexpr const char16_t* kDialogKeyboard = u"DIALOGKBD";
constexpr DWORD kKeyToolStyle = 0;

}  // namespace

CvynOrFileDialog::CvynOrFileDialog(CProjekt* pProjekt, BOOL bOpenFileDialog, LPCTSTR lpszDefExt,
                                   LPCTSTR lpszFileName, DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd),
      CKbdProjektLink(pProjekt) {
  if (HasDialogKeyboard()) NotifyDialogKeyboard(GetProjektRT(), WM_VYN_OPEN_KEYBOARD, TRUE);
}

CvynOrFileDialog::~CvynOrFileDialog() { ReleaseKeyboard(); }

BOOL CvynOrFileDialog::HasDialogKeyboard() const {
  CProjektRT* pProjekt = GetProjektRT();
  return pProjekt != nullptr && pProjekt->HasScreenInfo(kDialogKeyboard);
}

INT_PTR CvynOrFileDialog::DoModal() {
  QV_CGlobalLockCounter busy;
  return CFileDialog::DoModal();
}

BOOL CvynOrFileDialog::OnInitDialog() {
  CFileDialog::OnInitDialog();
  return TRUE;
}

void CvynOrFileDialog::OnInitDone() {
  CProjektRT* pProjekt = GetProjektRT();
  if (pProjekt == nullptr) return;
  if (HasDialogKeyboard()) {
    NotifyDialogKeyboard(pProjekt, WM_VYN_OPEN_KEYBOARD, TRUE);
    return;
  }
  if (m_pKeyTool != nullptr || !IsTouchPanel(pProjekt)) return;
  CRect rect;
  GetWindowRect(&rect);
  const float fScale = static_cast<float>(pProjekt->GetKeyboardPercent() / 100.0);
  m_pKeyTool = CKeyToolWindows::Get().Create(pProjekt, GetParent(), rect, kKeyToolStyle, fScale);
}

void CvynOrFileDialog::OnDestroy() {
  ReleaseKeyboard();
  CFileDialog::OnDestroy();
}

void CvynOrFileDialog::ReleaseKeyboard() {
  if (HasDialogKeyboard()) {
    NotifyDialogKeyboard(GetProjektRT(), WM_VYN_CLOSE_KEYBOARD, TRUE);
    return;
  }
  if (m_pKeyTool == nullptr) return;
  if (m_pKeyTool->m_hWnd != nullptr) m_pKeyTool->DestroyWindow();
  delete m_pKeyTool;
  m_pKeyTool = nullptr;
}

INT_PTR CFileDlg::DoModal() {
  QV_CGlobalLockCounter busy;
  return CFileDialog::DoModal();
}

LRESULT CFileDlg::OnSysCommand(WPARAM wParam, LPARAM) {
  const LRESULT nFiltered = FilterSysCommand(m_hWnd, static_cast<UINT>(wParam));
  return nFiltered != 0 ? nFiltered : Default();
}
