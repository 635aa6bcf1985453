// CDynEleFkt: the function link of screen elements: the link, the function's display name
// and the resolved function (not owned, not stored), with the properties "ProjectFunction"
// and "Name".
#pragma once

#include "vynor/Prop/PropBase.h"
#include "vynor/vynFunctions/ProjektFunktion.h"

class CDynEleFkt : public CProjektFunktion, public CPropBase {
  DECLARE_SERIAL(CDynEleFkt)

 public:
  CDynEleFkt() = default;
  explicit CDynEleFkt(CProjekt* pProjekt) : CProjektFunktion(pProjekt) {}
  CDynEleFkt(CProjekt* pProjekt, DWORD dwFktNr, const GUID* pGuid);
  CDynEleFkt(CProjekt* pProjekt, CFktBase* pFunction);
  // The link of the reference text, whose text becomes the name.
  CDynEleFkt(CProjekt* pProjekt, LPCWSTR pszReference);
  explicit CDynEleFkt(const CProjektFunktion& other) : CProjektFunktion() { Assign(other); }
  CDynEleFkt(const CDynEleFkt& other) : CProjektFunktion(), CPropBase() { Assign(other); }
  CDynEleFkt& operator=(const CDynEleFkt& other) {
    Assign(other);
    return *this;
  }
  ~CDynEleFkt() override = default;

  // A version tag (sub-version 1), the link's record, the name. Loading clears the resolved
  // function and resolves a link into the own project at once.
  void Serialize(CArchive& ar) override;
  // The resolved function when set, else the link's resolution.
  CFktBase* GetFunction() const override;
  // Links to the function; the name becomes "project#" (another project) and its name.
  BOOL SetFunction(CFktBase* pFunction) override;
  // Copies the link and resolves it; without a function the name of a source element link.
  virtual void SetFrom(const CProjektFunktion& other);
  // The same link and the same name.
  virtual BOOL IsEqual(const CProjektFunktion& other) const;
  BOOL IsEqual(const CObject* pOther) const override;
  virtual BOOL IsDifferent(const CProjektFunktion& other) const { return !IsEqual(other); }
  virtual void Assign(const CProjektFunktion& other);
  using CPropBase::Assign;

  const CString& GetName() const { return m_strName; }

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CDynEleFkt"); }
  static CPropStatic m_cStatic;

 protected:
  void GetLinkProp(CProjektFunktion& value, CPropParam*, int&) { value = *this; }
  tagPropError SetLinkProp(const CProjektFunktion& value, int) {
    CProjektFunktion::CopyFrom(value);
    return PROP_OK;
  }
  void GetNameProp(CString& value, CPropParam*, int&) { value = m_strName; }
  tagPropError SetNameProp(const CString& value, int) {
    m_strName = value;
    return PROP_OK;
  }

 private:
  CString m_strName;
  CFktBase* m_pFkt = nullptr;
};
