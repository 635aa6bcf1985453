// CObKanal: one variable of a recipe group, the process variable (or one element of an array
// variable) for which every recipe holds a value, with its limits (raw), order index,
// interlocking, visibility variable, filter text and keyboard screen. CObKanalList is the
// group's list of them, holding one reference per element.
#pragma once

#include "platform/framework.h"
#include "vynor/Projekt/Guid.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/RiDira32/VynorIids.h"

class CObRezepturen;
class CVariableBase;
class CVerrieg;
class CXTableRezept;


class CObKanal : public QV_VBABaseCmdTarget, public CPropBase {
  DECLARE_SERIAL(CObKanal)

 public:
  CObKanal();
  // A channel of the variable's element (-1: the whole variable) in the project.
  CObKanal(CProjekt* pProjekt, const CProjektVariable& link, LONG nOffset);
  // A channel of the variable of that id in the project of the GUID (none: the own project),
  // with limits given in the variable's measuring range; they stay 0 when it does not resolve.
  CObKanal(CProjekt* pProjekt, const GUID* pProjectGuid, DWORD dwVariableId, LONG nOffset, double dMin, double dMax);
  CObKanal(const CObKanal&) = delete;
  CObKanal& operator=(const CObKanal&) = delete;
  ~CObKanal() override = default;

  // Tag (from project version 6220), reserved word, offset, min, max, the variable link; from
  // 6220 the order index; from 6221 interlocking, visibility link, filter and keyboard.
  void Serialize(CArchive& ar) override;
  // Everything but the run-time interlocked flag.
  void Assign(const CObKanal& other);
  void SetProjekt(CProjekt* pProjekt);

  // "name" or "name[n]", with "project#" for another project's variable; FALSE when the
  // variable does not resolve.
  BOOL GetVariableText(CString& text) const;
  // The same text; empty when the variable does not resolve.
  CString VariableText() const;
  CVariableBase* GetVariable() const { return m_variable.GetVariable(); }
  // Whether the link names the variable (of the own project or another).
  BOOL IsVariable(const CVariableBase* pVariable) const;
  void SetVariable(const CVariableBase* pVariable) { m_variable.SetVariable(pVariable); }
  // The variable of that id in the project of the GUID text; an empty text names the own project.
  void SetVariable(DWORD dwVariableId, const CString& projectGuidText);
  // The project GUID the link holds (none: the own project) and its text, the nil GUID's when
  // it holds none.
  const GUID* GetVariableProjectGuid() const { return m_variable.GetStoredGuid(); }
  void GetVariableProjectGuidText(CString& text) const;
  // A GUID of none or of the own project makes the link one of the own project.
  void SetVariableProjectGuid(const GUID* pGuid) { m_variable.SetGuid(pGuid); }
  // The loaded project that the link names.
  CProjekt* GetVariableProject() const { return m_variable.GetLinkedProjekt(); }
  DWORD GetVariableId() const { return m_variable.GetId(); }
  void SetVariableId(DWORD dwVariableId) { m_variable.SetId(dwVariableId); }
  const CProjektVariable& GetLink() const { return m_variable; }
  void SetLink(const CProjektVariable& link) { m_variable = link; }
  const CProjektVariable& GetVisibilityLink() const { return m_visibility; }
  void SetVisibilityLink(const CProjektVariable& link) { m_visibility = link; }

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  LONG GetOffset() const { return m_nOffset; }
  // The limits in the variable's measuring range, with bSecondaryUnit in its secondary unit;
  // 0, and nothing set, when the variable does not resolve. They are kept raw, so an integer
  // variable's limits are whole raw numbers.
  double GetMin(BOOL bSecondaryUnit) const { return MeasuredOf(m_dMin, bSecondaryUnit); }
  double GetMax(BOOL bSecondaryUnit) const { return MeasuredOf(m_dMax, bSecondaryUnit); }
  void SetMin(double dValue, BOOL bSecondaryUnit) { SetRawOf(m_dMin, dValue, bSecondaryUnit); }
  void SetMax(double dValue, BOOL bSecondaryUnit) { SetRawOf(m_dMax, dValue, bSecondaryUnit); }
  double GetMinRaw() const { return m_dMin; }
  double GetMaxRaw() const { return m_dMax; }
  void SetMinRaw(double d) { m_dMin = d; }
  void SetMaxRaw(double d) { m_dMax = d; }
  LONG GetOrderIndex() const { return m_nOrder; }
  void SetOrderIndex(LONG n) { m_nOrder = n; }
  DWORD GetInterlockingId() const { return m_dwInterlocking; }
  void SetInterlockingId(DWORD dw) { m_dwInterlocking = dw; }
  const CString& GetFilter() const { return m_strFilter; }
  void SetFilter(const CString& filter) { m_strFilter = filter; }
  const CGuid& GetKeyboard() const { return m_keyboard; }
  CGuid& GetKeyboard() { return m_keyboard; }
  // The keyboard screen's name through the project's screen names; empty without one.
  void GetKeyboardScreenName(CString& name) const;
  // The project's screen of that name becomes the keyboard screen: 0; a name of no screen
  // leaves none and gives non-zero.
  int SetKeyboardScreen(const CString& screenName);
  CObRezepturen* GetGroup() const { return m_pGroup; }
  void SetGroup(CObRezepturen* pGroup) { m_pGroup = pGroup; }
  BOOL IsInterlocked() const { return m_bInterlocked; }
  // Whether the table shows the channel's row, by the table's row rule; TRUE without a table.
  BOOL IsVisible(const CXTableRezept* pTable) const;
  void SetInterlocked(BOOL b) { m_bInterlocked = b ? 1 : 0; }
  // The project's interlocking of the id; none without the project's interlocking list.
  CVerrieg* GetInterlocking() const;
  // The project's general interlocking of that name (exact) becomes the variable's; FALSE,
  // the id unchanged, when there is none.
  BOOL SetInterlockingByName(const CString& name);

  // The holder: scripts reach the properties through DynProperties.
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  // The group's name; empty without group.
  CString GetPropDisplayName() override;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  // "Variable", "Offset" (both only read: they name the variable), "Min", "Max" (raw),
  // "Interlocking" (by name), "VisibilityVar", "Filter", "Keyboard" (the screen's GUID text).
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CObKanal"); }
  static CPropStatic m_cStatic;

  // Automation ("IRGMRecipeVar").
  enum : DISPID { DISPID_RGMVAR_PARENT = 1, DISPID_RGMVAR_NAME = 2 };

 protected:
  DECLARE_DISPATCH_MAP()
  // The first stored group of the project with a variable of the same process variable, loaded
  // for the caller, who gets its one reference; none when no group has one.
  LPDISPATCH DispParent();
  // The variable text; empty when the variable does not resolve.
  BSTR DispName();

 private:
  void Init();
  double MeasuredOf(double dRaw, BOOL bSecondaryUnit) const;
  void SetRawOf(double& dRaw, double dValue, BOOL bSecondaryUnit);
  // The property entries' getters and setters.
  void GetLinkProp(CProjektVariable& value, CPropParam*, int&) { value = m_variable; }
  void GetOffsetProp(LONG& value, CPropParam*, int&) { value = m_nOffset; }
  void GetMinProp(double& value, CPropParam*, int&) { value = m_dMin; }
  tagPropError SetMinProp(const double& value, int);
  void GetMaxProp(double& value, CPropParam*, int&) { value = m_dMax; }
  tagPropError SetMaxProp(const double& value, int);
  void GetInterlockingProp(CString& value, CPropParam*, int&);
  tagPropError SetInterlockingProp(const CString& value, int);
  void GetVisibilityProp(CProjektVariable& value, CPropParam*, int&) { value = m_visibility; }
  tagPropError SetVisibilityProp(const CProjektVariable& value, int);
  void GetFilterProp(CString& value, CPropParam*, int&) { value = m_strFilter; }
  tagPropError SetFilterProp(const CString& value, int);
  void GetKeyboardProp(CString& value, CPropParam*, int&) { value = m_keyboard.GetText(); }
  // An empty text clears the screen; a text that is no GUID is refused and the screen stays.
  tagPropError SetKeyboardProp(const CString& value, int);

  CProjektPtr m_projekt;
  DWORD m_dwReserved = 0;
  LONG m_nOffset = -1;
  double m_dMin = 0;
  double m_dMax = 0;
  LONG m_nOrder = 0;
  DWORD m_dwInterlocking = 0;
  CProjektVariable m_visibility;
  CObRezepturen* m_pGroup = nullptr;
  CProjektVariable m_variable;
  CString m_strFilter;
  BYTE m_bInterlocked = 0;
  CGuid m_keyboard;
};

class CObKanalList : public CObList {
  DECLARE_SERIAL(CObKanalList)

 public:
  explicit CObKanalList(BOOL bOwner = FALSE, int nBlockSize = 10) : CObList(nBlockSize), m_bOwner(bOwner) {}
  CObKanalList(const CObKanalList&) = delete;
  CObKanalList& operator=(const CObKanalList&) = delete;
  // An owning list releases one reference of each element.
  ~CObKanalList() override;

  // The count, then each channel as an object record. Loading appends; the list then holds
  // one reference of each channel read.
  void Serialize(CArchive& ar) override;
  void SetGroup(CObRezepturen* pGroup);
  BOOL IsOwner() const { return m_bOwner; }
  CObKanal* GetNextKanal(POSITION& pos) const { return static_cast<CObKanal*>(GetNext(pos)); }
  // Sorted by order index, stable for equal ones.
  void SortByOrderIndex();

 private:
  BOOL m_bOwner;
};
