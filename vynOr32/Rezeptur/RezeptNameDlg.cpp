#include "vynor/Rezeptur/RezeptNameDlg.h"

#include "platform/ui.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_MessageBox.h"
#include "vynor/MainFrame/FileDlg.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Rezeptur/RezepturTexts.h"
#include "vynor/Rezeptur/RezepturVerw.h"
#include "vynor/Treiber/ValueWrite.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr DWORD kNameKbdStyle = 0x2000;
constexpr int kMaxNameLength = 50;
constexpr int kUserGroups = 128;
constexpr UINT kHelpButton = 9;
constexpr char16_t kLastNewRecipe[] = u"_LASTNEWRECIPE";

}  // namespace

BEGIN_MESSAGE_MAP(CRezeptNameDlg, CVynDlg)
  ON_MESSAGE(WM_SYSCOMMAND, OnSysCommand)
END_MESSAGE_MAP()

CRezeptNameDlg::CRezeptNameDlg(UINT nTitleId, CProjekt* pProjekt, CWnd* pParentWnd, CRezepturVerw* pVerw,
                               const CString& name)
    : CVynDlg(pProjekt, IDD_REZEPT_NAME, pParentWnd),
      m_strName(name),
      m_nTitleId(nTitleId),
      m_pVerw(pVerw),
      m_strInitialName(name),
      m_nameEdit(pProjekt, kNameKbdStyle) {}

void CRezeptNameDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_REZEPT_NAME, m_nameEdit);
  DDX_Control(pDX, IDC_REZEPT_LEVEL, m_levels);
  DDX_Text(pDX, IDC_REZEPT_SYNC_TIME, m_nMaxWriteTime);
  DDX_Check(pDX, IDC_REZEPT_SYNC, m_bSyncWrite);
  if (!pDX->m_bSaveAndValidate) m_nLevelIndex = m_wPasswordLevel;
  DDX_CBIndex(pDX, IDC_REZEPT_LEVEL, m_nLevelIndex);
  if (pDX->m_bSaveAndValidate) m_wPasswordLevel = static_cast<WORD>(m_nLevelIndex);
}

BOOL CRezeptNameDlg::OnInitDialog() {
  const BOOL bResult = CVynDlg::OnInitDialog();
  if (CWnd* pHelp = GetDlgItem(kHelpButton)) pHelp->DestroyWindow();
  SetWindowText(LoadTranslatedString(m_nTitleId));
  m_nameEdit.SetWindowText(m_strName);
  m_nameEdit.SetSel(0, -1);
  m_nameEdit.SetLimitText(kMaxNameLength);
  if (CProjekt* pProjekt = GetProjekt()) {
    for (int nGroup = 0; nGroup < kUserGroups; ++nGroup) {
      CString group;
      pProjekt->GetUserGroupName(group, nGroup);
      m_levels.InsertString(nGroup, group);
    }
  }
  UpdateData(FALSE);
  return bResult;
}

void CRezeptNameDlg::OnOK() {
  if (m_pVerw == nullptr) return;
  UpdateData(TRUE);
  CString name;
  m_nameEdit.GetWindowText(name);
  if (name.IsEmpty()) {
    QV_MessageBox(GetProjekt(), IDS_RECIPE_NO_NAME, MB_OK);
    return;
  }
  if (name != m_strInitialName && m_pVerw->FindRecipe(name) != nullptr) {
    CString question;
    question.Format(LoadTranslatedString(IDS_RECIPE_NAME_EXISTS), name.GetString());
    QV_MessageBox(GetProjekt(), question, MB_OK | MB_ICONINFORMATION);
    return;
  }
  m_strName = name;
  PublishName();
  EndDialog(IDOK);
}

void CRezeptNameDlg::PublishName() const {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  auto* pVariable = pVerw != nullptr ? dynamic_cast<CVariableRT*>(pVerw->FindVariable(kLastNewRecipe, nullptr, TRUE))
                                     : nullptr;
  if (pVariable != nullptr) WriteValueFromText(VALUE_TEXT_SET, m_strName, *pVariable, 0, 0, 0, FALSE, FALSE);
}

LRESULT CRezeptNameDlg::OnSysCommand(WPARAM wParam, LPARAM) {
  const LRESULT nFiltered = FilterSysCommand(m_hWnd, static_cast<UINT>(wParam));
  return nFiltered != 0 ? nFiltered : Default();
}

CString RecipeImportName(const CString& chosen) {
  constexpr int kExtension = 4;
  if (chosen.GetLength() > kExtension && chosen.Right(kExtension).CompareNoCase(u".txt") == 0)
    return chosen.Left(chosen.GetLength() - kExtension);
  return chosen;
}

BOOL ChooseRecipeFile(CWnd* pParent, CProjekt* pProjekt, CString& path, BOOL bSave) {
  const DWORD dwFlags = bSave ? OFN_OVERWRITEPROMPT : OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  CvynOrFileDialog dlg(pProjekt, !bSave, u"TXT", nullptr, dwFlags, u"Ascii Files(*.TXT)|*.txt|", pParent);
  CString folder;
  if (pProjekt != nullptr) pProjekt->GetConfiguredPath(folder, u"EXPORTPFAD", nullptr, TRUE);
  dlg.m_ofn.lpstrInitialDir = folder.GetString();
  if (dlg.DoModal() != IDOK) return FALSE;
  const CString chosen = dlg.GetPathName();
  const CString chosenFolder = QV_FileSystem::GetPath(chosen, TRUE);
  const CString fileName = QV_FileSystem::GetFileName(chosen);
  path = chosenFolder.CompareNoCase(folder) == 0 ? fileName : chosenFolder + fileName;
  return TRUE;
}
