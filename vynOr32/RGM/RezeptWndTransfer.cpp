// The recipe-group screen's transfers: the table's recipe read from and written to the
// controller, its source values read into the table, and the current recipe exported to and
// imported from a text file.
#include "qvtools/QV_FileSystem.h"
#include "vynor/MainFrame/FileDlg.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/RGM/RGM_Texts.h"
#include "vynor/RGM/RezeptWnd.h"

namespace {

// Option bit 0 of the parameters: the export appends the recipe's name to the file name.
constexpr DWORD kAppendRecipeName = 0x1;
// Kept without the dot, because the dialog takes the bare extension; file names and patterns put
// u"." in front themselves.
constexpr char16_t kTextExtension[] = u"txt";

int VariableCount(const CObRezepturen& group) { return static_cast<int>(group.GetVariableCount()); }

}  // namespace

// The commands of this file, guarded by the caller; FALSE for any other.
BOOL CRezeptWnd::RunTransfer(UINT nId, CRezeptWndBusy& busy) {
  // Each id listed here returns TRUE even when a missing group or table keeps its handler from
  // running, so the caller sees the command as handled. Reading with save, export and import ask
  // for the group alone.
  switch (nId) {
    case RGM_ID_READ_SELECTED:
      if (m_pGroup != nullptr && HasTable()) OnReadSelected(busy);
      return TRUE;
    case RGM_ID_WRITE_SELECTED:
      if (m_pGroup != nullptr && HasTable()) OnWriteSelected(busy);
      return TRUE;
    case RGM_ID_READ:
      if (m_pGroup != nullptr && HasTable()) OnReadAll(busy);
      return TRUE;
    case RGM_ID_WRITE:
      if (m_pGroup != nullptr && HasTable()) OnWriteAll(busy);
      return TRUE;
    case RGM_ID_READ_AND_SAVE:
      if (m_pGroup != nullptr) OnReadAndSave(busy);
      return TRUE;
    case RGM_ID_READ_SOURCE:
      if (m_pGroup != nullptr && HasTable()) OnReadSource();
      return TRUE;
    case RGM_ID_EXPORT:
      if (m_pGroup != nullptr) OnExport(busy);
      return TRUE;
    case RGM_ID_IMPORT:
      if (m_pGroup != nullptr) OnImport(busy);
      return TRUE;
    default:
      return FALSE;
  }
}

// The table's own recipe name wins while its window exists; otherwise the screen's m_strRecipe is
// used, which lets reading with save work without a table. Callers must expect null.
CObRezept* CRezeptWnd::TableRecipe() const {
  const CString& name = m_table.GetSafeHwnd() != nullptr ? m_table.GetRecipeName() : m_strRecipe;
  return m_pGroup != nullptr ? m_pGroup->FindRecipe(name, FALSE, FALSE) : nullptr;
}

// FALSE means that the change was not permitted and the caller should stop. A failed read returns
// TRUE with kRgmFailed set, so the caller still refreshes the table. A null pNames reads the whole
// recipe.
BOOL CRezeptWnd::ReadTableRecipe(CObRezept& recipe, const CStringList* pNames, CRezeptWndBusy& busy) {
  if (!MayChangeRecipe(recipe, busy)) return FALSE;
  const BOOL bRead = pNames != nullptr ? recipe.ReadNamedValues(*pNames, FALSE) : recipe.ReadValues(FALSE, FALSE);
  if (!bRead) {
    busy.SetResult(kRgmFailed);
    return TRUE;
  }
  // Reached after a successful read alone: a failed one is neither stamped nor logged.
  recipe.StampChanged();
  GetChangeLog().LogRecipeRead(recipe);
  return TRUE;
}

void CRezeptWnd::OnReadSelected(CRezeptWndBusy& busy) {
  if (!HasToken(busy)) return;
  CStringList names;
  if (!CObWert::GetSelectedVariableTexts(m_table, names)) return;
  busy.StartProgress(static_cast<int>(names.GetCount()), 1);
  CObRezept* pRecipe = TableRecipe();
  // A recipe that is not found reports the failure and still refreshes the table, while a refused
  // change returns and leaves the table as it is.
  if (pRecipe == nullptr) {
    busy.SetResult(kRgmFailed);
  } else if (!ReadTableRecipe(*pRecipe, &names, busy)) {
    return;
  }
  Refresh(TRUE, TRUE);
  // SaveTable skips its write-back while this flag is 0, so the table is marked as changed after a
  // read.
  m_table.SetModified(1);
}

void CRezeptWnd::OnReadAll(CRezeptWndBusy& busy) {
  busy.StartProgress(VariableCount(*m_pGroup), 1);
  if (!HasToken(busy)) return;
  CObRezept* pRecipe = TableRecipe();
  if (pRecipe != nullptr && !ReadTableRecipe(*pRecipe, nullptr, busy)) return;
  Refresh(TRUE, TRUE);
  m_table.SetModified(1);
}

void CRezeptWnd::OnReadAndSave(CRezeptWndBusy& busy) {
  busy.StartProgress(VariableCount(*m_pGroup) * 7, 1);
  if (!HasToken(busy)) return;
  CObRezept* pRecipe = TableRecipe();
  if (pRecipe != nullptr && !ReadTableRecipe(*pRecipe, nullptr, busy)) return;
  Refresh(TRUE, TRUE);
  // This command also runs without a table window, so the flag is set only when there is one.
  if (m_table.GetSafeHwnd() != nullptr) m_table.SetModified(1);
  SaveCurrentRecipe(FALSE);
}

// Takes pending edits into the recipe, has the group execute it, then logs and refreshes. The
// right to change is asked for only when the table holds changes; an unchanged recipe can be
// written without it.
void CRezeptWnd::WriteTableRecipe(CObRezept& recipe, const CStringList* pNames, CRezeptWndBusy& busy) {
  if (m_table.GetModified() != 0 && !MayChangeRecipe(recipe, busy)) return;
  if (!CommitTableEdits()) {
    busy.SetResult(kRgmInputRefused);
    Beep();
    return;
  }
  // The detailed change log tells each value's change against what the controller held.
  CObRezeptPtr pBefore;
  // The copy must read the controller before the recipe is executed, or it would hold the new
  // values. It stays null when detail logging is off or no copy could be made, and the log then
  // gets that null.
  if (GetChangeLog().IsWriteDetail() && (pBefore = recipe.CopyInGroup()))
    pNames != nullptr ? pBefore->ReadNamedValues(*pNames, TRUE) : pBefore->ReadValues(FALSE, TRUE);
  LONG nState = 0;
  const BOOL bWritten = pNames != nullptr ? m_pGroup->ExecuteRecipeValues(recipe.GetName(), *pNames, nState)
                                          : m_pGroup->ExecuteRecipe(recipe.GetName(), nState);
  // A failed write sets the result but is still logged, and the table is still refreshed.
  if (!bWritten) busy.SetResult(kRgmFailed);
  GetChangeLog().LogRecipeWritten(recipe, pBefore.get(), pNames);
  Refresh(TRUE, TRUE);
}

void CRezeptWnd::OnWriteSelected(CRezeptWndBusy& busy) {
  if (!HasToken(busy)) return;
  CStringList names;
  if (!CObWert::GetSelectedVariableTexts(m_table, names)) return;
  // A changed table adds three steps for each variable of the group. With 5 names selected out of
  // 20 variables the total is 5 + 60 = 65, or just 5 when nothing was changed.
  const int nChanged = m_table.GetModified() != 0 ? 3 * VariableCount(*m_pGroup) : 0;
  busy.StartProgress(static_cast<int>(names.GetCount()) + nChanged, 1);
  CObRezept* pRecipe = TableRecipe();
  if (pRecipe == nullptr) return busy.SetResult(kRgmFailed);
  WriteTableRecipe(*pRecipe, &names, busy);
}

void CRezeptWnd::OnWriteAll(CRezeptWndBusy& busy) {
  if (!HasToken(busy)) return;
  CObRezept* pRecipe = TableRecipe();
  if (pRecipe == nullptr) return busy.SetResult(kRgmFailed);
  // The same reckoning for the whole recipe: 20 variables give 20 steps, or 80 with a changed
  // table.
  busy.StartProgress(VariableCount(*m_pGroup) * (m_table.GetModified() != 0 ? 4 : 1), 1);
  WriteTableRecipe(*pRecipe, nullptr, busy);
}

// The controller's values beside the recipe's, in the table's actual-value column.
void CRezeptWnd::OnReadSource() {
  CObRezept* pRecipe = TableRecipe();
  if (pRecipe == nullptr || !pRecipe->ReadValues(TRUE, FALSE)) return;
  // The flag is set before the refresh because FillCells shows actual values only while its own
  // flag is up, and clears that at its end.
  m_table.SetActualValueFlag(TRUE);
  Refresh(TRUE, TRUE);
}

// ---- export and import ----

int CRezeptWnd::AskFile(BOOL bOpen, const CString& fileName, CString& path) {
  CString filter;
  filter.LoadString(IDS_RGM_TEXT_FILE_FILTER);
  const DWORD dwFlags = bOpen ? OFN_FILEMUSTEXIST : OFN_HIDEREADONLY;
  CvynOrFileDialog dialog(GetProjekt(), bOpen, kTextExtension, fileName, dwFlags, filter, this);
  CString folder;
  if (GetProjekt() != nullptr) GetProjekt()->GetConfiguredPath(folder, u"EXPORTPFAD", nullptr, TRUE);
  // A configured folder that does not exist yet is created, so that the dialog can start in it.
  // Without a project the folder stays empty and this is skipped.
  if (!folder.IsEmpty() && !QV_FileSystem::DirectoryExists(folder)) QV_FileSystem::MakePath(folder);
  // The dialog structure keeps just this pointer, so folder must stay alive and unchanged until
  // DoModal returns.
  dialog.m_ofn.lpstrInitialDir = folder.GetString();
  const int nAnswer = static_cast<int>(dialog.DoModal());
  if (nAnswer == IDOK) path = dialog.GetPathName();
  return nAnswer;
}

// On cancel, sets kRgmCancelled and leaves path untouched; otherwise path gets the chosen folder
// and base name without extension.
BOOL CRezeptWnd::AskTextFile(BOOL bOpen, const CString& fileName, CString& path, CRezeptWndBusy& busy) {
  CString chosen;
  if (AskFile(bOpen, fileName, chosen) != IDOK) {
    busy.SetResult(kRgmCancelled);
    return FALSE;
  }
  // The group's export and import add the extension themselves.
  path = QV_FileSystem::GetPath(chosen, 1) + QV_FileSystem::GetBaseFileName(chosen);
  return TRUE;
}

void CRezeptWnd::OnExport(CRezeptWndBusy& busy) {
  if (!HasToken(busy)) return;
  busy.StartProgress(VariableCount(*m_pGroup), 1);
  // A configured export file name goes before the recipe's name. With none configured, the recipe
  // "Mix1" is suggested as "Mix1.txt".
  const CString base = m_parameters.m_strExportFile.IsEmpty() ? m_strRecipe : m_parameters.m_strExportFile;
  CString path;
  if (!AskTextFile(FALSE, base + u"." + kTextExtension, path, busy)) return;
  const BOOL bAppend = (m_parameters.m_dwOptions & kAppendRecipeName) != 0;
  if (!m_pGroup->ExportRecipe(m_strRecipe, m_parameters.m_dwExportExt, path, bAppend)) {
    busy.SetResult(kRgmFailed);
    Beep();
  }
}

void CRezeptWnd::OnImport(CRezeptWndBusy& busy) {
  busy.StartProgress(VariableCount(*m_pGroup) * (m_table.GetModified() != 0 ? 10 : 7), 1);
  if (!HasToken(busy)) return;
  CString path;
  if (!AskTextFile(TRUE, CString(u"*.") + kTextExtension, path, busy)) return;
  CString name;
  // The group returns the imported recipe's name in name. A failure leaves the screen on its
  // current recipe.
  if (!m_pGroup->ImportRecipe(path, m_parameters.m_dwExportExt, name, nullptr)) {
    busy.SetResult(kRgmFailed);
    Beep();
    return;
  }
  // The new name must be in the member before the refresh and before UpdateData(FALSE), which
  // copies members into the controls; otherwise the screen would go on showing the previous
  // recipe.
  m_strRecipe = name;
  if (CComboBox* pRecipes = Combo(RGM_ID_RECIPE_COMBO)) m_pCollection->FillRecipeCombo(pRecipes, name, m_pGroup.get());
  Refresh(TRUE, TRUE);
  UpdateData(FALSE);
  SaveCurrentRecipe(FALSE);
}
