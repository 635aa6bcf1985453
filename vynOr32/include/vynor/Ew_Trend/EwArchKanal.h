// The archive channel that a trend channel names: the channel-table entry of an archived
// variable with the short name of the archive that holds it and the text it is shown under.
#pragma once

#include "vynor/Archiv/KnlRecord.h"

class CEwArchKanal : public CKnlRecord {
  DECLARE_SERIAL(CEwArchKanal)

 public:
  CEwArchKanal() = default;
  CEwArchKanal(const CString& strArchivName, const CString& strText, const CProjektVariable& variable,
               const CString& strShortName, const CString& strSourceVar, int nCalculation, int nSourceCalc);
  CEwArchKanal(const CEwArchKanal& other) : CKnlRecord() { *this = other; }
  CEwArchKanal& operator=(const CKnlRecord& other) override;
  CEwArchKanal& operator=(const CEwArchKanal& other) { return operator=(static_cast<const CKnlRecord&>(other)); }
  ~CEwArchKanal() override = default;

  // A version tag (sub-version 1), the entry's stream form, the archive name. Text and the
  // spare word are not stored.
  void Serialize(CArchive& ar) override;
  void SetVariable(const CProjektVariable& variable) { m_Variable = variable; }

  DWORD m_dwReserved = 0;
  CString m_strArchivName;
  CString m_strText;
};
