// The equipment groups an object belongs to: links holding a group's GUID, their owning
// list, and the filter that selects objects by group.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Projekt/Guid.h"
#include "vynor/Prop/PropBase.h"

class CProjekt;
class QV_CMemFile;

class CSystemModelGroupLink : public CObject {
  DECLARE_SERIAL(CSystemModelGroupLink)

 public:
  CSystemModelGroupLink() = default;
  // Takes the holder's GUID; the text is regenerated in lower case.
  explicit CSystemModelGroupLink(const CGuid& identity);

  // A version word 0, then the 16 GUID bytes.
  void Serialize(CArchive& ar) override;

  const CGuid& GetIdentity() const { return m_identity; }

 private:
  CGuid m_identity;
};

// Owns its links.
class CSystemModelGroupLinkList : public CObject {
 public:
  CSystemModelGroupLinkList() = default;
  CSystemModelGroupLinkList(const CSystemModelGroupLinkList&) = delete;
  CSystemModelGroupLinkList& operator=(const CSystemModelGroupLinkList&) = delete;
  ~CSystemModelGroupLinkList() override { DeleteAll(); }

  void DeleteAll();
  void AddTail(CSystemModelGroupLink* pLink) { Links().AddTail(pLink); }
  INT_PTR GetCount() const { return m_pLinks ? m_pLinks->GetCount() : 0; }
  POSITION GetHeadPosition() const { return m_pLinks ? m_pLinks->GetHeadPosition() : nullptr; }
  CSystemModelGroupLink* GetNext(POSITION& pos) const { return m_pLinks->GetNext(pos); }

  // The links' GUID texts (bGuidText) or group paths in the project's equipment model,
  // joined by "\r\n" (bLineBreak) or ";", in list order or sorted; empty without a project.
  void GetText(CString& strText, bool bGuidText, CProjekt* pProjekt, bool bLineBreak, bool bSort) const;
  // The first link whose GUID text equals the holder's exactly.
  POSITION FindByGuid(const CGuid& identity) const;
  void CopyFrom(const CSystemModelGroupLinkList& other);
  void Swap(CSystemModelGroupLinkList& other) noexcept { m_pLinks.swap(other.m_pLinks); }
  // Same number of links and, both sorted, the same GUID texts regardless of case.
  bool IsEqual(const CSystemModelGroupLinkList& other) const;

  // The count, then each link with its class reference. A class that is not a link
  // throws the archive exception.
  void Serialize(CArchive& ar) override;

 private:
  using CLinks = CList<CSystemModelGroupLink*, CSystemModelGroupLink*>;
  CLinks& Links();
  // Made with the first link: most holders belong to no group.
  std::unique_ptr<CLinks> m_pLinks;
};

// A selection of objects by equipment group; without links it selects everything. Its one
// property, "SystemModelGroup", is the link list in its stored form.
class CSystemModelFilter : public CObject, public CPropBase {
  DECLARE_SERIAL(CSystemModelFilter)

 public:
  CSystemModelFilter() = default;
  CSystemModelFilter(const CSystemModelFilter& other) : CObject(), CPropBase() { Assign(&other); }
  CSystemModelFilter& operator=(const CSystemModelFilter& other) {
    Assign(&other);
    return *this;
  }
  ~CSystemModelFilter() override = default;

  static CPropBase* CreatePropBase() { return new CSystemModelFilter; }

  // Whether the object passes: every object without links, else an object whose holder
  // belongs to one of the linked groups.
  bool Match(CPropBase* pObject);

  // A version tag (sub-version 1, 32-bit version), then the link list.
  void Serialize(CArchive& ar) override;
  // The property's getter: the link list into the file (enabled while a project is loaded).
  virtual void WriteToFile(QV_CMemFile& file, CPropParam* pParam, int& nArg);
  // The property's setter: the link list from the file; 1 when the file does not hold one.
  virtual tagPropError ReadFromFile(QV_CMemFile& file, int nFlag);
  virtual void Assign(const CSystemModelFilter* pOther);
  using CPropBase::Assign;

  CSystemModelGroupLinkList& GetLinks() { return m_links; }
  void SetProjekt(CProjekt* pProjekt) { m_pProjekt = pProjekt; }

  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CSystemModelFilter"); }
  CProjekt* GetPropProject() const override { return m_pProjekt; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }

  static CPropStatic m_cStatic;

 private:
  CSystemModelGroupLinkList m_links;
  CProjekt* m_pProjekt = nullptr;
};

// The serialization context of a project's links: the project, its GUID and version (nil
// and 0 without a project).
std::unique_ptr<QV_CSerialize> MakeLinkContext(CProjekt* pProjekt);
// An object as the block of a memory-block property, written and read from the file's
// beginning in the project's link context; FALSE when it cannot be written or read.
BOOL WriteLinkBlock(QV_CMemFile& file, CObject* pObject, CProjekt* pProjekt);
BOOL ReadLinkBlock(QV_CMemFile& file, CObject* pObject, CProjekt* pProjekt);

// The id of the "SystemModelGroup" properties.
inline constexpr DWORD PROPID_SYSTEMMODELGROUP = 25521;
