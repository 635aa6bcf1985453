/*
 * Asks for the name, number and write settings of a recipe or group and accepts them only if they
 * do not clash with a recipe of the given group. The title id decides which controls are locked.
 * The constructor draws a new recipe number from the project's collection, and OnCancel may give
 * it back. Callers set the start values between construction and DoModal, because OnInitDialog
 * already uses the name.
 */
#include "vynor/RGM/RezeptNameDlg.h"

#include "platform/ui.h"
#include "qvtools/QV_MessageBox.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/RGM_NameDlgTexts.h"
#include "vynor/Rezeptur/RezepturTexts.h"

namespace {

constexpr DWORD kNameKbdStyle = 0x2000, kNumberKbdStyle = 0x2001;
constexpr int kUserGroups = 128;

// Relies on the group titles having consecutive ids between these two.
BOOL IsGroupTitle(UINT nTitleId) { return nTitleId >= IDS_RGM_TITLE_RENAME_GROUP && nTitleId <= IDS_RGM_TITLE_SAVE_GROUP_AS; }

CObRezepturenBase* CollectionOf(CProjekt* pProjekt) {
  return pProjekt != nullptr ? pProjekt->GetObRezepturenBase() : nullptr;
}

}  // namespace

namespace rgm {

BEGIN_MESSAGE_MAP(CRezeptNameDlg, CVynDlg)
  ON_MESSAGE(WM_SYSCOMMAND, OnSysCommand)
END_MESSAGE_MAP()

CRezeptNameDlg::CRezeptNameDlg(CProjekt* pProjekt, CWnd* pParentWnd, CObRezepturen* pGroup, BOOL bNumberEditable,
                               UINT nTitleId, int nMaxNameLength)
    : CVynDlg(pProjekt, IDD_RGM_NAME, pParentWnd),
      m_pGroup(pGroup),
      m_bNumberEditable(bNumberEditable),
      m_nMaxNameLength(nMaxNameLength),
      m_strTitle(LoadTranslatedString(nTitleId)),
      m_nameEdit(pProjekt, kNameKbdStyle),
      m_numberEdit(pProjekt, kNumberKbdStyle),
      m_timeEdit(pProjekt, kNumberKbdStyle),
      m_bGroupMode(IsGroupTitle(nTitleId)),
      m_bNumberLocked(nTitleId == IDS_RGM_TITLE_RENAME_RECIPE || IsGroupTitle(nTitleId)) {
  // The drawn number is remembered apart from m_nNumber, which the caller or the operator may
  // change; OnCancel needs the original.
  if (CObRezepturenBase* pCollection = CollectionOf(pProjekt)) m_nHandedOut = pCollection->NewRecipeNumber();
  m_nNumber = static_cast<UINT>(m_nHandedOut);
}

void CRezeptNameDlg::EnableControls(std::initializer_list<int> ids, BOOL bEnable) {
  for (int nId : ids)
    if (CWnd* pControl = GetDlgItem(nId)) pControl->EnableWindow(bEnable);
}

void CRezeptNameDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  if (!m_bNumberEditable) EnableControls({IDC_RGM_NUMBER_LABEL, IDC_RGM_NUMBER}, FALSE);
  DDX_Text(pDX, IDC_RGM_NAME, m_strName);
  DDX_Text(pDX, IDC_RGM_NUMBER, m_nNumber);
  DDX_Control(pDX, IDC_RGM_NAME, m_nameEdit);
  DDX_Control(pDX, IDC_RGM_NUMBER, m_numberEdit);
  DDX_Control(pDX, IDC_RGM_WRITE_TIME, m_timeEdit);
  DDX_Text(pDX, IDC_RGM_WRITE_TIME, m_nMaxWriteTime);
  DDX_Check(pDX, IDC_RGM_WRITE_SYNC, m_bWriteSync);
  int nLevel = m_wLevel;
  DDX_CBIndex(pDX, IDC_RGM_LEVEL, nLevel);
  // DDX_CBIndex works on an int, so the level passes through a local and is taken over only when
  // the dialog is read.
  if (pDX->m_bSaveAndValidate) m_wLevel = static_cast<WORD>(nLevel);
}

BOOL CRezeptNameDlg::OnInitDialog() {
  CVynDlg::OnInitDialog();
  if (!m_strTitle.IsEmpty()) SetWindowText(m_strTitle);
  SendDlgItemMessage(IDC_RGM_NAME, EM_LIMITTEXT, static_cast<WPARAM>(m_nMaxNameLength), 0);
  // Remembers the recipe the dialog was opened for, so that OnOK can accept its unchanged name.
  if (m_pGroup != nullptr) m_pCurrent = m_pGroup->FindRecipe(m_strName, FALSE, TRUE);
  if (m_bNumberLocked) EnableControls({IDC_RGM_NUMBER_LABEL, IDC_RGM_NUMBER}, FALSE);
  if (m_bGroupMode)
    EnableControls({IDC_RGM_WRITE_SYNC, IDC_RGM_WRITE_TIME_LABEL, IDC_RGM_LEVEL_LABEL, IDC_RGM_WRITE_TIME, IDC_RGM_LEVEL},
                   FALSE);
  if (CProjekt* pProjekt = GetProjekt()) {
    for (int nGroup = 0; nGroup < kUserGroups; ++nGroup) {
      CString group;
      pProjekt->GetUserGroupName(group, nGroup);
      // The list position equals the group number, which lets DoDataExchange use the selected
      // index as the level.
      SendDlgItemMessage(IDC_RGM_LEVEL, CB_INSERTSTRING, static_cast<WPARAM>(nGroup),
                         reinterpret_cast<LPARAM>(group.GetString()));
    }
  }
  // The level list has its entries only from here on, so the values are shown now to select the
  // right one.
  UpdateData(FALSE);
  return TRUE;
}

// Shows the reason and moves the focus to the field at fault. OnOK then returns without EndDialog,
// so the dialog stays open.
void CRezeptNameDlg::Refuse(const CString& text, int nFocusId) {
  QV_MessageBox(GetProjekt(), text, 0);
  if (CWnd* pControl = GetDlgItem(nFocusId)) pControl->SetFocus();
}

void CRezeptNameDlg::OnOK() {
  // A field that cannot be converted stops here, before the checks use half-read values.
  if (!UpdateData(TRUE)) return;
  if (m_strName.IsEmpty()) {
    MessageBeep(0);
    m_nameEdit.SetFocus();
    return;
  }
  if (m_pGroup != nullptr) {
    CString text;
    // The number is tested only if the dialog was created with an editable one.
    if (m_bNumberEditable && m_pGroup->FindRecipeByNumber(static_cast<LONG>(m_nNumber), FALSE, TRUE) != nullptr) {
      text.Format(LoadTranslatedString(IDS_RGM_NUMBER_EXISTS), static_cast<int>(m_nNumber));
      Refuse(text, IDC_RGM_NUMBER);
      return;
    }
    const CObRezept* pNamed = m_pGroup->FindRecipe(m_strName, FALSE, TRUE);
    // Finding the recipe the dialog was opened for is no clash; another recipe of that name is.
    if (pNamed != nullptr && pNamed != m_pCurrent) {
      text.Format(LoadTranslatedString(IDS_RECIPE_NAME_EXISTS), m_strName.GetString());
      Refuse(text, IDC_RGM_NAME);
      return;
    }
  }
  EndDialog(IDOK);
}

void CRezeptNameDlg::OnCancel() {
  // A number handed out since then is another caller's: giving this one back would hand that
  // one out twice.
  CObRezepturenBase* pCollection = CollectionOf(GetProjekt());
  if (pCollection != nullptr && pCollection->GetLastRecipeNumber() == m_nHandedOut) pCollection->ReturnRecipeNumber();
  EndDialog(IDCANCEL);
}

LRESULT CRezeptNameDlg::OnSysCommand(WPARAM wParam, LPARAM) {
  const LRESULT nFiltered = FilterSysCommand(m_hWnd, static_cast<UINT>(wParam));
  // A nonzero filter result ends the message here; otherwise the default handling runs.
  return nFiltered != 0 ? nFiltered : Default();
}

}  // namespace rgm
