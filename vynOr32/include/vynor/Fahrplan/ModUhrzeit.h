// CMODUhrzeit: a break of a shift, a named span kept as reference-day times (seconds from the
// first midnight of the time scale, 86,400 and more after the midnight of a cycle that crosses
// it), with a remark and links to equipment-model groups.
#pragma once

#include "vynor/Fahrplan/FPUhrzeit.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/RiDira32/QV_VbaObList.h"

class CFpmBaseStorage;
class CTimeModel;
class CWnd;

// What the break and shift page shows and changes.
struct CMODUhrzeitDlgData {
  CString Name;
  CTime Start;
  CTime End;
  CString Remark;
};

class CMODUhrzeit : public CFPUhrzeitBase {
  DECLARE_SERIAL(CMODUhrzeit)

 public:
  static constexpr WORD kKind = 152;

  CMODUhrzeit();
  explicit CMODUhrzeit(CProjekt* pProjekt);
  CMODUhrzeit(const CMODUhrzeit&) = delete;
  CMODUhrzeit& operator=(const CMODUhrzeit&) = delete;

  // The time base's record, then a local version: 5 with the version tag for current
  // projects, 3 for older ones; the end, the remark, the name and (from tag 6500/4) the
  // equipment-group links. Local versions below 2 hold the name first and the end as seconds.
  void Serialize(CArchive& ar) override;
  void Assign(const CMODUhrzeit& other);

  // Towards the dialog with the flag, else back from it; TRUE.
  virtual BOOL Exchange(CMODUhrzeitDlgData& data, BOOL bToDialog);
  // A new identifier from the storage (0 without one); returns it.
  virtual DWORD NewId();
  virtual WORD GetKind() const { return kKind; }
  // FALSE when the name is the current one.
  virtual BOOL SetName(const CString& strName);
  // The automation date's time of day, on the following reference day when it lies before
  // the cycle start (seconds); TRUE.
  virtual BOOL SetStartTime(DATE date, DWORD dwCycleStart);
  virtual BOOL SetEndTime(DATE date, DWORD dwCycleStart);
  virtual BOOL SetRemark(const CString& strRemark);
  // The break page in a sheet titled "Break definition", checked against the other spans of
  // the list the span belongs to (its shift's breaks, its time model's shifts); takes the
  // page's values on OK. TRUE on OK.
  virtual BOOL Edit(CWnd* pParent, int nPage);
  // Whether the period from on to off shares time with this span (touching ends do not).
  BOOL Overlaps(const CLTime& on, const CLTime& off) const;
  // The list whose other spans the page checks against: the owning shift's breaks.
  virtual const QV_VbaObList* GetSiblings() const;
  // A temporary identifier (32,768 and above) is replaced by a new one of the source.
  void ReplaceTemporaryId(CFpmBaseStorage& source);
  const CString& GetName() const { return m_strName; }
  const CLTime& GetStart() const { return Time; }
  const CLTime& GetEnd() const { return m_end; }
  void SetEnd(const CLTime& end) { m_end = end; }
  const CString& GetRemark() const { return m_strRemark; }
  void SetOwner(CMODUhrzeit* pShift) { m_pOwner = pShift; }
  CMODUhrzeit* GetOwner() const { return m_pOwner; }
  CSystemModelGroupLinkList& GetGroups() { return m_groups; }

 private:
  CLTime m_end{0, -1};
  CString m_strRemark;
  CString m_strName;
  CMODUhrzeit* m_pOwner = nullptr;
  CSystemModelGroupLinkList m_groups;
};

// A shift's breaks; the list owns them. Its record is the object list's.
class CMODUhrzeitList : public QV_VbaObList {
  DECLARE_SERIAL(CMODUhrzeitList)

 public:
  CMODUhrzeitList() { SetElementClass(RUNTIME_CLASS(CMODUhrzeit)); }
  CMODUhrzeitList(const CMODUhrzeitList&) = delete;
  CMODUhrzeitList& operator=(const CMODUhrzeitList&) = delete;
  ~CMODUhrzeitList() override { DeleteAll(); }

  CMODUhrzeit* GetNextBreak(POSITION& pos) const { return static_cast<CMODUhrzeit*>(GetNext(pos)); }
  // Replaces the breaks by copies of the other's.
  void CopyFrom(const CMODUhrzeitList& other);
  void SetOwner(CMODUhrzeit* pShift);
  // Stable, ascending by the breaks' start second counts.
  void SortByStart();
};

// A shift of a time model: a span like a break that holds its breaks.
class CSchicht : public CMODUhrzeit {
  DECLARE_SERIAL(CSchicht)

 public:
  static constexpr WORD kShiftKind = 151;

  // Read by class name: no break list until the record supplies one.
  CSchicht() = default;
  explicit CSchicht(CProjekt* pProjekt);
  ~CSchicht() override { delete m_pBreaks; }
  CSchicht(const CSchicht&) = delete;
  CSchicht& operator=(const CSchicht&) = delete;

  // The break record, WORD version 2, the break list as an object, the reserve word.
  void Serialize(CArchive& ar) override;
  // The break part, time model, reserve word and copies of the other's breaks.
  void Assign(const CSchicht& other);

  // The shift's and then, under the tree lock, every break's.
  DWORD NewId() override;
  WORD GetKind() const override { return kShiftKind; }
  CMODUhrzeitList* GetBreaks() const { return m_pBreaks; }
  INT_PTR GetBreakCount() const { return m_pBreaks != nullptr ? m_pBreaks->GetCount() : 0; }
  BOOL GetBreakNames(CStringList& names) const;
  CMODUhrzeit* FindBreak(const CString& strName) const;
  CMODUhrzeit* FindBreakById(DWORD dwId) const;
  CMODUhrzeit* FindBreakByGuid(const GUID& guid) const;
  // Removes and deletes the break; FALSE when there is none.
  BOOL DeleteBreak(const CString& strName);
  BOOL DeleteBreakById(DWORD dwId);
  POSITION GetFirstBreakPosition() const;
  BOOL GetFirstBreak(POSITION& pos, DWORD& dwId, CMODUhrzeit*& pBreak) const;
  BOOL GetNextBreak(POSITION& pos, DWORD& dwId, CMODUhrzeit*& pBreak) const;
  // Name, start, end and remark of the other; FALSE for none.
  BOOL CopyTimes(const CMODUhrzeit* pOther);
  BOOL IsBreakNameFree(const CString& strName, DWORD dwId) const;
  // A reference-day time as the start (end) of the break of the identifier: after (before)
  // its other end, inside no other break and within the group's cycle.
  virtual BOOL CheckBreakStart(const CLTime& time, DWORD dwId, CString& strMessage) const;
  virtual BOOL CheckBreakEnd(const CLTime& time, DWORD dwId, CString& strMessage) const;
  // The date's time of day within the shift, then the check above.
  BOOL ValidateBreakStart(DATE date, DWORD dwId, CString& strMessage) const;
  BOOL ValidateBreakEnd(DATE date, DWORD dwId, CString& strMessage) const;
  // Whether the break of the identifier holds both times of day.
  BOOL IsInBreak(const CLTime& from, const CLTime& to, DWORD dwId) const;
  // Moves a time of day before the shift's start to the following reference day; FALSE, with
  // the message, when it then lies outside the shift.
  BOOL CheckInShift(CLTime& time, CString& strMessage) const;
  void ReplaceTemporaryIds(CFpmBaseStorage& source);
  // Takes the break with a new identifier; FALSE (the caller keeps it) when its name is taken.
  BOOL AddBreak(CMODUhrzeit* pBreak);
  // A new break behind the last one (the first in the middle of the shift), named "Break n"
  // with the first free n, so that it lands in the list.
  CMODUhrzeit* CreateBreak();
  // Makes this shift the owner of every break.
  void SetTimeModel(CTimeModel* pModel);
  CTimeModel* GetTimeModel() const { return m_pTimeModel; }
  // The time model's shifts.
  const QV_VbaObList* GetSiblings() const override;

  LONG Reserve = 0;

 private:
  BOOL CheckBreakTime(const CLTime& time, DWORD dwId, BOOL bStart, CString& strMessage) const;
  BOOL ValidateBreakTime(DATE date, DWORD dwId, BOOL bStart, CString& strMessage) const;

  CTimeModel* m_pTimeModel = nullptr;
  CMODUhrzeitList* m_pBreaks = nullptr;
};
