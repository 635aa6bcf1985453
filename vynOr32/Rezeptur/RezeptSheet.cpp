/*
 * Runs the dialog in which recipes are picked, edited, saved and sent. OpenRecipeDialog refreshes
 * the project's recipe manager and opens a sheet that works on a copy of the recipes, which OnSave
 * saves. The sheet's current recipe name links the two pages: the selection page sets it when a
 * listed recipe becomes selected, and the values page resolves it to a recipe when it is
 * activated. List entries carry recipe pointers as item data, so an entry must go when its recipe
 * does.
 */
#include "vynor/Rezeptur/RezeptSheet.h"

#include <algorithm>
#include <iterator>

#include "platform/ui.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_MessageBox.h"
#include "vynor/App/QV_TranslateDlg.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Rezeptur/RezeptNameDlg.h"
#include "vynor/Rezeptur/RezepturTexts.h"
#include "vynor/Rezeptur/RezepturVerw.h"

IMPLEMENT_DYNAMIC(CRezeptPage, CvynOrPage)
IMPLEMENT_DYNAMIC(CRezeptWahlPage, CvynOrPage)
IMPLEMENT_DYNAMIC(CRezeptSheet, CvynOrSheet)

namespace {

constexpr int kNameWidth = 200, kValueWidth = 60, kUnitWidth = 60;
// In dialog units: OnInitDialog converts a copy with MapDialogRect, so the pixel size follows the
// dialog font.
constexpr RECT kButtonSize = {0, 0, 50, 20};
// In pixels, unlike the button size: it is added to the window height unconverted.
constexpr int kExtraHeight = 25;

CString LoadText(CProjekt* pProjekt, UINT nId) {
  CString text;
  text.LoadString(nId);
  QV_CTranslateDlg::TranslateString(pProjekt, text);
  return text;
}

}  // namespace

// Selects the first entry when the name is empty or not found; a null pVerw leaves the list empty.
// SetCurSel sends no LBN_SELCHANGE, so callers that depend on the selection must run their own
// handling afterwards.
void FillRecipeList(CListBox& list, const CRezepturVerw* pVerw, const CString& name) {
  if (list.m_hWnd == nullptr) return;
  list.ResetContent();
  CProjekt* pProjekt = pVerw != nullptr ? pVerw->GetProjekt() : nullptr;
  if (pVerw != nullptr)
    pVerw->ForEachRecipe([&](CRezeptur& rezeptur) {
      const int nIndex = list.AddString(TranslateRecipeText(pProjekt, rezeptur.GetName()));
      // AddString returns a negative code on failure, and then there is no entry to hold the
      // pointer. The pointer is borrowed: the recipe must outlive its entry.
      if (nIndex >= 0) list.SetItemDataPtr(nIndex, &rezeptur);
    });
  // The entries show translated text, so the name is translated in the same way before the search.
  const int nFound = name.IsEmpty() ? LB_ERR : list.FindString(-1, TranslateRecipeText(pProjekt, name));
  list.SetCurSel(nFound == LB_ERR ? 0 : nFound);
}

void StepRecipeList(CListBox& list, int nStep) {
  const int nLast = list.GetCount() - 1;
  const int nSelected = list.GetCurSel();
  int nTarget = nSelected < 0 ? (nStep < 0 ? 0 : nLast) : nSelected + nStep;
  // Stops at both ends instead of wrapping: with entries 0 to 4, a step of +1 from 4 gives 5 and
  // comes back to 4. In an empty list nLast is -1 and the target becomes 0, which the list box
  // rejects.
  nTarget = std::max(0, std::min(nTarget, nLast));
  list.SetCurSel(nTarget);
  list.SetFocus();
}

CRezeptur* SelectedRecipeOf(const CListBox& list) {
  const int nIndex = list.GetCurSel();
  return nIndex >= 0 ? static_cast<CRezeptur*>(list.GetItemDataPtr(nIndex)) : nullptr;
}

// ---- CRezeptPage ----

BEGIN_MESSAGE_MAP(CRezeptPage, CvynOrPage)
  ON_BN_CLICKED(IDC_REZEPT_ADD_VARIABLE, OnAddVariables)
  ON_BN_CLICKED(IDC_REZEPT_RELEASE_VARIABLE, OnReleaseVariable)
  ON_BN_CLICKED(IDC_REZEPT_CHANGE_VALUE, OnChangeValue)
  ON_BN_CLICKED(IDC_REZEPT_UP, OnUp)
  ON_BN_CLICKED(IDC_REZEPT_DOWN, OnDown)
END_MESSAGE_MAP()

CRezeptPage::CRezeptPage(CProjekt* pProjekt) : CvynOrPage(IDD_REZEPT_PAGE, pProjekt, UINT{0}), m_projekt(pProjekt) {}

void CRezeptPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_REZEPT_LIST, m_list);
}

// The base call comes first because m_list must be bound to its control before styles and columns
// can be set.
BOOL CRezeptPage::OnInitDialog() {
  const BOOL bResult = CvynOrPage::OnInitDialog();
  CProjekt* pProjekt = m_projekt.GetProjekt();
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_list.InsertColumn(0, LoadText(pProjekt, IDS_RECIPE_COLUMN_VARIABLE), LVCFMT_CENTER, kNameWidth);
  m_list.InsertColumn(1, LoadText(pProjekt, IDS_RECIPE_COLUMN_VALUE), LVCFMT_CENTER, kValueWidth);
  m_list.InsertColumn(2, LoadText(pProjekt, IDS_RECIPE_COLUMN_UNIT), LVCFMT_CENTER, kUnitWidth);
  m_list.SelectPrevious();
  return bResult;
}

// Looks the recipe up again at each activation, because the selection page may have switched,
// renamed or deleted it in the meantime.
BOOL CRezeptPage::OnSetActive() {
  auto* pSheet = dynamic_cast<CRezeptSheet*>(GetParent());
  if (pSheet != nullptr && pSheet->m_hWnd != nullptr) {
    m_pRezeptur = pSheet->GetCurrentRecipe();
    // The list lets go of a recipe the selection page may have deleted.
    m_list.SetRecipe(m_pRezeptur);
    // Without a recipe the rows are removed, so that no values of the former one stay on show.
    if (m_pRezeptur != nullptr) {
      m_list.Fill();
      m_list.SelectPrevious();
    } else if (m_list.m_hWnd != nullptr) {
      m_list.DeleteAllItems();
    }
    pSheet->UpdateTabCaption();
  }
  return CvynOrPage::OnSetActive();
}

// This handler and the four below only forward: the list does the work on the recipe that
// OnSetActive gave it.
void CRezeptPage::OnAddVariables() {
  if (m_list.m_hWnd != nullptr) m_list.AddVariables();
}

void CRezeptPage::OnReleaseVariable() {
  if (m_list.m_hWnd != nullptr) m_list.ReleaseVariable();
}

void CRezeptPage::OnChangeValue() {
  if (m_list.m_hWnd != nullptr) m_list.EditValue();
}

void CRezeptPage::OnUp() {
  if (m_list.m_hWnd != nullptr) m_list.SelectPrevious();
}

void CRezeptPage::OnDown() {
  if (m_list.m_hWnd != nullptr) m_list.SelectNext();
}

// ---- CRezeptWahlPage ----

BEGIN_MESSAGE_MAP(CRezeptWahlPage, CvynOrPage)
  ON_LBN_SELCHANGE(IDC_REZEPT_LIST, OnSelectionChanged)
  ON_BN_CLICKED(IDC_REZEPT_UP, OnUp)
  ON_BN_CLICKED(IDC_REZEPT_DOWN, OnDown)
  ON_BN_CLICKED(IDC_REZEPT_NEW, OnNew)
  ON_BN_CLICKED(IDC_REZEPT_CHANGE, OnChange)
  ON_BN_CLICKED(IDC_REZEPT_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_REZEPT_COPY, OnCopy)
  ON_BN_CLICKED(IDC_REZEPT_EXPORT, OnExport)
  ON_BN_CLICKED(IDC_REZEPT_IMPORT, OnImport)
END_MESSAGE_MAP()

CRezeptWahlPage::CRezeptWahlPage(CProjekt* pProjekt, CRezepturVerw* pVerw)
    : CvynOrPage(IDD_REZEPT_WAHL_PAGE, pProjekt, UINT{0}), m_projekt(pProjekt), m_pVerw(pVerw) {}

void CRezeptWahlPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_REZEPT_LIST, m_recipes);
}

// Gives null unless the parent is a CRezeptSheet that has its window, so callers must test the
// result.
CRezeptSheet* CRezeptWahlPage::GetSheet() const {
  auto* pSheet = dynamic_cast<CRezeptSheet*>(GetParent());
  return pSheet != nullptr && pSheet->m_hWnd != nullptr ? pSheet : nullptr;
}

BOOL CRezeptWahlPage::OnInitDialog() {
  const BOOL bResult = CvynOrPage::OnInitDialog();
  // Takes over the name the sheet was opened with, provided the working copy has such a recipe, so
  // that FillList can select it.
  if (CRezeptSheet* pSheet = GetSheet())
    if (CRezeptur* pCurrent = pSheet->GetCurrentRecipe()) m_strName = pCurrent->GetName();
  return bResult;
}

BOOL CRezeptWahlPage::OnSetActive() {
  FillList();
  return CvynOrPage::OnSetActive();
}

int CRezeptWahlPage::AddEntry(const CString& name, CRezeptur* pRezeptur) {
  const int nIndex = m_recipes.AddString(name);
  if (nIndex >= 0) m_recipes.SetItemDataPtr(nIndex, pRezeptur);
  return nIndex;
}

// A selection made by code raises no LBN_SELCHANGE. Without the direct call the sheet's current
// name and the tab caption would stay with the former recipe.
void CRezeptWahlPage::SelectEntry(int nIndex) {
  m_recipes.SetCurSel(nIndex);
  OnSelectionChanged();
}

void CRezeptWahlPage::FillList() {
  if (m_recipes.m_hWnd == nullptr) return;
  FillRecipeList(m_recipes, m_pVerw, m_strName);
  OnSelectionChanged();
}

// Turns the selection into the sheet's current recipe name. With nothing selected, the former name
// is kept.
void CRezeptWahlPage::OnSelectionChanged() {
  CRezeptur* pRezeptur = SelectedRecipeOf(m_recipes);
  if (pRezeptur == nullptr) return;
  m_strName = pRezeptur->GetName();
  if (CRezeptSheet* pSheet = GetSheet()) {
    pSheet->SetCurrentName(m_strName);
    pSheet->UpdateTabCaption();
  }
}

void CRezeptWahlPage::OnUp() {
  StepRecipeList(m_recipes, -1);
  OnSelectionChanged();
}

void CRezeptWahlPage::OnDown() {
  StepRecipeList(m_recipes, +1);
  OnSelectionChanged();
}

void CRezeptWahlPage::ShowMessage(UINT nTextId) { QV_MessageBox(m_projekt.GetProjekt(), nTextId, MB_OK); }

// A non-null result also means that m_pVerw is set, since the entries come from it. OnChange,
// OnDelete, OnCopy and OnExport rely on this and use m_pVerw without a test.
CRezeptur* CRezeptWahlPage::SelectedRecipe(BOOL bReport) {
  CRezeptur* pRezeptur = SelectedRecipeOf(m_recipes);
  if (pRezeptur == nullptr && bReport) ShowMessage(IDS_RECIPE_NONE_FOR_OPERATION);
  return pRezeptur;
}

void CRezeptWahlPage::OnNew() {
  if (m_pVerw == nullptr) return;
  // Owned here until the manager takes it, so cancelling the name dialog or a refused AddRecipe
  // destroys the new recipe.
  std::unique_ptr<CRezeptur> pNew(m_pVerw->CreateRecipe(0));
  if (!pNew) return;
  CRezeptNameDlg dlg(IDS_RECIPE_NEW_TITLE, m_projekt.GetProjekt(), this, m_pVerw, pNew->GetName());
  if (dlg.DoModal() != IDOK) return;
  pNew->SetName(dlg.m_strName);
  CRezeptur* pAdded = pNew.get();
  if (!m_pVerw->AddRecipe(pAdded)) return;
  // Must come after AddRecipe has succeeded: released earlier, a refused recipe would leak; not
  // released, it would be deleted while the manager still holds it.
  pNew.release();
  m_pVerw->OnRecipeCreated(pAdded);
  SelectEntry(AddEntry(pAdded->GetName(), pAdded));
}

void CRezeptWahlPage::OnChange() {
  CRezeptur* pRezeptur = SelectedRecipe(TRUE);
  if (pRezeptur == nullptr || !pRezeptur->IsAuthorized(TRUE, this)) return;
  // Kept as a separate string because the manager must be told the old name after the rename.
  const CString oldName = pRezeptur->GetName();
  CRezeptNameDlg dlg(IDS_RECIPE_CHANGE_TITLE, m_projekt.GetProjekt(), this, m_pVerw, oldName);
  if (dlg.DoModal() != IDOK) return;
  if (m_pVerw->RenameRecipe(oldName, dlg.m_strName)) m_pVerw->OnRecipeRenamed(pRezeptur, oldName);
  // A list box cannot change the text of an entry, so the entry is removed and added again,
  // perhaps at another position. If the rename was refused, GetName puts the old name back.
  m_recipes.DeleteString(static_cast<UINT>(m_recipes.GetCurSel()));
  SelectEntry(AddEntry(pRezeptur->GetName(), pRezeptur));
}

void CRezeptWahlPage::OnDelete() {
  CRezeptur* pRezeptur = SelectedRecipe(TRUE);
  if (pRezeptur == nullptr || !pRezeptur->IsAuthorized(TRUE, this)) return;
  // The name and, below, the index are taken before the deletion; afterwards pRezeptur must not be
  // used.
  const CString name = pRezeptur->GetName();
  CString question;
  question.Format(LoadText(m_projekt.GetProjekt(), IDS_RECIPE_ASK_DELETE), name.GetString());
  if (QV_MessageBox(m_projekt.GetProjekt(), question, MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES) return;
  const int nIndex = m_recipes.GetCurSel();
  if (!m_pVerw->DeleteRecipe(name, TRUE)) return;
  m_recipes.DeleteString(static_cast<UINT>(nIndex));
  const int nCount = m_recipes.GetCount();
  // The entry that moved up into the gap is selected, or the new last one: deleting index 2 of 3
  // leaves a count of 2 and selects 1, while deleting index 0 selects 0 again.
  if (nCount > 0) SelectEntry(nIndex < nCount ? nIndex : nCount - 1);
}

void CRezeptWahlPage::OnCopy() {
  CRezeptur* pSource = SelectedRecipe(TRUE);
  if (pSource == nullptr) return;
  CString name = pSource->GetName();
  // Changes the name in place; the result is only the proposal shown in the dialog.
  m_pVerw->MakeCopyName(name);
  auto pCopy = std::make_unique<CRezeptur>(*pSource);
  CRezeptNameDlg dlg(IDS_RECIPE_COPY_TITLE, m_projekt.GetProjekt(), this, m_pVerw, name);
  if (dlg.DoModal() != IDOK) return;
  pCopy->SetName(dlg.m_strName);
  CRezeptur* pAdded = pCopy.get();
  if (!m_pVerw->AddRecipe(pAdded)) return;
  // The same handover as in OnNew: up to here a cancel or a refusal discards the copy.
  pCopy.release();
  m_pVerw->OnRecipeCreated(pAdded);
  const int nSelected = m_recipes.GetCurSel();
  AddEntry(pAdded->GetName(), pAdded);
  SelectEntry(nSelected);
}

void CRezeptWahlPage::OnExport() {
  CRezeptur* pRezeptur = SelectedRecipe(TRUE);
  if (pRezeptur == nullptr) return;
  if (!m_pVerw->ExportRecipe(pRezeptur->GetName(), CString(), TRUE)) ShowMessage(IDS_RECIPE_EXPORT_FAILED);
}

void CRezeptWahlPage::OnImport() {
  CString path;
  if (m_pVerw == nullptr || !ChooseRecipeFile(this, m_projekt.GetProjekt(), path, FALSE)) return;
  CString name;
  if (!m_pVerw->ImportRecipe(RecipeImportName(path), name, TRUE, this)) {
    ShowMessage(IDS_RECIPE_IMPORT_FAILED);
    return;
  }
  // Rebuilds the whole list, which also renews the stored recipe pointers. The selection goes by
  // m_strName, not by the imported name.
  FillList();
}

// ---- CRezeptSheet ----

BEGIN_MESSAGE_MAP(CRezeptSheet, CvynOrSheet)
  ON_COMMAND(IDOK, OnSave)
  ON_COMMAND(IDCANCEL, OnClose)
  ON_COMMAND(ID_APPLY_NOW, OnSend)
END_MESSAGE_MAP()

CRezeptSheet::CRezeptSheet(CWnd* pParentWnd, CRezepturVerw& verw, const RezeptDlgRequest* pRequest)
    : CvynOrSheet(verw.GetProjekt(), IDS_RECIPE_SHEET, pParentWnd),
      m_projekt(verw.GetProjekt()),
      m_pCopy(MakeRecipeWorkingCopy(verw)) {
  // The dialog still opens without a copy: GetCurrentRecipe then returns null and OnSave skips the
  // saving.
  if (!m_pCopy) qv_ErrorLog(u"RezeptSheet", __LINE__, u"Recipe dialog: the recipes could not be copied; nothing can be saved");
  m_pValuesPage = std::make_unique<CRezeptPage>(m_projekt.GetProjekt());
  if (pRequest != nullptr) {
    m_strCurrentName = pRequest->szRecipeName;
    // The selection page goes in before the values page, which must stay last because
    // UpdateTabCaption relabels the last tab.
    if (pRequest->dwWithSelection != 0) {
      m_pSelectionPage = std::make_unique<CRezeptWahlPage>(m_projekt.GetProjekt(), m_pCopy.get());
      AddPage(m_pSelectionPage.get());
    }
  }
  AddPage(m_pValuesPage.get());
}

// The pages go before the copy, since the selection page holds a raw pointer to it and the values
// page points to one of its recipes.
CRezeptSheet::~CRezeptSheet() {
  m_pValuesPage.reset();
  m_pSelectionPage.reset();
  m_pCopy.reset();
}

// Searches by name on each call instead of keeping a pointer, so a deleted recipe gives null and
// not a dangling pointer.
CRezeptur* CRezeptSheet::GetCurrentRecipe() const {
  return m_pCopy && !m_strCurrentName.IsEmpty() ? m_pCopy->FindRecipe(m_strCurrentName) : nullptr;
}

void CRezeptSheet::UpdateTabCaption() {
  CTabCtrl* pTab = GetTabControl();
  // Pages call this while they are being activated, which can happen before any tab exists.
  if (pTab == nullptr || pTab->m_hWnd == nullptr || pTab->GetItemCount() == 0) return;
  CString caption =
      LoadTranslatedString(IDS_RECIPE_VARIABLES) + u" - " + TranslateRecipeText(GetProjekt(), m_strCurrentName);
  TCITEM item{};
  item.mask = TCIF_TEXT;
  // TCITEM takes a writable pointer, hence GetBuffer; the buffer may be released only after
  // SetItem has read it.
  item.pszText = caption.GetBuffer();
  pTab->SetItem(pTab->GetItemCount() - 1, &item);
  caption.ReleaseBuffer();
}

BOOL CRezeptSheet::OnInitDialog() {
  const BOOL bResult = CvynOrSheet::OnInitDialog();
  CRect window;
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + kExtraHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CRect size = kButtonSize;
  ::MapDialogRect(m_hWnd, &size);
  ::CreateWindowEx(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE, 0, 0, size.Width(), size.Height(), m_hWnd,
                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(ID_APPLY_NOW)), AfxGetInstanceHandle(), nullptr);
  CRect ok;
  // The OK button's position, converted to client coordinates, sets the left edge and the top of
  // the button column.
  if (CWnd* pOk = GetDlgItem(IDOK)) {
    pOk->GetWindowRect(&ok);
    ScreenToClient(&ok);
  }
  const struct {
    UINT nId, nTextId;
  } buttons[] = {{IDOK, IDS_RECIPE_SAVE}, {IDCANCEL, IDS_RECIPE_CLOSE}, {ID_APPLY_NOW, IDS_RECIPE_SEND}};
  int nTop = ok.top;
  for (const auto& button : buttons) {
    CWnd* pButton = GetDlgItem(button.nId);
    if (pButton == nullptr) continue;
    pButton->SetWindowPos(nullptr, ok.left, nTop, size.Width(), size.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    pButton->ShowWindow(SW_SHOW);
    pButton->EnableWindow(TRUE);
    pButton->SetWindowText(LoadTranslatedString(button.nTextId));
    // Leaves a gap of a third of the height: buttons 30 pixels high start 40 apart, for example at
    // 100, 140 and 180.
    nTop += size.Height() * 4 / 3;
  }
  // The first page became active before the sheet had its tabs.
  UpdateTabCaption();
  return bResult;
}

// Saving needs a runtime project that passes CheckToken. The IDOK result makes OpenRecipeDialog
// hand the chosen name back.
void CRezeptSheet::OnSave() {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (m_pCopy && pProjekt != nullptr && pProjekt->CheckToken(0)) m_pCopy->Save();
  EndDialog(IDOK);
}

void CRezeptSheet::OnClose() { EndDialog(IDCANCEL); }

// Writes the values from the working copy without saving it, then closes as a cancel, so
// OpenRecipeDialog returns FALSE and leaves the request's name alone.
void CRezeptSheet::OnSend() {
  if (CRezeptur* pRezeptur = GetCurrentRecipe()) {
    DWORD dwStatus = 0;
    pRezeptur->WriteValues(dwStatus);
  }
  OnClose();
}

BOOL OpenRecipeDialog(CWnd* pParent, RezeptDlgRequest* pRequest) {
  CProjekt* pProjekt = pRequest != nullptr ? pRequest->pProjekt : nullptr;
  CRezepturVerw* pVerw = pProjekt != nullptr ? pProjekt->GetRezepturVerw() : nullptr;
  if (pVerw == nullptr) return FALSE;
  // Must precede the sheet, whose constructor copies the recipes.
  pVerw->Refresh();
  INT_PTR nResult = IDCANCEL;
  {
    CRezeptSheet sheet(pParent, *pVerw, pRequest);
    nResult = sheet.DoModal();
    if (nResult == IDOK) {
      const CString& name = sheet.GetCurrentName();
      // Cuts the name to leave room for the terminating zero: an array of 32 characters would take
      // at most 31.
      const int nLength = std::min(name.GetLength(), static_cast<int>(std::size(pRequest->szRecipeName)) - 1);
      std::copy_n(name.GetString(), nLength, pRequest->szRecipeName);
      pRequest->szRecipeName[nLength] = 0;
    }
  }
  // Runs whatever the result was, and only after the block has destroyed the sheet with its copy.
  pVerw->Refresh();
  return nResult == IDOK;
}
