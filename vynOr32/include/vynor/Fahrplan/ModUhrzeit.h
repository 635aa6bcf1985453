// CMODUhrzeit: a break of a shift, a named span kept as reference-day times (seconds from the
// first midnight of the time scale, 86,400 and more after the midnight of a cycle that crosses
// it), with a remark and links to equipment-model groups.
#pragma once

#include "vynor/Fahrplan/FPUhrzeit.h"
#include "vynor/Projekt/SystemModelGroupLink.h"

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
