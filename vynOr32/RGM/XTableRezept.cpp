// The recipe table's life, layout, reload and save, its cell list of actions and its cell maps.
#include "vynor/RGM/XTableRezept.h"

#include "qvtools/QV_Progress.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/RGM/RGM_Texts.h"
#include "vynor/RGM/RezeptFilter.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/XtWinLib/hxcmd.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxval.h"
#include "vynor/XtWinLib/hxwin.h"

// Creation by MFC's runtime class needs a constructor without arguments, which is why one exists
// below that passes on a null project.
IMPLEMENT_DYNCREATE(CXTableRezept, CXTable)

BEGIN_MESSAGE_MAP(CXTableRezept, CXTable)
ON_WM_RBUTTONDOWN()
ON_MESSAGE(WM_CONTEXTMENU, OnContextMenuMessage)
ON_MESSAGE(WM_RGM_TABLE_LANGUAGE, OnLanguageSwitch)
ON_MESSAGE(WM_SETFONT, OnSetFont)
ON_COMMAND_RANGE(CXTableRezept::ID_ACTION_FIRST, CXTableRezept::ID_ACTION_LAST, OnActionCommand)
ON_COMMAND(CXTableRezept::ID_SELECT_LINK_VARIABLES, SelectLinkVariables)
END_MESSAGE_MAP()

namespace {

// The list "WertTypen" in its order: each entry's action code. "User status" (10) comes before
// "Link to variable" (9).
constexpr LONG kListActions[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9};

// The table option bits the recipe table sets and clears.
constexpr DWORD kOptionsOn = kHXTNoToolBar | kHXTHScroll | kHXTVScroll | kHXTDialogKeys;
constexpr DWORD kOptionsOff = 0x00020000;

}  // namespace

CXTableRezept::CXTableRezept() : CXTableRezept(nullptr) {}

CXTableRezept::CXTableRezept(CProjekt* pProjekt) : m_projekt(pProjekt) {}

CXTableRezept::~CXTableRezept() {
  // Posted and not sent, so the destructor does not wait for the main window to handle it.
  if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_RGM_TABLE_GONE, 0, 0);
  DropConnection();
  ClearObservers();
}

void CXTableRezept::SetGroup(CObRezepturen* pGroup) {
  // The observers and the cell maps point into the group's variables and recipes.
  ClearObservers();
  ClearCellMaps();
  m_pGroup = pGroup;
  // ReloadTable compares this counter before and after its wait to notice that another group was
  // set meanwhile. Any new way of changing m_pGroup has to raise it too.
  ++m_dwGroupGeneration;
}

// Turns a menu command into an action code. Ids count up from ID_ACTION_FIRST, which gives 1, so
// ID_ACTION_FIRST + 3 gives 4. The three exceptions must be tested first, since the arithmetic
// would give them other codes.
LONG CXTableRezept::ActionOfCommand(UINT nID) {
  if (nID == ID_ACTION_LAST) return CObWert::kNoAction;
  if (nID == IDS_RGM_ACTION_USER_STATUS) return CObWert::kUserStatus;
  if (nID == IDS_RGM_ACTION_LINK) return CObWert::kLinkToVariable;
  return static_cast<LONG>(nID - ID_ACTION_FIRST) + 1;
}

// ---- layout, reload and save ----

const CRezeptFilter& CXTableRezept::GetColumnFilter() {
  // The parent view's filter is used when it is a recipe filter. Otherwise a default one is built
  // on first use and kept in the member, so the returned reference outlives the call.
  auto* pView = dynamic_cast<CBildView*>(GetParent());
  if (auto* pFilter = pView != nullptr ? dynamic_cast<CRezeptFilter*>(pView->GetFilter()) : nullptr) return *pFilter;
  if (!m_pDefaultFilter) m_pDefaultFilter = std::make_unique<CRezeptFilter>(GetProjekt());
  return *m_pDefaultFilter;
}

void CXTableRezept::ReloadTable() {
  SetUserData(GetProjekt());
  CProgress progress(true);
  // The wait for first values pumps messages: when the screen sets another group meanwhile, the
  // watches follow it before anything is filled, and nothing is read from the group it left.
  DWORD dwGeneration = 0;
  // If the counter was 4 before ConnectVisibility and a new group raised it to 5 during the wait,
  // the loop runs again for the new group.
  do {
    dwGeneration = m_dwGroupGeneration;
    ConnectVisibility();
  } while (dwGeneration != m_dwGroupGeneration);
  // FillTable redraws on success; it fails only without a group, and then the redraw is done here.
  if (!FillTable()) Redraw();
}

BOOL CXTableRezept::FillTable() {
  const CRezeptFilter& filter = GetColumnFilter();
  if (m_pGroup == nullptr) return FALSE;
  m_nReturnRow = m_nReturnCol = -1;
  // The anchors must be in place before FillCells, which asks them which column shows which field.
  SetStandardAnchors();
  XTSetTableFlag(m_hWnd, kOptionsOn, TRUE);
  XTSetTableFlag(m_hWnd, kOptionsOff, FALSE);
  ShowCol(-1, filter.m_byShowRowNr != 0);
  const int nColumns = filter.GetOrderCount();
  SetCols(nColumns);
  // Rows are first made for all variables of the group, so that every cell to be filled exists.
  // FillCells cuts them back afterwards: with 20 variables of which 15 are visible, 20 rows become
  // 15.
  SetRows(m_strRecipe.IsEmpty() ? 0 : static_cast<int>(m_pGroup->GetVariableCount()));
  for (int i = 0; i < nColumns; ++i) {
    int nKind = 0;
    // i is the position on the screen and nColumn the filter's own column number. If position 0
    // shows column 3, its title and width come from index 3.
    const int nColumn = filter.GetOrderColumn(i, nKind);
    CString title = filter.m_strColText[nColumn];
    if (CProjekt* pProjekt = GetProjekt()) title = pProjekt->Translate(title);
    SetColTitle(i, title);
    SetColWidth(i, filter.m_nColWidth[nColumn]);
  }
  // The action list must exist before the cells are filled, because the action cells refer to it.
  BuildCellLists();
  FillCells();
  Redraw();
  return TRUE;
}

void CXTableRezept::BuildCellLists() {
  // m_wCellLists records that the list was built before, so the first fill has nothing to delete.
  // Rebuilding it on each fill brings the texts into the current language.
  if (m_wCellLists != 0) DeleteDropList(kActionList);
  m_wCellLists = 1;
  CreateDropList(kActionList, TRUE, 0);
  SelectDropList(kActionList);
  for (int i = 0; i < static_cast<int>(std::size(kListActions)); ++i) {
    CString text;
    GetWertTypText(text, kListActions[i]);
    if (CProjekt* pProjekt = GetProjekt()) text = pProjekt->Translate(text);
    // Each item carries its action code as data, apart from its position: position 9 carries code
    // 10 and position 10 carries code 9.
    AddListItem(text, static_cast<DWORD>(kListActions[i]), i);
  }
}

// Returns TRUE when there is no group or nothing was changed. The changed flag is cleared only
// after a successful write-back, so a refused save can be tried again.
BOOL CXTableRezept::SaveTable() {
  if (m_pGroup == nullptr) return TRUE;
  CStringList names;
  if (!m_pGroup->GetVariableNames(names, FALSE)) return FALSE;
  if (GetModified() == 0) return TRUE;
  if (!WriteBackCells()) return FALSE;
  SetModified(0);
  return TRUE;
}

// The screen's window element sets its font on every window it shows (also after a language
// switch); the table keeps its own unless the screen gave it the element's.
LRESULT CXTableRezept::OnSetFont(WPARAM wParam, LPARAM lParam) {
  return m_bTakesWindowFont != 0 ? DefWindowProc(WM_SETFONT, wParam, lParam) : 0;
}

LRESULT CXTableRezept::OnLanguageSwitch(WPARAM, LPARAM) {
  // Filling again is enough, because it translates the titles, the action list and the units anew.
  FillTable();
  return 0;
}

// ---- engine helpers ----

BOOL CXTableRezept::GetAnchor(int nCode, int& nCol, int& nRow, int& nDirection) {
  DWORD dwCell = 0, dwDirection = 0;
  if (GetColFunction(static_cast<WORD>(nCode), &dwCell, &dwDirection) != 1) return FALSE;
  // The cast to SHORT restores negative positions: the word 0xFFFF becomes -1 and not 65535.
  nCol = static_cast<SHORT>(LOWORD(dwCell));
  nRow = static_cast<SHORT>(HIWORD(dwCell));
  nDirection = static_cast<int>(dwDirection);
  return TRUE;
}

// Packs the column into the low word and the row into the high word, as GetAnchor unpacks them.
// The keys of the cell maps have them the other way round.
void CXTableRezept::SetAnchor(int nCode, int nCol, int nRow, int nDirection) {
  SetColFunction(static_cast<WORD>(nCode), MAKELONG(static_cast<WORD>(nCol), static_cast<WORD>(nRow)),
                 static_cast<DWORD>(nDirection));
}

// The cell control (attribute 5) is a control reference of its kind; the others are words.
void CXTableRezept::SetCellAttribute(int nAttribute, int nValue) {
  if (nAttribute == kHXPropControl)
    SetCellKind(nValue);
  else
    XTSetRangeValue(m_hWnd, nAttribute, nValue);
}

void CXTableRezept::SetCellText(const CString& text) { SetValue(HXV_TEXT, static_cast<LPCWSTR>(text)); }

void CXTableRezept::SetCellNumber(double dNumber) { SetValue(HXV_NUMBER, &dNumber); }

void CXTableRezept::SetCellInteger(LONG nValue) {
  // Integers are handed over as INT, the type in which GetCellNumber reads them back.
  const INT n = nValue;
  SetValue(HXV_INTEGER, &n);
}

CString CXTableRezept::GetCellString(int nMax) {
  // One character more than nMax leaves room for the terminating zero: a limit of 250 gives a
  // buffer of 251. A failed read returns an empty string, which the caller cannot tell from an
  // empty cell.
  std::vector<TCHAR> buffer(static_cast<size_t>(nMax) + 1, u'\0');
  if (GetValue(HXV_TEXT, buffer.data(), nMax + 1) < 0) return CString();
  return CString(buffer.data());
}

BOOL CXTableRezept::GetCellNumber(double& dNumber) {
  // Integer cells are accepted as well as number cells, because the action codes are stored as
  // integers. For any other type the result is FALSE and dNumber stays as it was.
  const int nType = GetValueType();
  if (nType == HXV_NUMBER) return GetValue(HXV_NUMBER, &dNumber, sizeof dNumber) >= 0;
  if (nType != HXV_INTEGER) return FALSE;
  INT n = 0;
  if (GetValue(HXV_INTEGER, &n, sizeof n) < 0) return FALSE;
  dNumber = n;
  return TRUE;
}

// ---- cell maps ----

void CXTableRezept::AddCell(CellSet& cells, int nCol, int nRow) {
  if (nCol >= 0 && nRow >= 0) cells.insert(CellKey(nCol, nRow));
}

// The value maps and their reverse indexes have to be emptied together. They hold plain pointers
// to the group's values, so SetGroup clears them before it switches and FillCells before it
// registers the cells anew.
void CXTableRezept::ClearCellMaps() {
  m_valueCells.clear();
  m_valueCellOf.clear();
  m_actionCells.clear();
  m_actionValues.clear();
  m_actionCellOf.clear();
  m_nameCells.clear();
  m_screenCells.clear();
}

void CXTableRezept::AddValueCell(int nCol, int nRow, CObWert* pValue) {
  AddIndexedCell(m_valueCells, m_valueCellOf, nCol, nRow, pValue);
}

// Keeps both directions: from cell to value and from value to cell. A value registered twice keeps
// both cells in the first map, but the index points to the latest one. Negative positions are
// ignored.
void CXTableRezept::AddIndexedCell(ValueMap& cells, CellIndex& index, int nCol, int nRow, CObWert* pValue) {
  if (nCol < 0 || nRow < 0) return;
  cells[CellKey(nCol, nRow)] = pValue;
  index[pValue] = CellKey(nCol, nRow);
}

// The cell last given to the value, while it still holds the value.
BOOL CXTableRezept::FindIndexedCell(const ValueMap& cells, const CellIndex& index, const CObWert* pValue, int& nCol,
                                    int& nRow) {
  const auto found = index.find(pValue);
  if (found == index.end()) return FALSE;
  const auto cell = cells.find(found->second);
  // The index is not corrected when a cell is given to another value. If A was registered at
  // column 1, row 4 and B later took that cell, A's entry still leads there, but the cell holds B
  // and the search for A fails.
  if (cell == cells.end() || cell->second != pValue) return FALSE;
  // In these keys the column is the high word and the row the low word, unlike in the engine's
  // anchors.
  nCol = static_cast<SHORT>(HIWORD(found->second));
  nRow = static_cast<SHORT>(LOWORD(found->second));
  return TRUE;
}

CObWert* CXTableRezept::GetValueOfCell(int nCol, int nRow) const {
  const auto found = m_valueCells.find(CellKey(nCol, nRow));
  return found != m_valueCells.end() ? found->second : nullptr;
}

BOOL CXTableRezept::FindValueCell(const CObWert* pValue, int& nCol, int& nRow) const {
  return FindIndexedCell(m_valueCells, m_valueCellOf, pValue, nCol, nRow);
}

void CXTableRezept::AddActionCell(int nCol, int nRow) { AddCell(m_actionCells, nCol, nRow); }

BOOL CXTableRezept::IsActionCell(int nCol, int nRow) const { return m_actionCells.count(CellKey(nCol, nRow)) != 0; }

void CXTableRezept::AddActionValue(int nCol, int nRow, CObWert* pValue) {
  AddIndexedCell(m_actionValues, m_actionCellOf, nCol, nRow, pValue);
}

CObWert* CXTableRezept::GetActionValue(int nCol, int nRow) const {
  const auto found = m_actionValues.find(CellKey(nCol, nRow));
  return found != m_actionValues.end() ? found->second : nullptr;
}

// Reads the code from the action cell, so it gives the choice now shown, which may not be saved
// yet, and not the value's stored type. It moves the selected cell, so a caller must select its
// own cell again afterwards.
BOOL CXTableRezept::GetActionCode(const CObWert* pValue, LONG& nAction) {
  int nCol = 0, nRow = 0;
  if (!FindIndexedCell(m_actionValues, m_actionCellOf, pValue, nCol, nRow)) return FALSE;
  SelectCell(nCol, nRow);
  double dNumber = 0;
  if (!GetCellNumber(dNumber)) return FALSE;
  nAction = static_cast<LONG>(dNumber);
  return TRUE;
}

// Takes the position of a value cell, finds its value and through that the value's action cell.
// Like GetActionCode, it may leave another cell selected.
BOOL CXTableRezept::IsLinkCell(int nCol, int nRow) {
  LONG nAction = -1;
  const CObWert* pValue = GetValueOfCell(nCol, nRow);
  return pValue != nullptr && GetActionCode(pValue, nAction) && nAction == CObWert::kLinkToVariable;
}
