// The recipe table's answers to the operator: the engine's notifications, the check of every
// entry and the return to a refused cell, the publication of the current variable, the context
// menu with its actions and the variable selection of link cells.
#include <algorithm>

#include "platform/ui.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/RGM/ObKanal.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/RGM/RGM_TableTexts.h"
#include "vynor/RGM/RGM_Texts.h"
#include "vynor/RGM/XTableRezept.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"
#include "vynor/Variablen/VarAuswahlDlg.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/XtWinLib/hxval.h"

namespace {

// The system values that name the current variable and its limits, and the one pulsed after a
// refused entry.
constexpr DWORD kSysVariableText = 61, kSysVariableMin = 62, kSysVariableMax = 63;
constexpr WORD kSysEntryRefused = 64;

// The context menu's actions in the list's order (none, 1 to 8, user status, link).
constexpr UINT kMenuActions[] = {CXTableRezept::ID_ACTION_LAST, 20630, 20631, 20632, 20633, 20634, 20635,
                                 20636, 20637, IDS_RGM_ACTION_USER_STATUS, IDS_RGM_ACTION_LINK};

// The text is a newly allocated BSTR that the receiver must free; SetSystemValue does this for the
// variants passed to it here.
VARIANT TextVariant(const CString& text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}

// Takes the variant by value and clears that copy after setting it, which frees the string made by
// TextVariant. The caller must not clear or use a string variant again afterwards.
void SetSystemValue(CProjektRT& projekt, DWORD dwNumber, VARIANT value) {
  projekt.SystemWertSetzen(dwNumber, value);
  VariantClear(&value);
}

}  // namespace

// ---- notifications ----

BOOL CXTableRezept::OnCellChanged(short col, short row) {
  if (m_pGroup == nullptr) return FALSE;
  // A cell with a stored value is a value cell. The entry is read into a copy, so the stored value
  // stays untouched and can be written back when the entry is refused.
  if (CObWert* pStored = GetValueOfCell(col, row)) {
    CObRezept* pRecipe = CurrentRecipe();
    if (pRecipe == nullptr) return TRUE;
    LONG nAction = pStored->GetType();
    GetActionCode(pStored, nAction);
    CObWert entry(*pStored);
    if (!GetValueFromCell(nAction, entry, col, row)) {
      RestoreCell(*pStored, nAction, col, row);
      return FALSE;
    }
    CObKanal* pKanal = KanalOf(entry);
    const int nIndex = RowOfKanal(pKanal);
    // A negative index means that the channel has no row in the table, so there is no text field
    // to refresh; the entry is accepted all the same.
    if (nIndex >= 0) FillFieldCell(kFieldText, &entry, nIndex, pRecipe, pKanal);
    return TRUE;
  }
  // From here on only the action field matters. With direction 2 the actions share the anchor's
  // row, otherwise its column: for an anchor at column 3, row 5, direction 2 accepts any cell of
  // row 5, another direction any cell of column 3. A change elsewhere is accepted without further
  // work.
  int nCol = 0, nRow = 0, nDirection = 0;
  if (!GetAnchor(kFieldAction, nCol, nRow, nDirection) || (nDirection == 2 ? row != nRow : col != nCol)) return TRUE;
  CObWert* pValue = GetActionValue(col, row);
  if (pValue == nullptr || CurrentRecipe() == nullptr) return TRUE;
  // GetCellNumber takes no coordinates, so the action cell has to be selected before it is read.
  SelectCell(col, row);
  double dAction = 0;
  int nValueCol = 0, nValueRow = 0;
  BOOL bLocked = FALSE;
  // The value cell is written again in the form of the new action. If the action cell holds no
  // number or no value cell is found, the value cell stays as it is.
  if (GetCellNumber(dAction) && FindValueCell(pValue, nValueCol, nValueRow))
    SetCellFromValue(TRUE, static_cast<LONG>(dAction), pValue, nValueCol, nValueRow, TRUE, bLocked);
  return TRUE;
}

// A refused entry: a pulse and a beep, the stored value back in the cell, and the cell becomes
// the one the selection returns to.
void CXTableRezept::RestoreCell(CObWert& stored, LONG nAction, int nCol, int nRow) {
  // Without a running project only the pulse is left out; the beep, the restored value and the
  // return cell follow in any case.
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt != nullptr && pProjekt->GetSysMath() != nullptr) pProjekt->GetSysMath()->SystemWischer(kSysEntryRefused, false);
  Beep();
  BOOL bLocked = FALSE;
  SetCellFromValue(TRUE, nAction, &stored, nCol, nRow, TRUE, bLocked);
  // The move itself waits for OnMoveCurrentCell, which goes back to this cell the next time the
  // operator moves.
  m_nReturnCol = nCol;
  m_nReturnRow = nRow;
}

void CXTableRezept::Beep() { ::MessageBeep(0); }

BOOL CXTableRezept::OnMoveCurrentCell(short col, short row) {
  if (m_pGroup == nullptr) return FALSE;
  if (m_nReturnRow != -1) {
    const int nCol = m_nReturnCol, nRow = m_nReturnRow;
    // The return cell is cleared before GoToCell, so if that move raises this notification again,
    // it finds -1 and passes instead of going back a second time.
    m_nReturnRow = m_nReturnCol = -1;
    GoToCell(nCol, nRow, FALSE);
    return FALSE;
  }
  // A cell without a value passes null, which empties the published values, so they do not keep
  // the variable of the cell just left.
  if (dynamic_cast<CProjektRT*>(m_pGroup->GetProjekt()) != nullptr) PublishVariable(GetValueOfCell(col, row));
  return TRUE;
}

// 61 the variable's text, 62 and 63 its limits as display texts; all empty without a value.
void CXTableRezept::PublishVariable(CObWert* pValue) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr || pProjekt->GetSysMath() == nullptr) return;
  double dMin = 0, dMax = 0;
  const CVariableBase* pVariable = pValue != nullptr ? pValue->GetVariable() : nullptr;
  // Failing limits count as no variable, so a text is not published beside limits of another cell.
  // The group is used unchecked here; OnMoveCurrentCell has tested it.
  if (pVariable == nullptr || !m_pGroup->GetChannelLimits(*pValue, dMin, dMax, FALSE, FALSE)) {
    VARIANT empty;
    VariantInit(&empty);
    // One empty variant serves all three calls, because each gets its own copy and clearing an
    // empty variant frees nothing.
    for (DWORD dwNumber : {kSysVariableText, kSysVariableMin, kSysVariableMax}) SetSystemValue(*pProjekt, dwNumber, empty);
    return;
  }
  CString text, minText, maxText;
  pValue->GetVariableText(text);
  pVariable->FormatValue(minText, dMin);
  pVariable->FormatValue(maxText, dMax);
  SetSystemValue(*pProjekt, kSysVariableText, TextVariant(text));
  SetSystemValue(*pProjekt, kSysVariableMin, TextVariant(minText));
  SetSystemValue(*pProjekt, kSysVariableMax, TextVariant(maxText));
}

BOOL CXTableRezept::PreTranslateMessage(MSG* pMsg) {
  // Windows sends F10 as a system key, hence both messages. GetKeyState is negative while the key
  // is down. The message is consumed here, so the base class does not handle it as well.
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) && pMsg->wParam == VK_F10 &&
      ::GetKeyState(VK_SHIFT) < 0) {
    ShowContextMenu(nullptr);
    return TRUE;
  }
  return CXTable::PreTranslateMessage(pMsg);
}

// ---- the selection ----

void CXTableRezept::GetSelectionRange(int& nCol1, int& nRow1, int& nCol2, int& nRow2) {
  DWORD dwAnchor = 0, dwCurrent = 0;
  XTGetAnchor(m_hWnd, &dwAnchor);
  XTGetCurrentCell(m_hWnd, &dwCurrent);
  // The engine packs the column into the low word and the row into the high word. The cast to
  // SHORT keeps negative positions: 0xFFFF becomes -1, not 65535.
  const int nAnchorCol = static_cast<SHORT>(LOWORD(dwAnchor)), nAnchorRow = static_cast<SHORT>(HIWORD(dwAnchor));
  const int nCurCol = static_cast<SHORT>(LOWORD(dwCurrent)), nCurRow = static_cast<SHORT>(HIWORD(dwCurrent));
  // The anchor may lie right of or below the current cell: anchor column 5, row 2 and current
  // column 3, row 7 give columns 3 to 5 and rows 2 to 7.
  nCol1 = std::min(nAnchorCol, nCurCol);
  nCol2 = std::max(nAnchorCol, nCurCol);
  nRow1 = std::min(nAnchorRow, nCurRow);
  nRow2 = std::max(nAnchorRow, nCurRow);
}

BOOL CXTableRezept::HasActionCells() {
  int nCol1 = 0, nRow1 = 0, nCol2 = 0, nRow2 = 0;
  GetSelectionRange(nCol1, nRow1, nCol2, nRow2);
  // Negative positions are skipped: columns -1 to 2 are searched as 0 to 2, and a range from -2 to
  // -2 yields no cell. The other loops over the selection do the same.
  for (int nRow = std::max(nRow1, 0); nRow <= nRow2; ++nRow)
    for (int nCol = std::max(nCol1, 0); nCol <= nCol2; ++nCol)
      if (IsActionCell(nCol, nRow)) return TRUE;
  return FALSE;
}

// Appends row by row to what the list already holds; a variable shown in two selected cells
// appears twice. The result tells whether anything was added.
BOOL CXTableRezept::GetSelectedVariableTexts(CStringList& texts) {
  int nCol1 = 0, nRow1 = 0, nCol2 = 0, nRow2 = 0;
  GetSelectionRange(nCol1, nRow1, nCol2, nRow2);
  BOOL bAppended = FALSE;
  for (int nRow = std::max(nRow1, 0); nRow <= nRow2; ++nRow)
    for (int nCol = std::max(nCol1, 0); nCol <= nCol2; ++nCol)
      if (const CObWert* pValue = GetValueOfCell(nCol, nRow)) {
        texts.AddTail(pValue->VariableText());
        bAppended = TRUE;
      }
  return bAppended;
}

int CXTableRezept::CountLinkCells() {
  int nCol1 = 0, nRow1 = 0, nCol2 = 0, nRow2 = 0, nCount = 0;
  GetSelectionRange(nCol1, nRow1, nCol2, nRow2);
  for (int nRow = std::max(nRow1, 0); nRow <= nRow2; ++nRow)
    for (int nCol = std::max(nCol1, 0); nCol <= nCol2; ++nCol)
      if (IsLinkCell(nCol, nRow)) ++nCount;
  return nCount;
}

// Writes the action into each selected action cell and then calls OnCellChanged itself, so that
// the value cell follows as after an entry by hand. The range is read once beforehand, because
// SelectCell changes the selection inside the loop.
void CXTableRezept::SetActionOfSelection(LONG nAction) {
  int nCol1 = 0, nRow1 = 0, nCol2 = 0, nRow2 = 0;
  GetSelectionRange(nCol1, nRow1, nCol2, nRow2);
  for (int nRow = std::max(nRow1, 0); nRow <= nRow2; ++nRow)
    for (int nCol = std::max(nCol1, 0); nCol <= nCol2; ++nCol) {
      if (!IsActionCell(nCol, nRow)) continue;
      SelectCell(nCol, nRow);
      SetCellInteger(nAction);
      OnCellChanged(static_cast<short>(nCol), static_cast<short>(nRow));
    }
  SetModified(1);
}

void CXTableRezept::OnActionCommand(UINT nID) { SetActionOfSelection(ActionOfCommand(nID)); }

// ---- the context menu ----

LRESULT CXTableRezept::OnContextMenuMessage(WPARAM, LPARAM lParam) {
  // Read as signed words: screens left of or above the primary one have negative coordinates, and
  // the keyboard's 0xFFFF must compare equal to -1.
  const CPoint point(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
  // A menu asked for by the keyboard carries no point.
  ShowContextMenu(point.x == -1 && point.y == -1 ? nullptr : &point);
  return 0;
}

void CXTableRezept::BuildActionMenu(CMenu& menu) {
  for (UINT nID : kMenuActions) {
    CString text;
    // The text comes from the same ActionOfCommand that OnActionCommand uses, so an entry's text
    // and its effect stay together.
    GetWertTypText(text, ActionOfCommand(nID));
    if (CProjekt* pProjekt = GetProjekt()) text = pProjekt->Translate(text);
    menu.AppendMenu(MF_STRING, nID, text);
  }
}

void CXTableRezept::ShowContextMenu(const CPoint* pPoint) {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  // Action cells take precedence: a selection with both kinds gets the action menu. With neither,
  // no menu opens.
  if (HasActionCells()) {
    BuildActionMenu(menu);
  } else if (CountLinkCells() > 0) {
    CString text;
    text.LoadString(IDS_RGM_VARIABLE_SELECTION);
    menu.AppendMenu(MF_STRING | (IsLinkSelectionEnabled() ? MF_ENABLED : MF_GRAYED), ID_SELECT_LINK_VARIABLES, text);
  } else {
    return;
  }
  CPoint point;
  if (pPoint != nullptr) {
    point = *pPoint;
  } else {
    CRect rect;
    GetWindowRect(&rect);
    // Five pixels inside the window's corner, in screen coordinates as TrackPopupMenu expects: a
    // window at 100, 200 gives 105, 205.
    point = CPoint(rect.left + 5, rect.top + 5);
  }
  TrackContextMenu(menu, point);
}

void CXTableRezept::TrackContextMenu(CMenu& menu, CPoint point) {
  // Without TPM_RETURNCMD the choice reaches this window as a command message.
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

BOOL CXTableRezept::IsLinkSelectionEnabled() {
  CObRezept* pRecipe = m_pGroup != nullptr && !m_strRecipe.IsEmpty() ? m_pGroup->FindRecipe(m_strRecipe, TRUE, TRUE) : nullptr;
  return pRecipe != nullptr && pRecipe->MayChange(FALSE);
}

// The selected link cells, row by row and column by column, take the variables chosen in the
// selection in the dialog's order; a cell for which none was chosen keeps its link. The dialog
// appends its choice last line first.
void CXTableRezept::SelectLinkVariables() {
  if (m_pGroup == nullptr) return;
  int nCol1 = 0, nRow1 = 0, nCol2 = 0, nRow2 = 0;
  GetSelectionRange(nCol1, nRow1, nCol2, nRow2);
  // The cells are noted before the dialog opens. Their keys are unpacked below with the column in
  // the high word and the row in the low word, the reverse of the engine's packing in
  // GetSelectionRange.
  std::vector<DWORD> cells;
  for (int nRow = std::max(nRow1, 0); nRow <= nRow2; ++nRow)
    for (int nCol = std::max(nCol1, 0); nCol <= nCol2; ++nCol)
      if (IsLinkCell(nCol, nRow)) cells.push_back(CellKey(nCol, nRow));
  if (cells.empty()) return;
  CPtrList chosen;
  CVarAuswahlDlg dialog(this, m_pGroup->GetProjekt(), &chosen, static_cast<DWORD>(-1));
  if (dialog.DoModal() != IDOK) return;
  // Reading from the tail restores the dialog's order: a list C, B, A gives A to the first cell.
  // With three cells and two variables the third cell is left alone; surplus variables are
  // ignored.
  POSITION pos = chosen.GetTailPosition();
  for (size_t i = 0; i < cells.size() && pos != nullptr; ++i)
    LinkCell(static_cast<SHORT>(HIWORD(cells[i])), static_cast<SHORT>(LOWORD(cells[i])),
             static_cast<CVariableBase*>(chosen.GetPrev(pos)));
  SetModified(1);
}

// The link cell shows a copy of its recipe value linked to the variable, unless it links it
// already.
void CXTableRezept::LinkCell(int nCol, int nRow, CVariableBase* pVariable) {
  CObWert* pValue = GetValueOfCell(nCol, nRow);
  if (pValue == nullptr) return;
  CObWert linked(*pValue);
  if (GetValueFromCell(CObWert::kLinkToVariable, linked, nCol, nRow) && linked.GetSourceVariable() == pVariable) return;
  // A fresh copy of the recipe value, since the first one may have taken over what the cell shows.
  CObWert relinked(*pValue);
  relinked.SetLink(CObWert::kSource, CProjektVariable(m_pGroup->GetProjekt(), pVariable));
  BOOL bLocked = FALSE;
  SetCellFromValue(FALSE, CObWert::kLinkToVariable, &relinked, nCol, nRow, FALSE, bLocked);
}
