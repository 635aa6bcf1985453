// CMODUhrzeit: a break of a shift, a named span kept as reference-day times (seconds from the
// first midnight of the time scale, 86,400 and more after the midnight of a cycle that crosses
// it), with a remark and links to equipment-model groups.
#pragma once

#include "vynor/Fahrplan/FPUhrzeit.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/RiDira32/QV_VbaObList.h"

class CTimeModel;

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

  virtual WORD GetKind() const { return kKind; }
  // FALSE when the name is the current one.
  virtual BOOL SetName(const CString& strName);
  const CString& GetName() const { return m_strName; }
  const CLTime& GetStart() const { return Time; }
  const CLTime& GetEnd() const { return m_end; }
  void SetEnd(const CLTime& end) { m_end = end; }
  const CString& GetRemark() const { return m_strRemark; }
  void SetRemark(const CString& strRemark) { m_strRemark = strRemark; }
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

  WORD GetKind() const override { return kShiftKind; }
  CMODUhrzeitList* GetBreaks() const { return m_pBreaks; }
  INT_PTR GetBreakCount() const { return m_pBreaks != nullptr ? m_pBreaks->GetCount() : 0; }
  CMODUhrzeit* FindBreak(const CString& strName) const;
  CMODUhrzeit* FindBreakById(DWORD dwId) const;
  CMODUhrzeit* FindBreakByGuid(const GUID& guid) const;
  // Takes the break with a new identifier; FALSE (the caller keeps it) when its name is taken.
  BOOL AddBreak(CMODUhrzeit* pBreak);
  // A new break behind the last one (the first in the middle of the shift), named "Break n"
  // with the first free n, so that it lands in the list.
  CMODUhrzeit* CreateBreak();
  // Makes this shift the owner of every break.
  void SetTimeModel(CTimeModel* pModel);
  CTimeModel* GetTimeModel() const { return m_pTimeModel; }

  LONG Reserve = 0;

 private:
  template <class Test>
  CMODUhrzeit* FindBreakIf(Test test) const;

  CTimeModel* m_pTimeModel = nullptr;
  CMODUhrzeitList* m_pBreaks = nullptr;
};
