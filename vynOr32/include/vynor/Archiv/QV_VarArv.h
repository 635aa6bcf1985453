// One archived variable of an archive definition: the variable it records, where its values
// come from in a follow-up archive, and its run-time record and calculation state.
#pragma once

#include "platform/framework.h"
#include "vynor/Archiv/ArchivRecord.h"
#include "vynor/Archiv/KnlRecord.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/Variablen/ProjektVariable.h"

class CProjekt;
class CVariableRT;
class W;

class QV_CVarArv : public QV_VBABaseCmdTarget, public CPropBase {
  DECLARE_SERIAL(QV_CVarArv)

 public:
  QV_CVarArv();
  explicit QV_CVarArv(CProjekt* pProjekt);
  ~QV_CVarArv() override = default;

  // Tag (sub-version 3), indices, source, calculations, the variable link.
  void Serialize(CArchive& ar) override;

  // The property holder; its path is the display text.
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return m_pProjekt; }
  CString GetPropDisplayName() override { return GetDisplayText(); }
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"QV_CVarArv"); }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  // The link's display text; a source calculation wraps it with the source variable, a source
  // archive goes in front: "AB, AV (T1, V)".
  CString GetDisplayText() const;

  CProjekt* GetProjekt() const { return m_pProjekt; }
  // The running variable of the link, resolved on first use and kept; null when it does not
  // resolve. ForgetVariable drops the kept one (the link or the variables changed).
  CVariableRT* GetVariable();
  void ForgetVariable() { m_pVariableRT = nullptr; }

  // The variable's current value into the record; with a time (seconds and fraction) the
  // record takes that time instead. Sets the value-arrived flag; TRUE.
  BOOL SetValueFromVariable(CVariableRT* pVariable, const double* pdTime = nullptr);
  // A driver value older than the record leaves it (FALSE); the flag is set either way.
  BOOL SetValueFromDriverValue(const W& value);

  DWORD m_dwIndex = 0;
  DWORD m_dwIndexSource = 0;
  CString m_strShortName;
  CString m_strSourceVar;
  BYTE m_nCalculation = 0;
  BYTE m_nSourceCalc = 0;
  CProjektVariable m_Variable;

  // Run time: the value the next written record carries, whether a value arrived, and the
  // calculation that follow-up archives read.
  CArchivRecord m_Record;
  BYTE m_bValueArrived = 0;
  CBerVar m_BerVar;
  // The variable's value as the main thread last gave it to the archive, under the archive's
  // lock: the archive thread's period start resets the calculation with it.
  double m_dLatestValue = 0.0;

 private:
  template <class T, T QV_CVarArv::*pMember>
  void GetMemberProp(T& value, CPropParam*, int&) {
    value = this->*pMember;
  }
  template <class T, T QV_CVarArv::*pMember>
  tagPropError SetMemberProp(const T& value, int) {
    this->*pMember = value;
    return PROP_OK;
  }
  void GetVariableProp(CProjektVariable& value, CPropParam*, int&) { value = m_Variable; }
  tagPropError SetVariableProp(const CProjektVariable& value, int);

  CProjekt* m_pProjekt = nullptr;
  CVariableRT* m_pVariableRT = nullptr;
};
