// The two panes of the scheduler screen. CDizLightTree: the tree of the schedules of the group
// "Diz_Light" under one root, which creates new schedules with a sub-schedule per weekday and
// one for special days. CDizLightTable: the week plan of the selected schedule, one row per
// sub-schedule and one column per quarter hour, whose cells (CGridCellDiz) are tied to the
// switching times that cover them.
#pragma once

#include "platform/afx_gridctrl.h"
#include "qvtools/QV_ImageList.h"
#include "qvtools/QV_LTime.h"
#include "vynor/Fahrplan/FahrplanAuswahl.h"

class CDizLightTable;
class CFahrplan;
struct CFpmPeriod;
class CFPUhrzeit;
class CTechGroup;

class CDizLightTree : public CFPMTreeAuswahl {
  DECLARE_DYNCREATE(CDizLightTree)

 public:
  static constexpr UINT kCmdCreate = 5152;
  static constexpr UINT kCmdPreview = 5239;

  CDizLightTree() = default;
  ~CDizLightTree() override = default;

  // Empties the tree and shows the root of "Diz_Light", which the storage gets when it has
  // none; FALSE without storage.
  BOOL FillFromStorage(CFpmBaseStorage* pStorage) override;
  // Passes a selected schedule to the table.
  BOOL ShowInView(CFpmViewRecord* pRecord, WORD wKind, WORD wMode) override;
  // A new structure schedule "New schedule<n>" with its seven weekdays and the special day,
  // inserted below the root and put into label editing. Null when none could be made.
  CFahrplan* CreateLightSchedule();

  // 5152 always, 5239 never; other commands as the base tree has them.
  BOOL IsCommandEnabled(UINT nId) const { return nId == kCmdCreate ? TRUE : FALSE; }

  void SetTable(CDizLightTable* pTable) { m_pTable = pTable; }
  CDizLightTable* GetTable() const { return m_pTable; }
  CTechGroup* GetGroup() const { return m_pGroup; }

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnCreateCommand() { CreateLightSchedule(); }
  DECLARE_MESSAGE_MAP()

 private:
  // The group "Diz_Light" for change, added to the storage when it has none.
  CTechGroup* LightGroup();

  CTechGroup* m_pGroup = nullptr;
  CDizLightTable* m_pTable = nullptr;
};

class CGridCellDiz : public CGridCell {
  DECLARE_DYNCREATE(CGridCellDiz)

 public:
  CGridCellDiz() = default;
  ~CGridCellDiz() override = default;

  void SetCellSchedule(CFahrplan* pFahrplan) { m_pFahrplan = pFahrplan; }
  void SetCellSwitchingTime(CFPUhrzeit* pTime) { m_pTime = pTime; }
  // The start of the cell's quarter hour; the state follows from the tied switching time.
  void SetCellTime(const CLTime& time);
  // The time of the tied time's partner, else the cell's own time.
  CLTime GetIntervalEnd() const;

  BOOL Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd = TRUE) override;
  LPCTSTR GetTipText() override;
  BOOL GetTipTextRect(LPRECT pRect) override;

  CFahrplan* GetCellSchedule() const { return m_pFahrplan; }
  CFPUhrzeit* GetCellSwitchingTime() const { return m_pTime; }
  const CLTime& GetCellTime() const { return m_time; }
  BYTE GetCellState() const { return m_byState; }

 private:
  CDizLightTable* Table() const;

  CLTime m_time{CLTime::GetCurrentTime()};
  CString m_strTip;
  CFahrplan* m_pFahrplan = nullptr;
  CFPUhrzeit* m_pTime = nullptr;
  BYTE m_byState = 0;
};

class CDizLightTable : public CGridCtrl {
  DECLARE_DYNCREATE(CDizLightTable)

 public:
  static constexpr int kColumnsPerHour = 4;
  static constexpr int kTimeColumns = kColumnsPerHour * 25;
  static constexpr UINT kCmdSpecialSchedule = 5157;
  static constexpr UINT kCmdOnOffPoint = 5162;
  static constexpr UINT kCmdNumericPoint = 5158;
  static constexpr UINT kCmdDayProperties = 4856;
  static constexpr UINT kCmdDeletePoint = 5168;
  static constexpr UINT kCmdDeleteSchedule = 5153;
  // The table's submenu of "IDR_POPUP_FAHRPLAN".
  static constexpr int kTablePopup = 41;
  static constexpr COLORREF kSelectionFrameColour = RGB(128, 0, 0);

  CDizLightTable() = default;
  ~CDizLightTable() override = default;

  // Shows the record's schedule (none when its object is no schedule); FALSE without object.
  virtual BOOL ShowSchedule(CObject* pObject, WORD wKind, WORD wMode);
  virtual LRESULT ClearTable();
  // Builds the rows and columns anew from the shown schedule.
  void Rebuild();

  // The row heading of a sub-schedule's name: "-" as " - ", "_" as ".", translated.
  CString DisplayName(const CString& strName) const;
  // The name of a special-date schedule: "%d_%m_%Y", and "-" and the last date when it differs.
  static CString SpecialScheduleName(const CLTime& first, const CLTime& last);
  // The palette colour of an index, black for others.
  static COLORREF PaletteColour(int nIndex);
  // The column (1..) whose quarter hour holds the time of day.
  static int ColumnOfTime(const CLTime& time);
  // The start of a time column today; FALSE for a column without time.
  BOOL GetColumnTime(int nCol, CLTime& time) const;
  // The sub-schedule of a row, or null.
  CFahrplan* GetRowSchedule(int nRow) const;

  // Deletes the switching time under the selection's first column in each selected row
  // (with its partner); TRUE when any went.
  BOOL DeleteSelectedPoints();
  // Shift or Ctrl with a click: the selection grows to the intervals of its rows.
  void SnapSelectionToIntervals();
  // The enabling of the popup's commands by the selection.
  BOOL IsCommandEnabled(UINT nId) const;
  // The sub-schedules of the selected rows, as the operator confirms them, get switching points
  // at the times of the selection's first (and for on/off last) column with the rows of the
  // period dialog; TRUE when points were created.
  BOOL CreatePoints(BOOL bOnOff);
  // The times dialog for the sub-schedule of the selection's first row, when its first column
  // has a time; TRUE when the operator confirmed it.
  BOOL EditDayTimes();
  // The special-date sub-schedules the operator picks are removed and deleted; TRUE when one
  // went.
  BOOL DeleteSpecialSchedules();

  // Shift+F10 shows the table's popup at the cursor.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  COLORREF GetIntervalColour(int n) const { return m_colours[n - 1]; }
  const GUID& GetNilId() const { return m_nilId; }
  CFahrplan* GetSchedule() const { return m_pFahrplan; }
  CCellRange& Selection() { return m_selection; }

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // Shows the table's popup at the point of the client area while a schedule is shown.
  void ShowTablePopup(CPoint point);
  // Tracks the popup at the screen point with the table as owner.
  virtual void TrackTablePopup(CMenu& popup, CPoint point);
  // The period dialog on the shown schedule (RunFpmPeriodDialog).
  virtual BOOL RunPeriodDialog(CObList& schedules, CFpmPeriod& period);
  int OnCreate(LPCREATESTRUCT pCreate);
  void OnGridSelChanging(NMHDR* pNotify, LRESULT* pResult);
  void OnGridSelChanged(NMHDR* pNotify, LRESULT* pResult);
  void OnGridClick(NMHDR* pNotify, LRESULT* pResult);
  void OnRButtonDown(UINT nFlags, POINT point);
  // The table's popup at the point while a schedule is shown.
  void OnRButtonUp(UINT nFlags, POINT point);
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  // The popup's commands enabled by IsCommandEnabled.
  void OnInitMenuPopup(CMenu* pPopup, UINT nIndex, BOOL bSysMenu);
  void OnDraw(CDC* pDC) override;
  void OnDeletePoint() { DeleteSelectedPoints(); }
  void OnOnOffPoint() { CreatePoints(TRUE); }
  void OnNumericPoint() { CreatePoints(FALSE); }
  void OnDayProperties() { EditDayTimes(); }
  void OnGridDoubleClick(NMHDR* pNotify, LRESULT* pResult);
  void OnDeleteSpecialSchedules() { DeleteSpecialSchedules(); }
  // "Create special schedule": on OK a sub-schedule named by its first and last date runs on
  // the dates of the dialog, unless one of that name exists.
  void OnSpecialSchedule();
  DECLARE_MESSAGE_MAP()

 private:
  // Ties the row's cells to the sub-schedule's switching times.
  void FillRowCells(int nRow, CFahrplan& fahrplan);
  // The last column an interval from the start column covers, within the row.
  int IntervalEndColumn(int nStartColumn, const CFPUhrzeit& start, const CFPUhrzeit* pPartner) const;
  void MarkGroupChanged();
  // The sub-schedules of the selected rows, in row order.
  void CollectSelectedSchedules(CObList& schedules) const;

  CProjekt* m_pProjekt = nullptr;
  GUID m_nilId{};
  int m_nColumnsPerHour = kColumnsPerHour;
  CFahrplan* m_pFahrplan = nullptr;
  QV_CImageList m_images;
  CMap<DWORD, DWORD, DWORD, DWORD> m_columnTimes{10};
  CObArray m_rowSchedules;
  COLORREF m_colours[4] = {RGB(200, 100, 255), RGB(250, 125, 255), RGB(125, 100, 255), RGB(125, 50, 255)};
  CCellRange m_selection;
};
