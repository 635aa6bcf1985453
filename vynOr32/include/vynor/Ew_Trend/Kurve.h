// A curve of a trend diagram: what is drawn and how, its channel (the source of its values),
// its value axis (which also holds its buffered values and point segments), and how the
// times of its values are placed on the time axis.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/DeleteWatch.h"
#include "vynor/Ew_Trend/Achse.h"
#include "vynor/Ew_Trend/Kanal.h"

class CDiagram;
class CKnlDat;
class CObList;
class CProjekt;
class CXAchse;
class CZeitAchse;
class QV_CVarArv;
class QV_CZeitFilter;

class CKurve : public CObject, public CPropBase, public CPropMemberAccess<CKurve> {
  DECLARE_SERIAL(CKurve)

 public:
  // Created by class name before its record is read: no channel, no value axis.
  CKurve();
  // A new curve of the diagram: the next default colour, a value axis, no channel.
  explicit CKurve(CDiagram* pDiagram);
  // A batch curve of a time filter's archived variable, its value axis over the variable's range.
  CKurve(CDiagram* pDiagram, const QV_CZeitFilter& filter, QV_CVarArv& variable, int nIndex);
  // A copy for the time filter nIndex, with copies of channel and value axis.
  CKurve(const CKurve& source, int nIndex);
  CKurve& operator=(const CKurve&) = delete;
  ~CKurve() override;

  void Serialize(CArchive& ar) override;

  void SetDiagram(CDiagram* pDiagram);
  CDiagram* GetDiagram() const { return m_pDiagram; }
  CProjekt* GetProjekt() const { return m_pProjekt; }
  CKanal* GetKanal() const { return m_pVarInfo.get(); }
  CYAchse* GetYAchse() const { return m_pYAxe.get(); }
  // The curve owns them; the value axis always points at the curve's channel.
  void SetKanal(std::unique_ptr<CKanal> pKanal);
  void SetYAchse(std::unique_ptr<CYAchse> pAchse);

  void SetTemplate() {
    m_bIsTrigger = TRUE;
    m_bIsShow = FALSE;
  }
  // Charge text of a batch curve; the name shown in legend and export.
  void SetChargeText();
  CString GetKurvenName() const;
  BOOL IsGleicheKurve(const CKurve& other, int nIndex) const {
    return m_strGraphName == other.m_strGraphName && m_nIndex == nIndex;
  }
  // Where a value stored at t lies on the time axis: a month or a year earlier, or t less the
  // day/hour/minute offset. 64-bit.
  LONGLONG GetKurvenZeit(DWORD t) const;
  // The channel data is this curve's: same variable (number and project) and archive key.
  BOOL AcceptsKnlDat(const CKnlDat* pChannel) const;

  // The segments over the time axis from the value axis's archive data: 1, 0 without data, -1
  // when the curve went meanwhile.
  int PrepKurve(CZeitAchse& axis, const RECT& rc);
  // The records of the curve's window for the export.
  int PrepKurveData(CZeitAchse& axis, CObList* pList);
  // The trigger of the window of scale nScale: the first change of the value (against the
  // first record of the first block with records, then against each changed value) that lies
  // in the window sets *pOffset to its seconds after the window's start. 0 without data, else
  // 1 (*pOffset unchanged when no change lies in the window).
  int FindeTrigger(CZeitAchse& axis, int nScale, LONG* pOffset);
  // The channel's present value appended to the last segment.
  void PrepKurveOnline(CZeitAchse& axis, const RECT& rc, DWORD dwSeconds, UINT nMilliseconds);

  // XY: one segment per block of the X axis's data, from its last block to its first; every
  // record of the X channel gives a point (its value across, up the curve's value at the X
  // record's time or the nearest one before), an X record without such a value none. 1, or -1
  // when the curve went meanwhile.
  int PrepKurveXY(CXAchse& axis, const RECT& rc);
  // The records of the curve's first block, their numbers across (array diagrams). Always 1.
  int PrepKurveArray(CXAchse& axis, const RECT& rc);
  // For the export: every X record, each followed by the curve's record at its time when there
  // is one; 1, or -1 when the curve went meanwhile.
  int PrepKurveDataXY(CXAchse& axis, CObList* pList);
  // For the export: the records of the curve's first block. Always 1.
  int PrepKurveDataArray(CXAchse& axis, CObList* pList);
  // The present values of the X channel and of the curve's channel appended as one point.
  void PrepKurveOnlineXY(CXAchse& axis, const RECT& rc, DWORD dwSeconds);

  // The settings by name; the nodes "VarInfo" (the channel) and "YAxe" (the value axis), made
  // on a write when missing.
  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CKurve"); }
  CProjekt* GetPropProject() const override { return m_pProjekt; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

  int m_nIndex = 0;
  BOOL m_bIsTrigger = FALSE;
  DWORD m_dwLastEndTime = 0;
  CString m_strGraphName;
  CString m_strCharge;
  double m_dLastX = 0.0;
  double m_dLastY = 0.0;
  CString m_strTitel;
  DWORD m_dwColor = 0;
  DWORD m_dwFillColor = 0;
  BYTE m_nFillAlpha = 255;
  SHORT m_nIsBars = 0;
  BOOL m_bHasYAxis = FALSE;
  BOOL m_bIsShow = TRUE;
  BOOL m_bIsYearChange = FALSE;
  BOOL m_bIsMonthChange = FALSE;
  BOOL m_bIsInterpolation = TRUE;
  BOOL m_bIsExtendCurve = FALSE;
  INT m_nDayOffset = 0;
  INT m_nHourOffset = 0;
  INT m_nMinuteOffset = 0;
  INT m_nXScan = 0;
  INT m_nYScan = 0;
  INT m_nLineType = 0;
  INT m_nGraphWidth = 0;
  BOOL m_bIsGantt = FALSE;
  INT m_nGanttPos = 0;

 private:
  void GetVarInfoNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*);
  tagPropError SetVarInfoNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder);
  void GetYAxeNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*);
  tagPropError SetYAxeNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder);

  // The record time of a value of the curve on the time axis (shift for overlap curves).
  double DisplayTime(const CArchivRecord& record, double dShift) const;
  // The pixel row of a value (the value itself for a Gantt curve).
  double ValueRow(double dValue, const RECT& rc) const;
  // The first channel data of the first block of the value axis's data, when it has records.
  const CKnlDat* FirstBlockChannel() const;
  // Calls visit for every record of the X channel, from the X axis's last block to its first,
  // with the curve's record at the X record's time (null when there is none); begin runs before
  // each block's records and end after them. -1 as soon as the curve went, else 1.
  template <class Begin, class Visit, class End>
  int WalkXRecords(CXAchse& axis, Begin begin, Visit visit, End end);

  CDeleteWatch m_deleteWatch;
  CProjekt* m_pProjekt = nullptr;
  CDiagram* m_pDiagram = nullptr;
  std::unique_ptr<CKanal> m_pVarInfo;
  std::unique_ptr<CYAchse> m_pYAxe;
};
