// One archived variable of an archive definition: the variable it records, where its values
// come from in a follow-up archive, and its run-time record and calculation state.
#pragma once

#include "platform/framework.h"
#include "vynor/Archiv/ArchivRecord.h"
#include "vynor/Archiv/KnlRecord.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/Variablen/ProjektVariable.h"

class CProjekt;

class QV_CVarArv : public QV_VBABaseCmdTarget {
  DECLARE_SERIAL(QV_CVarArv)

 public:
  QV_CVarArv() = default;
  explicit QV_CVarArv(CProjekt* pProjekt) : m_Variable(pProjekt) { m_pProjekt = pProjekt; }
  ~QV_CVarArv() override = default;

  // Tag (sub-version 3), indices, source, calculations, the variable link.
  void Serialize(CArchive& ar) override;

  CProjekt* GetProjekt() const { return m_pProjekt; }
  CVariableBase* GetVariable() const { return m_Variable.GetVariable(); }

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
};
