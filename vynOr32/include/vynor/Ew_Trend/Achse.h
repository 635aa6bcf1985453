// The axes of a trend diagram. CAchse holds divisions, display settings, the logarithmic
// range and the scales, and maps values to pixels; CYAchse is the value axis of one curve and
// holds the curve's buffered values and point segments; CXAchse is the horizontal value axis
// of an XY diagram with its own channel and time filter.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/DeleteWatch.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Ew_Trend/AchsenScala.h"
#include "vynor/Listen/QV_ZeitFilter.h"
#include "vynor/Prop/PropMemberAccess.h"
#include "vynor/Projekt/ProjektListener.h"

class CArchivDaten;
class CArchivRecord;
class CDiagram;
class CKanal;
class CKnlDat;
class CKurve;
class CWertDat;
class CProjekt;

class CAchse : public CObject, public CPropBase, public CPropMemberAccess<CAchse> {
  DECLARE_SERIAL(CAchse)

 public:
  // One default scale.
  explicit CAchse(CProjekt* pProjekt = nullptr);
  CAchse(const CAchse&) = delete;
  CAchse& operator=(const CAchse&) = delete;
  ~CAchse() override = default;

  // Project, settings, logarithmic range and a copy of every scale with its zoom steps.
  virtual void Assign(const CAchse* pOther);

  CAchsenScala* GetScala(INT_PTR nIndex) const;
  INT_PTR GetScalaCount() const { return m_Scales.GetCount(); }
  // A default scale at the end.
  CAchsenScala* AddScala();
  // Removes and deletes scales from the end down to nCount (never scale 0).
  void TrimScales(INT_PTR nCount);

  // The operation of the same name on every scale; PopZoom tells whether scale 0 still holds
  // saved ranges afterwards.
  void PushZoom();
  BOOL PopZoom();
  void AdjustZoom();

  // LogTop, LogBotton and LogMainDiv from scale 0; nothing for a top that is not positive.
  void CalcLogRange();
  // Rounds scale 0 outward to multiples of a power of ten and chooses MainDiv.
  void AutoScale();
  // The pixel of the value over the plot rectangle: a row counted up from the bottom, on the
  // X axis a column counted from the left. A span that is not positive falls back to the last
  // usable one; NaN when there never was one (the point is not drawn).
  virtual double ValueToPixel(double dValue, const RECT& rc);

  CProjekt* GetProjekt() const { return m_pProjekt; }
  void SetProjekt(CProjekt* pProjekt) { m_pProjekt = pProjekt; }

  // The settings by name, and the node "Scale" (a write past the end appends one scale).
  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CAchse"); }
  CProjekt* GetPropProject() const override { return m_pProjekt; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

  BOOL m_bIsAutoScale = FALSE;
  INT m_nMainDiv = 10;
  INT m_nDivLen = 6;
  INT m_nDivCount = 10;
  DWORD m_dwColor = 0;
  BOOL m_bIsLog = FALSE;
  BOOL m_bIsExpScale = FALSE;
  BOOL m_bIsTitelLeftBotton = TRUE;
  INT m_nFirstOrd = 0;
  BOOL m_bIsGrid = FALSE;
  double m_dLogTop = 0.0;
  double m_dLogBotton = 0.0;
  double m_dOldDiff = 1.0;
  INT m_nLogMainDiv = 0;
  INT m_nOldMainDiv = 0;

 protected:
  // Where the value lies between the ends of the range, 0 at the bottom and 1 at the top; NaN
  // when no usable span is known or the logarithmic range is not positive.
  double Fraction(double dValue);
  // The span given when it is positive (remembered), else the last usable one.
  double UsableSpan(double dSpan);
  // After a record was read: the range of scale 0 is the last usable span when positive.
  void TakeOldDiff();
  void GetScaleNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*);
  tagPropError SetScaleNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder);

  CDeleteWatch m_deleteWatch;
  CProjekt* m_pProjekt = nullptr;
  QV_CObList m_Scales;
};

// The value axis also buffers the curve's values: blocks (CArchDat) of one channel data
// (CKnlDat) each, filled from the value history, from present values and from archives.
class CYAchse : public CAchse, public CProjektListener, public CPropMemberAccess<CYAchse> {
  DECLARE_SERIAL(CYAchse)

 public:
  // A bare axis; its own archive data for the project.
  explicit CYAchse(CProjekt* pProjekt = nullptr);
  // The value axis of a curve: its project, channel and colour.
  explicit CYAchse(CKurve& kurve);
  ~CYAchse() override;

  void Assign(const CAchse* pOther) override;
  virtual void SetDiagram(CDiagram* pDiagram) { m_pDiagram = pDiagram; }
  CDiagram* GetDiagram() const { return m_pDiagram; }
  void SetKanal(CKanal* pKanal) { m_pKanal = pKanal; }
  CKanal* GetKanal() const { return m_pKanal; }

  // Titel, the range of scale 0 and the settings; IsExpScale from schema 2 on; the version tag
  // at the end from schema 6500 on.
  void Serialize(CArchive& ar) override;

  // The point segments (CKurvenZug) the curve draws; owned.
  QV_CObList& GetSegments() { return m_Segments; }
  const QV_CObList& GetSegments() const { return m_Segments; }
  CArchivDaten* GetArchivDaten() const { return m_pArchivDaten; }
  // Takes the data over (owned when bOwn), deleting own data held before.
  void SetArchivDaten(CArchivDaten* pDaten, BOOL bOwn);
  // Empties the segments and, when owned, the data's blocks.
  void ClearData();

  // Prepares the buffer for the window [from, to] and asks for the channel's value history.
  int StartOnline(HWND hWnd, CKanal* pKanal, DWORD dwFrom, DWORD dwTo, CDiagram* pDiagram);
  // A value list of the history: the values of the window in blocks without gaps of at most
  // 300 values; nothing when the diagram's memory limit is reached.
  BOOL OnHistoryValues(CHistoryValues& values, DWORD dwVariableId) override;
  // Files the record into the last block, or a new one.
  void StoreRecord(BOOL bNew, const CKanal& kanal, const CArchivRecord& record, float fInterval);
  // The channel's present value at t.
  BOOL AddValue(const CKanal& kanal, DWORD t, float fInterval, UINT nMilliseconds);
  // The archive of the channel for time filter nFilter: 1 values loaded, -3 none of its own
  // (none found, or another curve's data shared), -1 failure or the axis went meanwhile.
  int LoadArchive(const CKanal& kanal, int nFilter);
  // Drops the records older than t; a block left empty goes with its segment.
  void TrimData(DWORD t, const CKanal& kanal);
  // The record of that number in the first block.
  const CArchivRecord* GetRecord(INT_PTR nIndex) const;
  // The curve's record at that display time (its time mapped as the curve places it, with its
  // milliseconds), or the nearest one before it; null when none lies at or before it.
  CWertDat* FindRecordAtDisplayTime(double t, const CKurve& kurve);

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CYAchse"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

  DWORD m_dwBeginTime = 0;
  DWORD m_dwEndTime = 0;
  BOOL m_bIsOwnArv = TRUE;
  float m_fTimeOffset = 0.0f;
  INT m_nMaxArv = 0;
  INT m_nLeftOffset = 0;
  INT m_nRightOffset = 0;
  CString m_strTitel;
  BOOL m_bIsShow = FALSE;

 protected:
  // A new archive data object of the project, owned.
  void NewArchivDaten();
  // The archive data's blocks are discarded.
  void DiscardBlocks();

  CDiagram* m_pDiagram = nullptr;
  CKanal* m_pKanal = nullptr;
  QV_CObList m_Segments;
  CArchivDaten* m_pArchivDaten = nullptr;
};

class CXAchse : public CYAchse, public CPropMemberAccess<CXAchse> {
  DECLARE_SERIAL(CXAchse)

 public:
  // 0 to 100 over an hour's time filter.
  explicit CXAchse(CProjekt* pProjekt = nullptr);
  ~CXAchse() override;

  void Assign(const CAchse* pOther) override;
  double ValueToPixel(double dValue, const RECT& rc) override;

  // Titel, range, settings, the X channel as an object, from schema 2 the time filter's record
  // and IsFilterDlg; the version tag at the end from schema 6500 on. An older record takes the
  // time span of the diagram being read (CLoadTimeSpan) as its filter's window.
  void Serialize(CArchive& ar) override;

  // While it lives, X axes read on this thread take that span for an older record.
  class CLoadTimeSpan {
   public:
    explicit CLoadTimeSpan(LONGLONG nSeconds);
    CLoadTimeSpan(const CLoadTimeSpan&) = delete;
    CLoadTimeSpan& operator=(const CLoadTimeSpan&) = delete;
    ~CLoadTimeSpan();

   private:
    LONGLONG m_nSaved;
  };

  CKanal* GetXKanal() const { return m_pXKanal.get(); }
  void SetXKanal(std::unique_ptr<CKanal> pKanal);
  // The channel data holds the X channel's values.
  BOOL IsXChannelRecord(const CKnlDat* pChannel) const;
  // The X channel's record at t (whole seconds), or the nearest one before it.
  CWertDat* FindRecordAt(double t);

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CXAchse"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

  QV_CZeitFilter m_TimeFilter;
  SHORT m_nIsFilterDlg = 0;

 private:
  void GetTimeFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*);
  tagPropError SetTimeFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder);

  std::unique_ptr<CKanal> m_pXKanal;
};
