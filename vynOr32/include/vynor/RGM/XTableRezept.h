// CXTableRezept: the spreadsheet table of the recipe-group screen. It shows the current recipe
// of the screen's group, one row per variable the table shows and one column per column of the
// screen's parameters (CRezeptFilter's ColOrder), lets the operator change the cells that mean
// something, checks every entry at once and writes the cells back into the recipe when the
// screen saves. It keeps a connection "RGM_VIS" to the group's visibility variables and one
// observer per interlocking the group's variables use, and redraws itself when they change.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/afx_menu.h"
#include "platform/framework.h"
#include "vynor/MainFrame/RecipeTableWnd.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Verrieg/VerriegClient.h"
#include "vynor/XtWinLib/chxapi.h"

class CFktBild;
class CObKanal;
class CObRezept;
class CObRezepturen;
class CObWert;
class CProjektVariable;
class CRezeptFilter;
class CVariableBase;
class CVariableRT;
class CVerbindung;
class CXTableRezept;
struct FKT_QUEUE_ENTRY;

// The window message that refills the table in the current language (the screen forwards the
// language switch).
inline constexpr UINT WM_RGM_TABLE_LANGUAGE = 1262;
// Posted to the main window when a table goes, so that the open screens learn of it.
inline constexpr UINT WM_RGM_TABLE_GONE = 1304;

// Watches one interlocking for the table: the variables that use it carry its state as their
// interlocked flag, and a change of state redraws the table.
class CRezeptInterlockObserver : public CVerriegClient {
 public:
  CRezeptInterlockObserver(CXTableRezept* pTable, CVerrieg* pVerrieg);
  ~CRezeptInterlockObserver() override = default;

  // The variable follows this interlocking's state from now on.
  void Add(CObKanal* pKanal);
  void OnState(DWORD dwState, DWORD* pdwState) override;
  INT_PTR GetVariableCount() const { return static_cast<INT_PTR>(m_variables.size()); }
  // The table that a change of state redraws; none while the table builds its watches.
  void SetTable(CXTableRezept* pTable) { m_pTable = pTable; }

 private:
  void MarkVariables(DWORD dwState) const;

  std::vector<CObKanal*> m_variables;
  CXTableRezept* m_pTable;
};

// The recipe table as the keyboard screen of a value cell sees it: the screen writes its entry
// into the cell and tells the table, which checks it as an operator's entry.
class CRezeptKeyboardCells : public CRecipeTableWnd {
 public:
  explicit CRezeptKeyboardCells(CXTableRezept& table) : m_table(table) {}
  BOOL HasRecipe() const override;
  CVariableRT* GetRecipeCellVariable(SHORT nRow, SHORT nColumn) const override;
  BOOL CheckRecipeCellValue(SHORT nRow, SHORT nColumn, double dValue) override;
  void SetRecipeCellValue(SHORT nRow, SHORT nColumn, double dValue) override;
  void SetRecipeCellText(SHORT nRow, SHORT nColumn, const CString& text) override;
  void NotifyRecipeCellChanged(SHORT nRow, SHORT nColumn) override;
  // The table shows its recipe anew.
  void RefreshRecipeWindow() override;

 private:
  CXTableRezept& m_table;
};

class CXTableRezept : public CXTable {
  DECLARE_DYNCREATE(CXTableRezept)

 public:
  // The field codes of the columns.
  enum : int {
    kFieldName = 9, kFieldIdentifier = 10, kFieldMin = 11, kFieldMax = 12, kFieldAction = 15, kFieldValue = 16,
    kFieldUnit = 17, kFieldActual = 18, kFieldFilter = 19, kFieldText = 21, kFieldResLabel = 22,
    kFirstField = 9, kLastField = 22,
  };
  // The cell list of the action cells.
  static constexpr const char16_t* kActionList = u"WertTypen";
  // The context menu's commands: the actions (20640: none, 20630 + n - 1: action n, 20638 user
  // status, 20639 link) and the variable selection of link cells.
  enum : UINT { ID_ACTION_FIRST = 20630, ID_ACTION_LAST = 20640, ID_SELECT_LINK_VARIABLES = 20701 };

  CXTableRezept();
  explicit CXTableRezept(CProjekt* pProjekt);
  // Tells the main window that the table goes, removes the visibility connection and the
  // observers.
  ~CXTableRezept() override;

  // ---- what the screen sets before a reload ----
  // A new group (or none) empties the cell maps: their values belong to the old group's recipes.
  void SetGroup(CObRezepturen* pGroup);
  CObRezepturen* GetGroup() const { return m_pGroup; }
  void SetRecipeName(const CString& name) { m_strRecipe = name; }
  const CString& GetRecipeName() const { return m_strRecipe; }
  void SetTemplateFile(const CString& name) { m_strTemplateFile = name; }
  void SetReportFlag(WORD w) { m_wReport = w; }
  void SetFilterText(const CString& text) { m_strFilterText = text; }
  const CString& GetFilterText() const { return m_strFilterText; }
  // The next fill shows the actual values (field 18); every fill clears it.
  void SetActualValueFlag(BOOL b) { m_byActualValues = b ? 1 : 0; }
  BOOL GetActualValueFlag() const { return m_byActualValues; }
  // Held by the screen while it refills the table, and by the redraws of the watches.
  CCriticalSection& GetLock() { return m_lock; }
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  // Whether a font set on the table's window (its element's font) is taken; without, the table
  // keeps the font it was made with.
  void SetTakesWindowFont(BOOL b) { m_bTakesWindowFont = b ? 1 : 0; }

  // ---- layout, reload and save ----
  // The project as user data, a progress window, the watches, then FillTable; without a group
  // only a redraw.
  virtual void ReloadTable();
  // Lays the table out after the screen's parameters and fills it; FALSE without a group.
  BOOL FillTable();
  // Writes a changed table back into the recipe and saves it; TRUE when nothing had to be
  // written or the write succeeded.
  BOOL SaveTable();
  // The cell list "WertTypen" anew, with the action texts translated.
  void BuildCellLists();
  // The column parameters: the parent screen's CRezeptFilter; without one, the defaults of a
  // filter of the table's project.
  const CRezeptFilter& GetColumnFilter();

  // ---- data transfer ----
  void SetStandardAnchors();
  void FillCells();
  BOOL WriteBackCells();
  void FillFieldCell(int nCode, CObWert* pValue, int nIndex, CObRezept* pRecipe, CObKanal* pKanal);
  BOOL SetCellFromValue(BOOL bRegister, LONG nAction, CObWert* pValue, int nCol, int nRow, BOOL bCheck, BOOL& bLocked);
  BOOL GetValueFromCell(LONG nAction, CObWert& value, int nCol, int nRow);
  void SetCellNumberFormat(const CVariableBase* pVariable);
  BOOL GetCellNumber(double& dNumber);
  // The anchor of a field: its first cell and its direction; FALSE when it is not defined.
  BOOL GetAnchor(int nCode, int& nCol, int& nRow, int& nDirection);
  void SetAnchor(int nCode, int nCol, int nRow, int nDirection);

  // ---- cell maps (cell key: column in the high, row in the low 16 bits) ----
  static DWORD CellKey(int nCol, int nRow) {
    return (static_cast<DWORD>(static_cast<WORD>(nCol)) << 16) | static_cast<WORD>(nRow);
  }
  void AddValueCell(int nCol, int nRow, CObWert* pValue);
  CObWert* GetValueOfCell(int nCol, int nRow) const;
  BOOL FindValueCell(const CObWert* pValue, int& nCol, int& nRow) const;
  void AddActionCell(int nCol, int nRow);
  BOOL IsActionCell(int nCol, int nRow) const;
  void AddActionValue(int nCol, int nRow, CObWert* pValue);
  CObWert* GetActionValue(int nCol, int nRow) const;
  // The action code in the action cell of the value; FALSE when it has none or no number.
  BOOL GetActionCode(const CObWert* pValue, LONG& nAction);
  void AddNameCell(int nCol, int nRow) { AddCell(m_nameCells, nCol, nRow); }
  BOOL IsNameCell(int nCol, int nRow) const { return m_nameCells.count(CellKey(nCol, nRow)) != 0; }
  void AddScreenCell(int nCol, int nRow) { AddCell(m_screenCells, nCol, nRow); }
  BOOL IsScreenCell(int nCol, int nRow) const { return m_screenCells.count(CellKey(nCol, nRow)) != 0; }
  BOOL IsLinkCell(int nCol, int nRow);

  // ---- editing ----
  BOOL OnCellChanged(short col, short row) override;
  BOOL OnCellDblClick(short, short) override { return TRUE; }
  BOOL OnDeleteRowOrColumn() override { return FALSE; }
  BOOL OnMoveCurrentCell(short col, short row) override;
  BOOL OnFillDown() override { return !HasActionCells(); }
  BOOL OnFillRight() override { return !HasActionCells(); }
  BOOL OnInsertRowOrColumn() override { return FALSE; }
  BOOL OnPasteCommand(int) override { return !HasActionCells(); }
  BOOL OnCut() override { return FALSE; }
  BOOL OnCopy() override { return !HasActionCells(); }
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // A single value cell selected opens its variable's keyboard screen.
  void OnSelectionChanged() override;
  // The keyboard screen of the value's variable next to its cell: none when the variable has
  // none, the project lacks it, or the variable is interlocked. TRUE when it was opened.
  BOOL OpenKeyboardScreen(CObWert& value, int nCol, int nRow);
  // What the keyboard screens of the cells write into.
  CRezeptKeyboardCells& GetKeyboardCells() { return m_keyboardCells; }

  // The selection's corners, the first with the smaller column and row.
  void GetSelectionRange(int& nCol1, int& nRow1, int& nCol2, int& nRow2);
  BOOL HasActionCells();
  int CountLinkCells();
  // Every action cell of the selection takes the action and is checked; the table is changed.
  void SetActionOfSelection(LONG nAction);
  // The menu of the selection at the point (screen coordinates), or at the table's top-left
  // corner moved by (5, 5) without one.
  void ShowContextMenu(const CPoint* pPoint);
  // Command 20701: the selected link cells take variables from the variable selection.
  void SelectLinkVariables();
  // Whether the current recipe may be changed by the user (command 20701).
  BOOL IsLinkSelectionEnabled();
  // The action code of a context-menu command: 20640 none, 20630 to 20637 the actions 1 to 8,
  // 20638 user status (10), 20639 link (9).
  static LONG ActionOfCommand(UINT nID);
  // The cell to which the selection returns after a refused entry; row -1 for none.
  int GetReturnRow() const { return m_nReturnRow; }
  int GetReturnCol() const { return m_nReturnCol; }

  // ---- visibility and interlocking watches ----
  void ConnectVisibility();
  void ClearObservers();
  void AddVisibilityVariable(const CProjektVariable& link);
  void AddInterlockedVariable(CObKanal* pKanal);
  void SetVisibilityState(const CString& name, int nState) { m_states[name] = nState; }
  // -1 (not known) for a name the table does not watch.
  int GetVisibilityState(const CString& name) const;
  BOOL IsVisibilityPending(const CString& name) const { return m_pending.count(name) != 0; }
  INT_PTR GetObserverCount() const { return static_cast<INT_PTR>(m_observers.size()); }
  CRezeptInterlockObserver* GetObserver(DWORD dwId) const;
  const CString& GetConnectedGroupName() const { return m_strConnectedGroup; }
  // Whether the table shows the variable's row: its filter matches the table's filter text
  // and its visibility variable, when it has one, is in state 1.
  BOOL IsRowVisible(const CObKanal& kanal) const;
  // A value of a watched visibility variable arrived; 1.
  int OnVisibilityValue(CVariableRT* pVariable);
  // Hidden, reloaded with the lock held, the lock attribute of all cells kept, shown again;
  // nothing while a reload waits for first values, as that reload fills the table afterwards.
  void RedrawWatched();
  // The number of watch redraws so far.
  int GetWatchRedrawCount() const { return m_nWatchRedraws; }
  // The wait for the first visibility values (milliseconds): 3000, or 100 per watched variable.
  static DWORD VisibilityWaitFor(INT_PTR nWatched);

 protected:
  // The table's menu at the point: the test's seam; tracks the pop-up owned by the table.
  virtual void TrackContextMenu(CMenu& menu, CPoint point);
  // A beep after a refused entry.
  virtual void Beep();
  // The keyboard screen's function runs with the table as its parent window (the test's seam).
  virtual BOOL RunKeyboardScreen(CFktBild& function, FKT_QUEUE_ENTRY& entry);
  LRESULT OnLanguageSwitch(WPARAM, LPARAM);
  LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
  LRESULT OnContextMenuMessage(WPARAM, LPARAM lParam);
  void OnRButtonDown(UINT, POINT) {}
  void OnActionCommand(UINT nID);
  DECLARE_MESSAGE_MAP()

 private:
  using CellSet = std::set<DWORD>;
  using ValueMap = std::map<DWORD, CObWert*>;
  // The cell of each value in a ValueMap.
  using CellIndex = std::map<const CObWert*, DWORD>;
  static void AddCell(CellSet& cells, int nCol, int nRow);
  static void AddIndexedCell(ValueMap& cells, CellIndex& index, int nCol, int nRow, CObWert* pValue);
  static BOOL FindIndexedCell(const ValueMap& cells, const CellIndex& index, const CObWert* pValue, int& nCol, int& nRow);
  void ClearCellMaps();
  // Attribute n of the current cells.
  void SetCellAttribute(int nAttribute, int nValue);
  void SetCellText(const CString& text);
  void SetCellNumber(double dNumber);
  void SetCellInteger(LONG nValue);
  CString GetCellString(int nMax);
  // The group's variable of the value's variable text; none without one.
  CObKanal* KanalOf(const CObWert& value) const;
  // The current recipe with its values; none without a recipe name or when the group lacks it.
  CObRezept* CurrentRecipe(BOOL bLocal = FALSE);
  // Calls fn(value, row index, kanal) for each row the table shows, as FillCells lays them: a
  // variable shown with a value in the recipe; stops when fn returns false.
  template <class FN>
  void ForEachRow(CObRezept* pRecipe, FN fn);
  // The row of the variable among the rows the table shows; -1 when it has none.
  int RowOfKanal(const CObKanal* pKanal);
  BOOL IsLimitAccepted(const CObWert& value, double dNumber) const;
  BOOL ReadLinkCell(CObWert& value);
  BOOL ReadEntryCell(LONG nAction, CObWert& value);
  BOOL ReadRowCells(CObWert& entry, int nIndex);
  // A field's first cell.
  struct FieldAnchor {
    int nCode, nCol, nRow;
  };
  // The anchors of the fields the table shows.
  std::vector<FieldAnchor> FieldAnchors();
  // The field's cell of row nIndex; bMayChange: the user may change the recipe.
  void FillField(const FieldAnchor& anchor, CObWert* pValue, int nIndex, CObRezept* pRecipe, CObKanal* pKanal,
                 BOOL bMayChange);
  // SetCellFromValue with the value's group variable and the recipe's rights known.
  BOOL ShowValue(BOOL bRegister, LONG nAction, CObWert* pValue, CObKanal* pKanal, BOOL bMayChange, int nCol, int nRow,
                 BOOL bCheck, BOOL& bLocked);
  // Field 18: the actual value and its mark while the actual-value flag is set; else empty.
  void FillActualCell(const CObWert* pValue);
  void RestoreCell(CObWert& stored, LONG nAction, int nCol, int nRow);
  void PublishVariable(CObWert* pValue);
  void MoveActiveCellAway(int nOldCol, int nOldRow, int nRows);
  void BuildActionMenu(CMenu& menu);
  void LinkCell(int nCol, int nRow, CVariableBase* pVariable);
  CVerbindung* Connection();
  void DropConnection();
  void WaitForFirstValues();

  CProjektPtr m_projekt;
  CObRezepturen* m_pGroup = nullptr;
  CString m_strRecipe;
  CString m_strTemplateFile;
  WORD m_wReport = 0;
  ValueMap m_valueCells;
  CellIndex m_valueCellOf;
  CellSet m_actionCells;
  ValueMap m_actionValues;
  CellIndex m_actionCellOf;
  CellSet m_nameCells;
  CellSet m_screenCells;
  int m_nReturnRow = -1;
  int m_nReturnCol = -1;
  WORD m_wCellLists = 0;
  BYTE m_byActualValues = 0;
  WORD m_wConnected = 0;
  CString m_strConnectedGroup;
  std::map<CString, int> m_states;
  std::map<CString, int> m_pending;
  CCriticalSection m_lock;
  std::map<DWORD, std::unique_ptr<CRezeptInterlockObserver>> m_observers;
  CString m_strFilterText;
  CVerbindung* m_pConnection = nullptr;
  // "RGM_VIS", or a name of its own while another table holds that one.
  CString m_strConnectionName;
  std::unique_ptr<CRezeptFilter> m_pDefaultFilter;
  int m_nWatchRedraws = 0;
  CRezeptKeyboardCells m_keyboardCells{*this};
  // Counts the screen's SetGroup calls: a wait that pumps messages sees the group change.
  DWORD m_dwGroupGeneration = 0;
  // The generation whose variables the watches hold.
  DWORD m_dwConnectedGeneration = 0;
  // Set while a reload waits for the first visibility values.
  BOOL m_bWaitingForFirstValues = FALSE;
  BYTE m_bTakesWindowFont = 0;
};
