// One archived variable of an archive definition: the variable it records, where its values
// come from in a follow-up archive, and its run-time record and calculation state.
#pragma once

#include "platform/framework.h"
#include "vynor/Archiv/ArchivRecord.h"
#include "vynor/Archiv/KnlRecord.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/Variablen/ProjektVariable.h"

class CProjekt;
class CVariableRT;
class W;

class QV_CVarArv : public QV_VBABaseCmdTarget {
  DECLARE_SERIAL(QV_CVarArv)

 public:
  QV_CVarArv() = default;
  explicit QV_CVarArv(CProjekt* pProjekt) : m_Variable(pProjekt) { m_pProjekt = pProjekt; }
  ~QV_CVarArv() override = default;

  // Tag (sub-version 3), indices, source, calculations, the variable link.
  void Serialize(CArchive& ar) override;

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

 private:
  CProjekt* m_pProjekt = nullptr;
  CVariableRT* m_pVariableRT = nullptr;
};
