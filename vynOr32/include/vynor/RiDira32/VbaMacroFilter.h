// The parameters of one macro call, kept with the project data: QV_CVbaMacroFilter names the
// macro and its project, with a break-on-error switch, an info word and the parameter values in
// call order (CFunctionParam, one text each). Both records are property holders, so that every
// field is reached by name ("MacroName", "IsBreakOnError", "Info", "ProjectName", "Parameters",
// "ParamValue").
//
// The call record is stored as a layout number, 11 from project version 6500 on (with a version
// tag and the parameter list) and 10 before (neither); then the name, the switch and the info
// word (16 bits each), the project name and three reserved words.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Prop/PropBase.h"

class CFunctionParam : public CObject, public CPropBase {
  DECLARE_SERIAL(CFunctionParam)

 public:
  explicit CFunctionParam(CProjekt* pProjekt = nullptr) : m_projekt(pProjekt) {}
  // The project given, the source's value.
  CFunctionParam(CProjekt* pProjekt, const CFunctionParam& source);
  // The project the source reports and its value.
  CFunctionParam(const CFunctionParam& source);
  CFunctionParam& operator=(const CFunctionParam&) = delete;

  // Loading takes the project of the archive's context; the record is the value alone.
  void Serialize(CArchive& ar) override;
  // The project the source reports and its value.
  void Assign(const CFunctionParam& source);
  using CPropBase::Assign;

  const CString& GetParamValue() const { return m_strParamValue; }
  void SetParamValue(const CString& strValue) { m_strParamValue = strValue; }

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return m_projekt.GetProjekt(); }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFunctionParam"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CFunctionParam; }
  static CPropStatic m_cStatic;

 private:
  void GetValueProp(CString& value, CPropParam*, int&) { value = m_strParamValue; }
  tagPropError SetValueProp(const CString& value, int);

  CProjektPtr m_projekt;
  CString m_strParamValue;
};

class QV_CVbaMacroFilter : public CObject, public CPropBase {
  DECLARE_SERIAL(QV_CVbaMacroFilter)

 public:
  QV_CVbaMacroFilter();
  QV_CVbaMacroFilter(const QV_CVbaMacroFilter&) = delete;
  // The fields and copies of the source's parameters (its empty entries skipped); the old
  // parameters are deleted.
  QV_CVbaMacroFilter& operator=(const QV_CVbaMacroFilter& source);

  void Serialize(CArchive& ar) override;

  CString m_strMacroName;
  WORD m_wIsBreakOnError = 0;
  WORD m_wInfo = 0;
  CString m_strProjectName;
  DWORD m_dwReserved[3] = {};
  // Owns its CFunctionParam records.
  QV_CObList m_parameters{10};

  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"QV_CVbaMacroFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new QV_CVbaMacroFilter; }
  static CPropStatic m_cStatic;

 private:
  template <CString QV_CVbaMacroFilter::*pMember>
  void GetTextProp(CString& value, CPropParam*, int&) {
    value = this->*pMember;
  }
  template <CString QV_CVbaMacroFilter::*pMember>
  tagPropError SetTextProp(const CString& value, int) {
    this->*pMember = value;
    return PROP_OK;
  }
  void GetBreakProp(bool& value, CPropParam*, int&) { value = m_wIsBreakOnError != 0; }
  tagPropError SetBreakProp(const bool& value, int) {
    m_wIsBreakOnError = value ? 1 : 0;
    return PROP_OK;
  }
  void GetInfoProp(WORD& value, CPropParam*, int&) { value = m_wInfo; }
  tagPropError SetInfoProp(const WORD& value, int) {
    m_wInfo = value;
    return PROP_OK;
  }
  // Index -1: the number of parameters; 0 or more: the parameter there, none beyond the end.
  void GetParametersNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam*);
  // Appends a new, empty parameter, whatever the index, and hands it out.
  tagPropError SetParametersNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild);
};
