// CZustandView: the state-list screen ("Status protocol", screen type 18). The project's screen
// provides a list element and buttons with fixed ids; the window collects the project's
// variables that pass its state parameters (CZustPara), subscribes to their values, fills the
// list with one row per variable (by the criteria, or by the reference file of exceptional
// states), sorts it by a column, and lets the operator reconfigure, refresh, navigate and change
// status bits of the selected rows. Long loops let messages through; the window's destruction
// waits for them to end.
#pragma once

#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/afx_listctrl.h"
#include "platform/framework.h"
#include "qvtools/W.h"
#include "vynor/Energy/ZustPara.h"
#include "vynor/MainFrame/ButtonQV.h"
#include "vynor/Screens/BildView.h"

class CFktBase;
class CFktBild;
class CVariableRT;
class CVerbindung;
struct TemplateRecord;

// Element ids of the state-list screen.
enum : UINT {
  ZUST_ID_LIST = 10151,
  ZUST_ID_CONFIGURE = 10152,
  ZUST_ID_NO_ACTION_1 = 10153,
  ZUST_ID_NO_ACTION_2 = 10154,
  ZUST_ID_REFRESH = 10155,
  ZUST_ID_CLOSE = 10156,
  ZUST_ID_COUNT = 10157,
  ZUST_ID_ROW_UP = 10015,
  ZUST_ID_ROW_DOWN = 10016,
  ZUST_ID_PAGE_UP = 10017,
  ZUST_ID_PAGE_DOWN = 10018,
  ZUST_ID_COLUMN_RIGHT = 10020,
  ZUST_ID_COLUMN_LEFT = 10021,
  ZUST_ID_PAGE_RIGHT = 10022,
  ZUST_ID_PAGE_LEFT = 10023,
};

// The shared sort direction of all state lists.
inline constexpr WORD ZUST_SORT_ASCENDING = 3;
inline constexpr WORD ZUST_SORT_DESCENDING = 4;

// The data of one row: the variable, the status the row shows, its text in the sort column.
struct CZustItem {
  DWORD dwVariableId = 0;
  ULONGLONG ullStatus = 0;
  CString strSortText;
};

class CZustandView : public CBildView {
 public:
  explicit CZustandView(CProjekt* pProjekt);
  ~CZustandView() override;

  // The screen as every screen window makes it, then the list element 10151 with full-row
  // selection, header drag and drop and the sort header. FALSE when the screen cannot be loaded.
  BOOL Create(CWnd* pFrame, const TemplateRecord& header, CFktBase* pFunction);
  // The part of the creation after the screen's document and elements exist (tests make those
  // by hand).
  void AttachList();

  CObject* GetFilter() override { return m_pPara.get(); }
  LPCWSTR GetFilterKey() override { return u"zustand"; }
  // The function gets a CZustPara with the screen's parameters.
  BOOL GetBildFkt(CFktBase* pFunction) override;

  // The configuration sheet on a copy of the parameters; on OK, or at the first fill, the
  // variables are collected and subscribed again and the list is rebuilt.
  void Configure(BOOL bFirstFill);
  // The rows of the subscribed variables that pass the criteria (or those the reference file
  // names), sorted, and their count in element 10157.
  void Refresh();
  // One row for the variable with its subscribed value, inserted before the first row.
  void AddRow(CVariableRT& variable, const W& value);
  // The rows of the reference file at the path: each line whose rule finds its variable
  // exceptional.
  void ReadReferenceFile(const CString& strPath);
  // Sorts by the column: another column ascending, the sort column again the other way.
  void OnColumnClick(int nColumn);
  // The status dialog for the selected rows; their status cells are rewritten after OK.
  void OnRightClick();
  void OnListKeyDown(WORD wKey);

  // The list's sort callback: the sort texts without case, in the shared direction.
  static int CALLBACK CompareRows(LPARAM lFirst, LPARAM lSecond, LPARAM lData);
  static WORD GetSortDirection() { return s_wSortDirection; }

  CListCtrl* GetList() const { return m_pList.get(); }
  CZustPara* GetPara() const { return m_pPara.get(); }
  CVerbindung* GetConnection() const { return m_pConnection.get(); }
  int GetColumnCount() const { return m_nColumnCount; }
  int GetColumnIndex(int nKind) const { return m_columnIndex[static_cast<std::size_t>(nKind)]; }
  int GetSortColumn() const { return m_nSortColumn; }
  void SetSortColumn(int nColumn) { m_nSortColumn = nColumn; }
  std::size_t GetValueCount() const { return m_values.size(); }
  int GetValuesReceived() const { return m_nValuesReceived; }
  // The subscribed value of the variable; null when it has none.
  const W* FindValue(const CVariableRT* pVariable) const;
  CZustItem* FindRow(DWORD dwVariableId) const;
  // The status-bit text of the column: the short texts of the set bits, each with a space;
  // translated or as stored.
  CString StatusBitsText(ULONGLONG ullStatus, BOOL bTranslate) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  // The configuration sheet; TRUE on OK. Tests answer it.
  virtual BOOL RunConfiguration(CFktBild& function);
  // The status dialog for the selected rows; TRUE on OK. Tests answer it.
  virtual BOOL RunStatusDialog();

 private:
  LRESULT OnSetFilter(WPARAM wParam, LPARAM lParam);
  // The first fill; later fill requests refresh.
  LRESULT OnFillRequest();
  // Every variable of the project offered to AddVariable, messages let through every 20; FALSE
  // when the pass was ended (the program ends or the window goes).
  BOOL CollectVariables();
  // TRUE when the variable passes the criteria tested before subscribing; it is then added to
  // the connection with an empty value.
  BOOL AddVariable(CVariableRT& variable);
  void CreateConnection();
  // Advises the collected variables and waits for their first values; FALSE when that failed.
  BOOL AdviseAndWait();
  static void OnValueCallback(DWORD_PTR dwContext, CVariableRT* pVariable);
  void OnValue(CVariableRT* pVariable);
  // Whether the window goes (its destruction waits for the running pass).
  BOOL IsGoing() const { return IsDestroyPending(); }

  void RemoveRows();
  void ClearValues();
  void RebuildColumns();
  // The criteria of the refresh, in their order.
  BOOL PassesAll(CVariableRT& variable, const W& value) const;
  BOOL TextMatches(const CString& strPattern, const CString& strText) const;
  void SortRows();
  void Navigate(UINT nId);
  void SetState(UINT nId, BOOL bOn);
  void LockButtons(std::initializer_list<UINT> ids);
  // The row's texts per column kind.
  std::array<CString, ZUST_COL_COUNT> RowTexts(CVariableRT& variable, const W& value) const;

  std::unique_ptr<CZustPara> m_pPara;
  std::unique_ptr<CListCtrl> m_pList;
  std::array<int, ZUST_COL_COUNT> m_columnIndex;
  int m_nColumnCount = 0;
  int m_nSortColumn = 0;
  int m_nValuesReceived = 0;
  BOOL m_bFirstFill = TRUE;
  BOOL m_bRebuildColumns = TRUE;
  WORD m_wLastKey = 0;
  // The rows' data, owned here; the map finds a variable's last row.
  std::vector<std::unique_ptr<CZustItem>> m_items;
  std::map<DWORD, CZustItem*> m_rows;
  // One value per subscribed variable, in the order of subscription.
  std::vector<std::pair<CVariableRT*, std::unique_ptr<W>>> m_values;
  std::unordered_map<const CVariableRT*, W*> m_valueIndex;
  std::unique_ptr<CVerbindung> m_pConnection;
  CSortHeaderCtrl m_sortHeader;

  static inline WORD s_wSortDirection = ZUST_SORT_ASCENDING;
};

// Whether the reference file's name stays inside the project folder: relative, without a drive
// and without a ".." part. A refused name is logged once per refresh.
BOOL ZustReferenceStaysInFolder(const CString& name);
void ZustLogRefusedReference(const CString& name);

// The creation routine of screen type 18.
CBildView* ZustandViewCreate(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
