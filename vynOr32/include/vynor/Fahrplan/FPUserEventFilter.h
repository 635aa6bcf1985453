// CFPUserEventFilter: the parameter of the function that fires a scheduler user event. It
// names the event by its GUID, so that renumbered events keep their functions.
#pragma once

#include "platform/framework.h"
#include "vynor/Prop/PropBase.h"

class CProjekt;

class CFPUserEventFilter : public CObject, public CPropBase {
  DECLARE_SERIAL(CFPUserEventFilter)

 public:
  CFPUserEventFilter() = default;
  // The other's GUID, the nil GUID without one.
  explicit CFPUserEventFilter(const CFPUserEventFilter* pOther);
  ~CFPUserEventFilter() override = default;
  CFPUserEventFilter(const CFPUserEventFilter&) = delete;
  CFPUserEventFilter& operator=(const CFPUserEventFilter&) = delete;

  static CPropBase* CreatePropBase() { return new CFPUserEventFilter; }

  // WORD version 1 and the GUID. Version 0 held the event's number, whose GUID is taken from
  // the project's scheduler storage when it knows the event.
  void Serialize(CArchive& ar) override;
  void Assign(const CFPUserEventFilter& other);
  using CPropBase::Assign;
  // The number of the event with the GUID in the project's scheduler storage; 0 for none.
  WORD GetEventId() const;

  const GUID& GetGuid() const { return m_guid; }
  void SetGuid(const GUID& guid) { m_guid = guid; }
  void SetProjekt(CProjekt* pProjekt) { m_pProjekt = pProjekt; }

  // "EventID": the GUID as text.
  void GetEventIdProp(CString& value, CPropParam*, int&);
  tagPropError SetEventIdProp(const CString& value, int);

  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFPUserEventFilter"); }
  CProjekt* GetPropProject() const override { return m_pProjekt; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }

  static CPropStatic m_cStatic;

 private:
  CProjekt* m_pProjekt = nullptr;
  GUID m_guid{};
};
