/*
 * Edits the settings of a recipe function (send, read, duplicate, export or import) on two pages,
 * one for the source recipe and one for the action with its target or file. The sheet copies the
 * caller's filter, and the pages fill their controls from that copy. On OK, pages that have a
 * window write their controls back to the copy, then the pages check their input in turn, and only
 * settings that pass are assigned to the caller's filter. Until then, chosen variables exist just
 * as text in the edit fields.
 */
#include "vynor/Rezeptur/RezeptSheetEx.h"

#include <iterator>

#include "platform/afx_resource.h"
#include "platform/ui.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_MessageBox.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/MainFrame/FileDlg.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Rezeptur/RezepturTexts.h"
#include "vynor/Rezeptur/RezepturVerw.h"
#include "vynor/Variablen/VarAuswahlDlg.h"

IMPLEMENT_DYNAMIC(CRezeptPageEx, CvynOrPage)
IMPLEMENT_DYNAMIC(CRezeptWahlPageEx, CRezeptPageEx)
IMPLEMENT_DYNAMIC(CRezeptTypePageEx, CRezeptPageEx)
IMPLEMENT_DYNAMIC(CRezeptSheetEx, CUserSheet)

namespace {

// The target controls of a duplicate and the file controls of an export or import share the
// area inside the settings frame.
constexpr UINT kTargetControls[] = {IDC_REZEPT_TARGET_BY_NAME, IDC_REZEPT_TARGET_BY_VARIABLE, IDC_REZEPT_TARGET_LIST,
                                    IDC_REZEPT_TARGET_UP,      IDC_REZEPT_TARGET_DOWN,        IDC_REZEPT_GENERATE,
                                    IDC_REZEPT_VARIABLE_TEXT,  IDC_REZEPT_TARGET_VARIABLE};
// The automatic choice must stay first: ShowActionControls hides it for an import by passing
// element 0 alone to ShowControls.
constexpr UINT kFileControls[] = {IDC_REZEPT_FILE_AUTOMATIC, IDC_REZEPT_FILE_GIVEN,         IDC_REZEPT_FILE_FROM_VARIABLE,
                                  IDC_REZEPT_FILE_NAME,      IDC_REZEPT_CHOOSE_FILE,        IDC_REZEPT_FILE_VARIABLE_TEXT,
                                  IDC_REZEPT_FILE_VARIABLE};

}  // namespace

// Compares the untranslated names exactly and falls back to the first entry. Without a window or a
// recipe manager the list keeps its content.
void FillRecipeNames(CListBox& list, CProjekt* pProjekt, const CString& name) {
  const CRezepturVerw* pVerw = pProjekt != nullptr ? pProjekt->GetRezepturVerw() : nullptr;
  if (list.m_hWnd == nullptr || pVerw == nullptr) return;
  list.ResetContent();
  int nSelected = -1;
  pVerw->ForEachRecipe([&](const CRezeptur& rezeptur) {
    const int nIndex = list.AddString(rezeptur.GetName());
    // The list sorts: an entry added later may move the one found.
    if (nIndex >= 0 && nSelected >= nIndex) ++nSelected;
    // Comes after the shift above, so that the new entry's own index is not moved. If the wanted
    // name sits at 0 and another entry is then inserted at 0, nSelected becomes 1.
    if (nIndex >= 0 && rezeptur.GetName() == name) nSelected = nIndex;
  });
  list.SetCurSel(nSelected >= 0 ? nSelected : 0);
}

// With three entries, index 0 turns Up off, index 2 turns Down off and index 1 leaves both on.
// Fewer than two entries, or bOff, turn both off. With no selection (-1) in a longer list both
// stay on, and StepSelection ignores Up and takes Down to index 0.
void EnableUpDown(CWnd& page, const CListBox& list, UINT nUpId, UINT nDownId, BOOL bOff) {
  const int nCount = list.GetCount();
  const int nSelected = list.GetCurSel();
  BOOL bUp = TRUE, bDown = TRUE;
  if (bOff || nCount < 2) {
    bUp = bDown = FALSE;
  } else if (nSelected == 0) {
    bUp = FALSE;
  } else if (nSelected == nCount - 1) {
    bDown = FALSE;
  }
  if (CWnd* pUp = page.GetDlgItem(static_cast<int>(nUpId))) pUp->EnableWindow(bUp);
  if (CWnd* pDown = page.GetDlgItem(static_cast<int>(nDownId))) pDown->EnableWindow(bDown);
}

// ---- CRezeptPageEx ----

CRezeptPageEx::CRezeptPageEx(UINT nIDTemplate, CProjekt* pProjekt, CRezeptFilterEx* pFilter)
    : CvynOrPage(nIDTemplate, pProjekt, UINT{0}), m_pProjekt(pProjekt), m_pFilter(pFilter) {}

// The base initialisation runs even if the page turns out to be unusable. Derived pages must stop
// on FALSE, because they use the project and the filter afterwards without a test.
BOOL CRezeptPageEx::InitPage() {
  CvynOrPage::OnInitDialog();
  return m_pProjekt != nullptr && m_pFilter != nullptr && m_pProjekt->GetRezepturVerw() != nullptr;
}

// The counterpart of ShowLinkText: the edit field is the only place that holds a picked variable
// until OnOK builds the link from its text.
CProjektVariable CRezeptPageEx::LinkFromEdit(UINT nEditId) const {
  CString text;
  GetDlgItemText(static_cast<int>(nEditId), text);
  return CProjektVariable(m_pProjekt, text.GetString());
}

void CRezeptPageEx::ShowLinkText(UINT nEditId, const CProjektVariable& link) {
  CString text;
  link.GetText(text);
  SetDlgItemText(static_cast<int>(nEditId), text);
}

// Cancelling keeps the present text, while confirming with nothing chosen clears it. Of several
// chosen variables only the first is used.
void CRezeptPageEx::SelectVariable(UINT nEditId) {
  CPtrList chosen;
  CVarAuswahlDlg dlg(this, m_pProjekt, &chosen, VARSEL_STRING);
  if (dlg.DoModal() != IDOK) return;
  const auto* pVariable = chosen.IsEmpty() ? nullptr : static_cast<const CVariableBase*>(chosen.GetHead());
  if (pVariable == nullptr) {
    SetDlgItemText(static_cast<int>(nEditId), u"");
    return;
  }
  ShowLinkText(nEditId, CProjektVariable(m_pProjekt, pVariable));
}

// The ids from first to last must be consecutive and in the order of the stored values, since the
// offset itself becomes the setting: with ids 100 to 104 and 102 checked, the result is 2. It is
// -1 if none is checked, and callers then keep what they have.
int CRezeptPageEx::CheckedIndex(UINT nFirstId, UINT nLastId) const {
  for (UINT nId = nFirstId; nId <= nLastId; ++nId)
    if (IsChecked(nId)) return static_cast<int>(nId - nFirstId);
  return -1;
}

// Gives an empty string when nothing is selected, which the sheet's OnOK later tests for the
// source recipe.
CString CRezeptPageEx::SelectedText(const CListBox& list) {
  CString text;
  const int nSelected = list.GetCurSel();
  if (nSelected >= 0) list.GetText(nSelected, text);
  return text;
}

void CRezeptPageEx::SetUpDownIcons(UINT nUpId, UINT nDownId) {
  const struct {
    UINT nId;
    const char16_t* pszIcon;
  } icons[] = {{nUpId, u"IDI_UP"}, {nDownId, u"IDI_DOWN"}};
  for (const auto& icon : icons) {
    // The resource handle is looked up first because the icon may be in another module than the
    // program itself. LoadIcon returns a shared icon, so nobody has to destroy it.
    const HICON hIcon = ::LoadIcon(AfxFindResourceHandle(icon.pszIcon, RT_GROUP_ICON), icon.pszIcon);
    if (CWnd* pButton = GetDlgItem(static_cast<int>(icon.nId)); pButton != nullptr && hIcon != nullptr)
      pButton->SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon));
  }
}

void CRezeptPageEx::Enable(UINT nId, BOOL bEnable) {
  if (CWnd* pControl = GetDlgItem(static_cast<int>(nId))) pControl->EnableWindow(bEnable);
}

// A step beyond either end is dropped, so the selection stays where it is and does not wrap.
void CRezeptPageEx::StepSelection(CListBox& list, int nStep) {
  const int nTarget = list.GetCurSel() + nStep;
  if (nTarget >= 0 && nTarget < list.GetCount()) list.SetCurSel(nTarget);
}

// ---- CRezeptWahlPageEx ----

BEGIN_MESSAGE_MAP(CRezeptWahlPageEx, CRezeptPageEx)
  ON_BN_CLICKED(IDC_REZEPT_SOURCE_BY_NAME, OnSourceKindClicked)
  ON_BN_CLICKED(IDC_REZEPT_SOURCE_BY_VARIABLE, OnSourceKindClicked)
  ON_BN_CLICKED(IDC_REZEPT_SOURCE_UP, OnUp)
  ON_BN_CLICKED(IDC_REZEPT_SOURCE_DOWN, OnDown)
  ON_BN_CLICKED(IDC_REZEPT_SOURCE_VARIABLE, OnSelectVariable)
  ON_LBN_SELCHANGE(IDC_REZEPT_SOURCE_LIST, UpdateUpDownButtons)
END_MESSAGE_MAP()

CRezeptWahlPageEx::CRezeptWahlPageEx(CProjekt* pProjekt, CRezeptFilterEx* pFilter)
    : CRezeptPageEx(IDD_REZEPT_WAHL_PAGE_EX, pProjekt, pFilter) {}

void CRezeptWahlPageEx::DoDataExchange(CDataExchange* pDX) {
  CRezeptPageEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_REZEPT_SOURCE_LIST, m_recipes);
}

BOOL CRezeptWahlPageEx::OnInitDialog() {
  // Without a project, filter or recipe manager, the controls stay unfilled.
  if (!InitPage()) return FALSE;
  FillRecipeNames(m_recipes, m_pProjekt, m_pFilter->GetSourceRecipe());
  UpdateUpDownButtons();
  const LONG nKind = m_pFilter->GetSourceRecipeType();
  EnableSourceControls(nKind);
  CheckDlgButton(nKind == REZEPT_NAME_FROM_VARIABLE ? IDC_REZEPT_SOURCE_BY_VARIABLE : IDC_REZEPT_SOURCE_BY_NAME,
                 BST_CHECKED);
  ShowLinkText(IDC_REZEPT_VARIABLE_TEXT, m_pFilter->GetSourceRecipeVar());
  SetUpDownIcons(IDC_REZEPT_SOURCE_UP, IDC_REZEPT_SOURCE_DOWN);
  return TRUE;
}

// Only the controls of the chosen kind can be used; the others keep their content, so switching
// back loses nothing.
void CRezeptWahlPageEx::EnableSourceControls(LONG nKind) {
  const BOOL bByName = nKind == 0, bByVariable = nKind == REZEPT_NAME_FROM_VARIABLE;
  Enable(IDC_REZEPT_SOURCE_LIST, bByName);
  Enable(IDC_REZEPT_SOURCE_VARIABLE, bByVariable);
  if (bByName) {
    // Not simply enabled: at the first or last entry one of the two buttons has to stay off.
    UpdateUpDownButtons();
  } else {
    Enable(IDC_REZEPT_SOURCE_UP, FALSE);
    Enable(IDC_REZEPT_SOURCE_DOWN, FALSE);
  }
}

void CRezeptWahlPageEx::OnSourceKindClicked() {
  if (IsChecked(IDC_REZEPT_SOURCE_BY_NAME))
    EnableSourceControls(0);
  else if (IsChecked(IDC_REZEPT_SOURCE_BY_VARIABLE))
    EnableSourceControls(REZEPT_NAME_FROM_VARIABLE);
}

void CRezeptWahlPageEx::UpdateUpDownButtons() {
  EnableUpDown(*this, m_recipes, IDC_REZEPT_SOURCE_UP, IDC_REZEPT_SOURCE_DOWN, FALSE);
}

void CRezeptWahlPageEx::OnUp() {
  // Moving the selection by code raises no LBN_SELCHANGE, so the buttons are updated by hand here
  // and in OnDown.
  StepSelection(m_recipes, -1);
  UpdateUpDownButtons();
}

void CRezeptWahlPageEx::OnDown() {
  StepSelection(m_recipes, +1);
  UpdateUpDownButtons();
}

void CRezeptWahlPageEx::OnSelectVariable() { SelectVariable(IDC_REZEPT_VARIABLE_TEXT); }

// An empty variable opens the picker at once. The result is FALSE even if a variable is then
// picked, so the sheet stays open and OK has to be pressed again.
BOOL CRezeptWahlPageEx::CheckInput() {
  CString text;
  GetDlgItemText(IDC_REZEPT_VARIABLE_TEXT, text);
  if (IsChecked(IDC_REZEPT_SOURCE_BY_VARIABLE) && text.IsEmpty()) {
    OnSelectVariable();
    return FALSE;
  }
  return TRUE;
}

// Stores the list name and the variable whichever kind is checked, so the setting not in use
// survives too. The controls must be read before the base call ends the page's handling.
void CRezeptWahlPageEx::OnOK() {
  if (m_pFilter != nullptr) {
    const int nKind = CheckedIndex(IDC_REZEPT_SOURCE_BY_NAME, IDC_REZEPT_SOURCE_BY_VARIABLE);
    if (nKind >= 0) m_pFilter->SetSourceRecipeType(nKind);
    m_pFilter->SetSourceRecipe(SelectedText(m_recipes));
    m_pFilter->SetSourceRecipeVar(LinkFromEdit(IDC_REZEPT_VARIABLE_TEXT));
  }
  CRezeptPageEx::OnOK();
}

// ---- CRezeptTypePageEx ----

BEGIN_MESSAGE_MAP(CRezeptTypePageEx, CRezeptPageEx)
  ON_BN_CLICKED(IDC_REZEPT_ACTION_SEND, OnActionClicked)
  ON_BN_CLICKED(IDC_REZEPT_ACTION_READ, OnActionClicked)
  ON_BN_CLICKED(IDC_REZEPT_ACTION_DUPLICATE, OnActionClicked)
  ON_BN_CLICKED(IDC_REZEPT_ACTION_EXPORT, OnActionClicked)
  ON_BN_CLICKED(IDC_REZEPT_ACTION_IMPORT, OnActionClicked)
  ON_BN_CLICKED(IDC_REZEPT_TARGET_BY_NAME, OnTargetKindClicked)
  ON_BN_CLICKED(IDC_REZEPT_TARGET_BY_VARIABLE, OnTargetKindClicked)
  ON_BN_CLICKED(IDC_REZEPT_FILE_AUTOMATIC, OnFileNameKindClicked)
  ON_BN_CLICKED(IDC_REZEPT_FILE_GIVEN, OnFileNameKindClicked)
  ON_BN_CLICKED(IDC_REZEPT_FILE_FROM_VARIABLE, OnFileNameKindClicked)
  ON_BN_CLICKED(IDC_REZEPT_TARGET_UP, OnUp)
  ON_BN_CLICKED(IDC_REZEPT_TARGET_DOWN, OnDown)
  ON_BN_CLICKED(IDC_REZEPT_TARGET_VARIABLE, OnSelectTargetVariable)
  ON_BN_CLICKED(IDC_REZEPT_CHOOSE_FILE, OnSelectFile)
  ON_BN_CLICKED(IDC_REZEPT_FILE_VARIABLE, OnSelectFileNameVariable)
  ON_BN_CLICKED(IDC_REZEPT_GENERATE, OnGenerateRecipeClicked)
  ON_LBN_SELCHANGE(IDC_REZEPT_TARGET_LIST, UpdateUpDownButtons)
END_MESSAGE_MAP()

CRezeptTypePageEx::CRezeptTypePageEx(CProjekt* pProjekt, CRezeptFilterEx* pFilter)
    : CRezeptPageEx(IDD_REZEPT_TYPE_PAGE_EX, pProjekt, pFilter) {}

void CRezeptTypePageEx::DoDataExchange(CDataExchange* pDX) {
  CRezeptPageEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_REZEPT_TARGET_LIST, m_targets);
}

// An index outside the group falls back to the first button: with three buttons, 2 checks the
// third, while 3 or -1 checks the first. CheckRadioButton also clears the rest of the group.
void CRezeptTypePageEx::CheckRadio(UINT nFirstId, UINT nLastId, LONG nIndex) {
  const LONG nCount = static_cast<LONG>(nLastId - nFirstId) + 1;
  CheckRadioButton(static_cast<int>(nFirstId), static_cast<int>(nLastId),
                   static_cast<int>(nFirstId) + (nIndex >= 0 && nIndex < nCount ? static_cast<int>(nIndex) : 0));
}

BOOL CRezeptTypePageEx::OnInitDialog() {
  if (!InitPage()) return FALSE;
  CRezeptFilterEx& f = *m_pFilter;
  FillRecipeNames(m_targets, m_pProjekt, f.GetTargetRecipe());
  ShowActionControls(f.GetType());
  CheckRadio(IDC_REZEPT_ACTION_SEND, IDC_REZEPT_ACTION_IMPORT, f.GetType());
  EnableFileNameControls(f.GetFileNameType());
  CheckRadio(IDC_REZEPT_FILE_AUTOMATIC, IDC_REZEPT_FILE_FROM_VARIABLE, f.GetFileNameType());
  // Any kind other than the variable one is shown as selection by name.
  CheckRadio(IDC_REZEPT_TARGET_BY_NAME, IDC_REZEPT_TARGET_BY_VARIABLE,
             f.GetTargetRecipeType() == REZEPT_NAME_FROM_VARIABLE ? 1 : 0);
  ShowLinkText(IDC_REZEPT_VARIABLE_TEXT, f.GetTargetRecipeVar());
  SetDlgItemText(IDC_REZEPT_FILE_NAME, f.GetFileName());
  ShowLinkText(IDC_REZEPT_FILE_VARIABLE_TEXT, f.GetFileNameVar());
  CheckDlgButton(IDC_REZEPT_RT_DIALOG, f.GetRTDialog() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_REZEPT_GENERATE, f.GetGenerateRecipe() ? BST_CHECKED : BST_UNCHECKED);
  // At runtime the option is hidden but keeps its check state, so OnOK writes the stored value
  // back unchanged.
  if (IsRuntimeApplication())
    if (CWnd* pOption = GetDlgItem(IDC_REZEPT_RT_DIALOG)) pOption->ShowWindow(SW_HIDE);
  SetUpDownIcons(IDC_REZEPT_TARGET_UP, IDC_REZEPT_TARGET_DOWN);
  // Must follow the setting of the generate box above, because it reads that box to decide whether
  // the target list can be used.
  EnableTargetControls(f.GetTargetRecipeType());
  UpdateUpDownButtons();
  return TRUE;
}

void CRezeptTypePageEx::ShowControls(const UINT* pIds, int nCount, BOOL bShow) {
  for (int i = 0; i < nCount; ++i)
    if (CWnd* pControl = GetDlgItem(static_cast<int>(pIds[i]))) pControl->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// Target and file controls share one area, so at most one group is visible. Sending and reading
// need neither and hide the frame as well. The action number must match the order of the action
// buttons, because OnActionClicked passes their offset.
void CRezeptTypePageEx::ShowActionControls(LONG nAction) {
  const BOOL bDuplicate = nAction == REZEPT_FILTER_DUPLICATE;
  const BOOL bFile = nAction == REZEPT_FILTER_EXPORT || nAction == REZEPT_FILTER_IMPORT;
  ShowControls(kTargetControls, static_cast<int>(std::size(kTargetControls)), bDuplicate);
  ShowControls(kFileControls, static_cast<int>(std::size(kFileControls)), bFile);
  CWnd* pFrame = GetDlgItem(IDC_REZEPT_SETTINGS);
  if (pFrame != nullptr) pFrame->ShowWindow(bDuplicate || bFile ? SW_SHOW : SW_HIDE);
  if (pFrame != nullptr && (bDuplicate || bFile)) {
    CString text;
    // The frame takes its title from the chosen action's button, found by offset: action 2 reads
    // the text of the third button.
    GetDlgItemText(IDC_REZEPT_ACTION_SEND + static_cast<int>(nAction), text);
    pFrame->SetWindowText(text);
  }
  // This has to stay behind the ShowControls calls, since the file group has just been shown in
  // full, including the automatic choice.
  if (nAction != REZEPT_FILTER_IMPORT) return;
  // An import needs a file to read: the automatic name is no choice.
  ShowControls(&kFileControls[0], 1, FALSE);
  if (IsChecked(IDC_REZEPT_FILE_AUTOMATIC)) {
    CheckDlgButton(IDC_REZEPT_FILE_AUTOMATIC, BST_UNCHECKED);
    CheckDlgButton(IDC_REZEPT_FILE_GIVEN, BST_CHECKED);
    // CheckDlgButton raises no click, so OnFileNameKindClicked does not run and the file button is
    // enabled here.
    Enable(IDC_REZEPT_CHOOSE_FILE, TRUE);
  }
}

// With the automatic name both buttons are off, since there is neither a file nor a variable to
// pick.
void CRezeptTypePageEx::EnableFileNameControls(LONG nKind) {
  Enable(IDC_REZEPT_CHOOSE_FILE, nKind == REZEPT_FILE_GIVEN);
  Enable(IDC_REZEPT_FILE_VARIABLE, nKind == REZEPT_FILE_FROM_VARIABLE);
}

// A generated target needs no entry from the list, so the list is usable only for a choice by name
// with the generate box unchecked.
void CRezeptTypePageEx::EnableTargetControls(LONG nKind) {
  const BOOL bByName = nKind == 0, bByVariable = nKind == REZEPT_NAME_FROM_VARIABLE;
  Enable(IDC_REZEPT_GENERATE, bByName);
  Enable(IDC_REZEPT_TARGET_LIST, bByName && !IsChecked(IDC_REZEPT_GENERATE));
  Enable(IDC_REZEPT_TARGET_VARIABLE, bByVariable);
  if (bByName) {
    UpdateUpDownButtons();
  } else {
    Enable(IDC_REZEPT_TARGET_UP, FALSE);
    Enable(IDC_REZEPT_TARGET_DOWN, FALSE);
  }
}

void CRezeptTypePageEx::OnActionClicked() {
  const int nAction = CheckedIndex(IDC_REZEPT_ACTION_SEND, IDC_REZEPT_ACTION_IMPORT);
  if (nAction >= 0) ShowActionControls(nAction);
}

void CRezeptTypePageEx::OnTargetKindClicked() {
  const int nKind = CheckedIndex(IDC_REZEPT_TARGET_BY_NAME, IDC_REZEPT_TARGET_BY_VARIABLE);
  if (nKind >= 0) EnableTargetControls(nKind);
}

void CRezeptTypePageEx::OnFileNameKindClicked() {
  const int nKind = CheckedIndex(IDC_REZEPT_FILE_AUTOMATIC, IDC_REZEPT_FILE_FROM_VARIABLE);
  if (nKind >= 0) EnableFileNameControls(nKind);
}

// Reached only while the target is chosen by name, as EnableTargetControls disables the box
// otherwise; the list can therefore follow the box alone.
void CRezeptTypePageEx::OnGenerateRecipeClicked() {
  Enable(IDC_REZEPT_TARGET_LIST, !IsChecked(IDC_REZEPT_GENERATE));
  UpdateUpDownButtons();
}

// A checked generate box turns both buttons off, wherever the selection is.
void CRezeptTypePageEx::UpdateUpDownButtons() {
  EnableUpDown(*this, m_targets, IDC_REZEPT_TARGET_UP, IDC_REZEPT_TARGET_DOWN, IsChecked(IDC_REZEPT_GENERATE));
}

void CRezeptTypePageEx::OnUp() {
  StepSelection(m_targets, -1);
  UpdateUpDownButtons();
}

void CRezeptTypePageEx::OnDown() {
  StepSelection(m_targets, +1);
  UpdateUpDownButtons();
}

void CRezeptTypePageEx::OnSelectTargetVariable() { SelectVariable(IDC_REZEPT_VARIABLE_TEXT); }

void CRezeptTypePageEx::OnSelectFileNameVariable() { SelectVariable(IDC_REZEPT_FILE_VARIABLE_TEXT); }

void CRezeptTypePageEx::OnSelectFile() {
  CString name;
  GetDlgItemText(IDC_REZEPT_FILE_NAME, name);
  // The field holds the name without its extension, and GetFileTitle below drops it again:
  // "batch1" goes in as "batch1.txt" and comes back as "batch1".
  name += u".txt";
  const BOOL bOpen = IsChecked(IDC_REZEPT_ACTION_IMPORT);
  // The question about overwriting makes sense only when a file is to be written, so an import
  // goes without it.
  const DWORD dwFlags = bOpen ? OFN_HIDEREADONLY : OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  CvynOrFileDialog dlg(m_pProjekt, bOpen, u"txt", name, dwFlags, u"Text Files(*.txt)|*.txt||", this);
  CString title;
  title.LoadString(IDS_RECIPE_FILE_TITLE);
  // The dialog structure keeps bare pointers, so title and folder must live until DoModal has
  // returned.
  dlg.m_ofn.lpstrTitle = title.GetString();
  CString folder;
  m_pProjekt->GetConfiguredPath(folder, u"EXPORTPFAD", nullptr, TRUE);
  // Creates the configured folder if it does not exist yet, so that the dialog can start there.
  if (!QV_FileSystem::DirectoryExists(folder)) QV_FileSystem::MakePath(folder);
  dlg.m_ofn.lpstrInitialDir = folder.GetString();
  if (dlg.DoModal() == IDOK) SetDlgItemText(IDC_REZEPT_FILE_NAME, dlg.GetFileTitle());
}

// Checks only what the chosen action uses: sending and reading pass even with empty fields. A
// missing entry opens the matching picker and still returns FALSE, as on the source page.
BOOL CRezeptTypePageEx::CheckInput() {
  const auto IsEmpty = [this](UINT nId) {
    CString text;
    GetDlgItemText(static_cast<int>(nId), text);
    return text.IsEmpty();
  };
  if (IsChecked(IDC_REZEPT_ACTION_DUPLICATE) && IsChecked(IDC_REZEPT_TARGET_BY_VARIABLE) &&
      IsEmpty(IDC_REZEPT_VARIABLE_TEXT)) {
    OnSelectTargetVariable();
    return FALSE;
  }
  if (!IsChecked(IDC_REZEPT_ACTION_EXPORT) && !IsChecked(IDC_REZEPT_ACTION_IMPORT)) return TRUE;
  if (IsChecked(IDC_REZEPT_FILE_GIVEN) && IsEmpty(IDC_REZEPT_FILE_NAME)) {
    OnSelectFile();
    return FALSE;
  }
  if (IsChecked(IDC_REZEPT_FILE_FROM_VARIABLE) && IsEmpty(IDC_REZEPT_FILE_VARIABLE_TEXT)) {
    OnSelectFileNameVariable();
    return FALSE;
  }
  return TRUE;
}

// Stores all settings, including those of actions not chosen, so they are there when the function
// is edited again. A group with nothing checked leaves its former value in the filter.
void CRezeptTypePageEx::OnOK() {
  if (m_pFilter != nullptr) {
    CRezeptFilterEx& f = *m_pFilter;
    if (const int n = CheckedIndex(IDC_REZEPT_ACTION_SEND, IDC_REZEPT_ACTION_IMPORT); n >= 0) f.SetType(n);
    if (const int n = CheckedIndex(IDC_REZEPT_FILE_AUTOMATIC, IDC_REZEPT_FILE_FROM_VARIABLE); n >= 0)
      f.SetFileNameType(n);
    if (const int n = CheckedIndex(IDC_REZEPT_TARGET_BY_NAME, IDC_REZEPT_TARGET_BY_VARIABLE); n >= 0)
      f.SetTargetRecipeType(n);
    f.SetTargetRecipe(SelectedText(m_targets));
    f.SetTargetRecipeVar(LinkFromEdit(IDC_REZEPT_VARIABLE_TEXT));
    CString fileName;
    GetDlgItemText(IDC_REZEPT_FILE_NAME, fileName);
    f.SetFileName(fileName);
    f.SetFileNameVar(LinkFromEdit(IDC_REZEPT_FILE_VARIABLE_TEXT));
    f.SetRTDialog(IsChecked(IDC_REZEPT_RT_DIALOG));
    f.SetGenerateRecipe(IsChecked(IDC_REZEPT_GENERATE));
  }
  CRezeptPageEx::OnOK();
}

// ---- CRezeptSheetEx ----

BEGIN_MESSAGE_MAP(CRezeptSheetEx, CUserSheet)
  ON_COMMAND(IDOK, OnOK)
END_MESSAGE_MAP()

CRezeptSheetEx::CRezeptSheetEx(CWnd* pParentWnd, CProjekt* pProjekt, CRezeptFilterEx* pParameters)
    : CUserSheet(pProjekt, IDS_RECIPE_FUNCTION_SHEET, pParentWnd),
      m_projekt(pProjekt),
      m_pParameters(pParameters),
      m_pCopy(std::make_unique<CRezeptFilterEx>(pProjekt)) {
  // Without parameters the pages start from a newly constructed filter.
  if (pParameters != nullptr) m_pCopy->Assign(pParameters);
  // Without a project the sheet has no pages; OnOK therefore tests both page pointers.
  if (pProjekt == nullptr) return;
  m_pSelectionPage = std::make_unique<CRezeptWahlPageEx>(pProjekt, m_pCopy.get());
  m_pActionPage = std::make_unique<CRezeptTypePageEx>(pProjekt, m_pCopy.get());
  AddPage(m_pSelectionPage.get());
  AddPage(m_pActionPage.get());
}

// Both pages hold a raw pointer to m_pCopy, so the copy has to go last.
CRezeptSheetEx::~CRezeptSheetEx() {
  m_pSelectionPage.reset();
  m_pActionPage.reset();
  m_pCopy.reset();
}

void CRezeptSheetEx::OnOK() {
  CRezeptPageEx* const pages[] = {m_pSelectionPage.get(), m_pActionPage.get()};
  // A page without a window has no controls to read; its settings are still in m_pCopy as they
  // were assigned.
  for (CRezeptPageEx* pPage : pages)
    if (pPage != nullptr && pPage->m_hWnd != nullptr) pPage->OnOK();
  for (CRezeptPageEx* pPage : pages) {
    if (pPage == nullptr) continue;
    // Activated before the check because CheckInput reads the page's controls. If the check fails,
    // the user is also left on the page that needs input.
    SetActivePage(pPage);
    if (!pPage->CheckInput()) return;
  }
  // An import can do without a source recipe; the other actions are stopped here if no name is
  // stored.
  if (m_pCopy->GetSourceRecipe().IsEmpty() && m_pCopy->GetType() != REZEPT_FILTER_IMPORT) {
    if (m_pSelectionPage != nullptr) SetActivePage(m_pSelectionPage.get());
    QV_MessageBox(m_projekt.GetProjekt(), IDS_RECIPE_NO_NAME, MB_OK);
    return;
  }
  EndDialog(IDOK);
  // The caller's filter changes only here, so a cancel or a failed check leaves it as it was, even
  // though m_pCopy may already hold new input.
  if (m_pParameters != nullptr) m_pParameters->Assign(m_pCopy.get());
}
