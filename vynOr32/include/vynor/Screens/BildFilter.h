// CBildFilter: the base of every screen filter, the settings a screen-switch function carries
// into the screen it opens. The base holds the project only; filter classes add their fields.
#pragma once

#include "platform/framework.h"
#include "vynor/Prop/PropBase.h"

class CFktBild;
class CPropertySheet;
class CProjekt;
class CScreenSubstitution;

class CBildFilter : public CObject, public CPropBase {
  DECLARE_SERIAL(CBildFilter)

 public:
  explicit CBildFilter(CProjekt* pProjekt = nullptr);
  CBildFilter(const CBildFilter& other);
  CBildFilter& operator=(const CBildFilter& other);
  ~CBildFilter() override = default;

  // Loading takes the project of the archive's context first; then a version tag
  // (sub-version 1, the project's version). The holder is not stored.
  void Serialize(CArchive& ar) override;
  // Called after the project changed.
  virtual void OnSetProjekt(CProjekt*) {}
  // The holder state and, from another filter, its project.
  virtual void Assign(const CBildFilter* pOther);
  // Takes the replacements that the rules of the screen the filter belongs to name for its
  // variable and function links. The base holds no links and answers FALSE.
  virtual BOOL RemapIdentifiers(CScreenSubstitution&) { return FALSE; }
  // Lets the operator edit the filter; TRUE when the sheet has no pages or ends with OK.
  virtual BOOL Input(CPropertySheet* pSheet, CFktBild* pFkt);
  // Appends "--SUBSTI" when the function's parameters hold variable, function or line-colouring
  // rules, then "--INDEX" when they hold name-pattern rules.
  virtual BOOL Parameter(CString& strText, CFktBild* pFkt);
  // Whether the filter is entered at run time.
  virtual BOOL IsInputRT() { return FALSE; }

  CProjekt* GetProjekt() const { return m_pProjekt; }
  // A different project is stored and passed to OnSetProjekt.
  void SetProjekt(CProjekt* pProjekt);

  // The holder: every filter's property list begins with the placeholder "Dummy".
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return m_pProjekt; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CBildFilter"); }
  static CPropBase* CreatePropBase() { return new CBildFilter; }
  static CPropStatic m_cStatic;

 private:
  void GetDummyProp(DWORD& value, CPropParam*, int&) { value = 0; }
  tagPropError SetDummyProp(const DWORD&, int) { return PROP_OK; }

  CProjekt* m_pProjekt = nullptr;
};
