// The time axis of a trend diagram: scale i shows the window of time filter i, several
// filters lay several periods over one plot. It computes the windows for now, maps times to
// pixel columns, writes the time, date and time-span labels, and reads records of older
// layouts by converting their window settings into time filter 0.
#pragma once

#include "vynor/Ew_Trend/Achse.h"

class CDiagram;
class QV_CZeitFilter;

class CZeitAchse : public CAchse, public CPropMemberAccess<CZeitAchse> {
  DECLARE_SERIAL(CZeitAchse)

 public:
  // Without a diagram: no project and colour 0. One default time filter, scale 0 the last hour.
  explicit CZeitAchse(CDiagram* pDiagram = nullptr);
  // The axis part and the window settings of the other, its filters copied through their
  // records; neither autoscaled nor logarithmic.
  CZeitAchse(const CZeitAchse& other, CDiagram* pDiagram);
  ~CZeitAchse() override = default;

  void Serialize(CArchive& ar) override;

  CDiagram* GetDiagram() const { return m_pDiagram; }
  void SetDiagram(CDiagram* pDiagram) { m_pDiagram = pDiagram; }
  QV_CZeitFilter* GetZeitFilter(INT_PTR nIndex) const;
  INT_PTR GetZeitFilterCount() const { return m_ZeitFilter.GetCount(); }
  QV_CZeitFilter* AddZeitFilter();
  // As many scales as filters: default scales appended or surplus ones removed at the end.
  void SyncScales();

  // The column of a time over the plot rectangle. A zero span falls back to the last usable
  // one; NaN when there never was one.
  double TimeToPixel(double dTime, const RECT& rc);
  // Every scale's window from its filter for now (for a given moment in tests).
  void CalcTimeRanges();
  void CalcTimeRangesAt(LONGLONG now);
  // Trigger mode: the trigger curves of each filter's batch archive load their window and find
  // their trigger; the windows are shifted so that the triggers line up (nothing with a single
  // filter), and scale 0 is stretched to the longest window.
  void AlignTriggers();
  void TriggerRange();

  // The labels in the device's local time; b24Hours follows the user locale by default.
  CString& FormatTime(CString& strText, DWORD dwSeconds) const;
  CString& FormatDate(CString& strText, DWORD dwSeconds) const;
  CString& FormatTimeSpan(CString& strText, LONGLONG nSeconds) const;
  // Whether the user locale shows a 24-hour clock.
  static bool Is24HourClock();

  // The window settings by name; the node "TimeFilter" (a write past the end appends a filter).
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CZeitAchse"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

  DWORD m_dwTimeDay = 0;
  DWORD m_dwTimeHours = 0;
  DWORD m_dwTimeMinutes = 1;
  DWORD m_dwTime1 = 60;
  DWORD m_dwTime2 = 0;
  DWORD m_dwLength = 0;
  DWORD m_dwOffset = 0;
  DWORD m_dwIsTime = 1;
  BOOL m_bIsYear = TRUE;
  BOOL m_bIsMonth = TRUE;
  BOOL m_bIsDay = TRUE;
  BOOL m_bIsHour = TRUE;
  BOOL m_bIsMinute = TRUE;
  BOOL m_bIsSecond = TRUE;
  BOOL m_bIsMilliSecond = FALSE;
  BOOL m_bIsRealTime = FALSE;
  WORD m_wBoxType = 0;
  WORD m_wTimeFormat = 10;
  WORD m_wAddLen = 0;
  WORD m_wOptions = 0;
  SHORT m_nIsFilterRT = 0;
  INT m_nOverlap = 0;
  // Set by tests; the user locale's clock otherwise.
  int m_n24Hours = -1;

 private:
  void GetTimeFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*);
  tagPropError SetTimeFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder);
  void SerializeFilters(CArchive& ar, UINT nSchema);
  // The window settings of a record older than the time filters, into filter 0.
  void ConvertOldRecord(UINT nSchema);
  bool Uses24Hours() const { return m_n24Hours < 0 ? Is24HourClock() : m_n24Hours != 0; }

  CDiagram* m_pDiagram = nullptr;
  QV_CObList m_ZeitFilter;
};
