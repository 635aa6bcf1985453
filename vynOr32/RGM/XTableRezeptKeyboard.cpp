// The keyboard screen of a value cell: a value whose variable has a keyboard screen is not
// entered in its cell but through that screen, which opens next to the cell and writes its entry
// back into the cell.
#include "vynor/MainFrame/QV_KeyboardFilter.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/RGM/ObKanal.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/RGM/XTableRezept.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/XtWinLib/hxval.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktQueue.h"

// ---- CRezeptKeyboardCells ----

BOOL CRezeptKeyboardCells::HasRecipe() const {
  return m_table.GetGroup() != nullptr && !m_table.GetRecipeName().IsEmpty();
}

// The keyboard names the row first, the table's own methods the column first; the methods of this
// class swap them. Null when the cell has no value or its variable is not a runtime variable.
CVariableRT* CRezeptKeyboardCells::GetRecipeCellVariable(SHORT nRow, SHORT nColumn) const {
  const CObWert* pValue = m_table.GetValueOfCell(nColumn, nRow);
  return pValue != nullptr ? dynamic_cast<CVariableRT*>(pValue->GetVariable()) : nullptr;
}

// A cell without a value and a table without a group refuse every number.
BOOL CRezeptKeyboardCells::CheckRecipeCellValue(SHORT nRow, SHORT nColumn, double dValue) {
  const CObWert* pValue = m_table.GetValueOfCell(nColumn, nRow);
  return pValue != nullptr && m_table.GetGroup() != nullptr && m_table.GetGroup()->CheckMinMax(*pValue, dValue, FALSE);
}

// SetValue takes no coordinates, so the cell is selected first. This only writes the cell; the
// check and the follow-up work come with NotifyRecipeCellChanged.
void CRezeptKeyboardCells::SetRecipeCellValue(SHORT nRow, SHORT nColumn, double dValue) {
  m_table.SelectCell(nColumn, nRow);
  m_table.SetValue(HXV_NUMBER, &dValue);
  m_table.SetModified(1);
}

void CRezeptKeyboardCells::SetRecipeCellText(SHORT nRow, SHORT nColumn, const CString& text) {
  m_table.SelectCell(nColumn, nRow);
  m_table.SetValue(HXV_TEXT, static_cast<LPCWSTR>(text));
  m_table.SetModified(1);
}

void CRezeptKeyboardCells::NotifyRecipeCellChanged(SHORT nRow, SHORT nColumn) {
  // The entry takes the same path as one typed into the cell. The result can be dropped, because a
  // refused entry has already been replaced by the stored value there.
  m_table.OnCellChanged(nColumn, nRow);
  m_table.Redraw();
}

void CRezeptKeyboardCells::RefreshRecipeWindow() {
  // Reloads only while the table has a window and a parent, since the keyboard screen may report
  // after they are gone.
  if (m_table.GetSafeHwnd() != nullptr && m_table.GetParent() != nullptr) m_table.ReloadTable();
}

// ---- the table ----

void CXTableRezept::OnSelectionChanged() {
  if (m_pGroup == nullptr || GetProjekt() == nullptr) return;
  int nCol1 = 0, nRow1 = 0, nCol2 = 0, nRow2 = 0;
  GetSelectionRange(nCol1, nRow1, nCol2, nRow2);
  // Only a single selected cell opens the screen; dragging over several cells must stay possible
  // for the context menu's actions.
  if (nCol1 != nCol2 || nRow1 != nRow2) return;
  if (CObWert* pValue = GetValueOfCell(nCol1, nRow1)) OpenKeyboardScreen(*pValue, nCol1, nRow1);
}

BOOL CXTableRezept::OpenKeyboardScreen(CObWert& value, int nCol, int nRow) {
  CObKanal* pKanal = KanalOf(value);
  CProjekt* pProjekt = GetProjekt();
  if (pKanal == nullptr || pKanal->GetKeyboard().IsNil() || pKanal->IsInterlocked() || pProjekt == nullptr) return FALSE;
  // The screen changes the value: it needs the recipe's level, as the cell editor does.
  if (value.GetRezept() == nullptr || !value.GetRezept()->MayChange(FALSE)) return FALSE;
  // The variable keeps its keyboard screen by the screen's GUID, the internal name under which
  // the project's screen list knows it.
  const CString screen = pKanal->GetKeyboard().GetText();
  const CPictureInfosRT* pScreens = pProjekt->GetPictureInfos();
  CString displayName;
  // The display name itself is not used; the lookup shows that the project knows the screen. A
  // GUID without a screen ends here, before a function is built.
  if (pScreens == nullptr || !pScreens->GetSecondNameOf(screen, displayName)) return FALSE;
  CRect cell;
  if (GetCellRect(&cell, static_cast<short>(nCol), static_cast<short>(nRow), FALSE) != 1 || cell.IsRectEmpty()) return FALSE;
  // The queue entry takes its point and rectangle from this cell, so it is converted from the
  // table's client coordinates to the screen's.
  ClientToScreen(&cell);
  CFktBild function(pProjekt);
  QV_CBildumschaltung& target = function.GetBildumschaltung();
  target.SetProjectName(CString(pProjekt->GetName()));
  target.SetPicture(screen);
  target.SetMonitor(MONITOR_CALLER);
  if (!function.CreateFilter(pProjekt, RUNTIME_CLASS(QV_CKeyboardFilter))) return FALSE;
  // The cast is valid because CreateFilter has just succeeded with this very class.
  auto* pFilter = static_cast<QV_CKeyboardFilter*>(function.GetFilter());
  // The filter gets the address of a member of the table, through which the entry is written back,
  // so the table must outlive the filter's use of it.
  pFilter->m_pTable = &m_keyboardCells;
  pFilter->m_nColumn = static_cast<SHORT>(nCol);
  pFilter->m_nRow = static_cast<SHORT>(nRow);
  pFilter->m_Variable = pKanal->GetLink();
  pFilter->m_strText = value.FormatValueText();
  // The limits are handed over raw, whereas the text above is already formatted for display.
  pFilter->m_dMin = pKanal->GetMinRaw();
  pFilter->m_dMax = pKanal->GetMaxRaw();
  WORD wFormat = 0;
  pFilter->SetNumberFormat(&wFormat, TRUE);
  FKT_QUEUE_ENTRY entry;
  entry.Window = GetSafeHwnd();
  entry.Monitor = MONITOR_CALLER;
  entry.Point = cell.TopLeft();
  entry.Rect = cell;
  entry.HasPosition = 1;
  return RunKeyboardScreen(function, entry);
}

BOOL CXTableRezept::RunKeyboardScreen(CFktBild& function, FKT_QUEUE_ENTRY& entry) {
  return function.Execute(GetSafeHwnd(), &entry);
}
