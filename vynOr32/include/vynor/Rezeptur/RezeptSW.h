// CRezeptSW: one value of a standard recipe, the set value of one project variable in the
// variable's raw (signal-range) form. As automation object it is "IRecipeValue".
#pragma once

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/RiDira32/VynorIids.h"

class CRezeptur;
class CVariableBase;
class CVariableRT;


class CRezeptSW : public QV_VBABaseCmdTarget, public CPropBase {
  DECLARE_SERIAL(CRezeptSW)

 public:
  CRezeptSW();
  // A value for the variable with its default raw value (the middle of the measuring range).
  CRezeptSW(CProjekt* pProjekt, CVariableBase* pVariable);
  // The other's raw value and variable, for the project.
  CRezeptSW(CProjekt* pProjekt, const CRezeptSW& other);
  CRezeptSW(const CRezeptSW& other);
  CRezeptSW& operator=(const CRezeptSW&) = delete;
  ~CRezeptSW() override = default;

  // A layout word (3 from project version 6220 on, else 2), then in layout 3 a version tag;
  // type, raw value, a byte telling whether a variable link follows, the link, and in layout 3
  // the order. Layout 1 holds a float and a variable id instead.
  void Serialize(CArchive& ar) override;
  // Project, type, raw value, link and order; the owner is cleared.
  virtual void Assign(const CRezeptSW* pOther);
  virtual int Propagate() { return 0; }
  virtual void Dump(CString& text) const;

  // The linked variable, or null.
  CVariableRT* GetVariable() const;
  // FALSE (and an empty link) without a variable.
  BOOL SetVariable(CVariableBase* pVariable);
  // The same variable: same project and same id.
  BOOL IsSameVariable(const CVariableBase* pVariable) const;
  BOOL IsSameVariable(const CRezeptSW& other) const;
  CString GetVariableText() const;
  // The raw value in the variable's measuring range; 0 without variable.
  double GetSetValue() const;
  // ValueToRaw of the middle of the variable's measuring range.
  static double GetDefaultRawValue(const CVariableBase& variable);

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  void SetProjekt(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }
  DWORD GetType() const { return m_dwType; }
  void SetType(DWORD dwType) { m_dwType = dwType; }
  double GetRawValue() const { return m_dRawValue; }
  void SetRawValue(double dRaw) { m_dRawValue = dRaw; }
  const CProjektVariable& GetLink() const { return m_variable; }
  // The link as it stands, without resolving it (a project's file written before its variables load).
  void SetLink(const CProjektVariable& link) { m_variable = link; }
  CRezeptur* GetRezeptur() const { return m_pRezeptur; }
  void SetRezeptur(CRezeptur* pRezeptur) { m_pRezeptur = pRezeptur; }
  LONG GetOrder() const { return m_nOrder; }
  void SetOrder(LONG nOrder) { m_nOrder = nOrder; }

  // The holder.
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CString GetPropDisplayName() override;
  CString GetPropModuleName() override;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  // "VarName", "VarTagName", "VarUnit", "Minimum", "SetValue", "Maximum", "RecipeVar", "OrderID".
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CRezeptSW"); }
  static CPropBase* CreatePropBase() { return new CRezeptSW; }
  static CPropStatic m_cStatic;

  // Automation ("IRecipeValue").
  enum : DISPID { DISPID_SW_PARENT = 1, DISPID_SW_TYPE = 2, DISPID_SW_VALUE = 3, DISPID_SW_ITEMVARIABLE = 4 };

 protected:
  DECLARE_DISPATCH_MAP()
  LPDISPATCH DispParent();
  LONG DispType() { return static_cast<LONG>(m_dwType); }
  double DispGetValue() { return m_dRawValue; }
  void DispSetValue(double dValue);
  LPDISPATCH DispItemVariable();

 private:
  // The variable's properties, shown disabled; unchanged without a variable.
  void GetVarNameProp(CString& value, CPropParam* pParam, int&);
  void GetTagProp(CString& value, CPropParam* pParam, int&);
  void GetUnitProp(CString& value, CPropParam* pParam, int&);
  void GetMinProp(double& value, CPropParam* pParam, int&);
  void GetMaxProp(double& value, CPropParam* pParam, int&);
  // The set value in the measuring range; editable only in the holder's modes 2 and 4. A
  // written value is stored as the raw value unchanged.
  void GetSetValueProp(double& value, CPropParam* pParam, int&);
  tagPropError SetSetValueProp(const double& value, int) {
    m_dRawValue = value;
    return PROP_OK;
  }
  void GetLinkProp(CProjektVariable& value, CPropParam*, int&) { value = m_variable; }
  tagPropError SetLinkProp(const CProjektVariable& value, int) {
    m_variable = value;
    return PROP_OK;
  }
  void GetOrderProp(LONG& value, CPropParam* pParam, int&);
  template <class T>
  tagPropError Refuse(const T&, int) {
    return PROP_OUTOFLIMITS;
  }

  void Init();

  CProjektPtr m_projekt;
  DWORD m_dwType = 0;
  double m_dRawValue = 0.0;
  CProjektVariable m_variable;
  CRezeptur* m_pRezeptur = nullptr;
  LONG m_nOrder = 0;
};
