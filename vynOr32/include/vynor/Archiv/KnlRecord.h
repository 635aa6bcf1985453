// The entry of one archived variable (channel) in an archive value file's channel table, and
// the calculation state every archived variable carries.
#pragma once

#include "platform/framework.h"
#include "vynor/Variablen/ProjektVariable.h"

class CProjekt;

class CKnlRecord : public CObject {
  DECLARE_SERIAL(CKnlRecord)

 public:
  static constexpr WORD kFixedSize = 48;

  CKnlRecord() = default;
  explicit CKnlRecord(CProjekt* pProjekt) : m_Variable(pProjekt) {}
  CKnlRecord(const CKnlRecord& other);
  virtual CKnlRecord& operator=(const CKnlRecord& other);
  ~CKnlRecord() override = default;

  // The stream form: tag, size, texts, codes, count, text flag, the variable link.
  void Serialize(CArchive& ar) override;

  // 48 + 2 × (short name + source variable), each cut to the 255 characters the entry holds.
  WORD GetSize() const;
  // The entry at the file's position, as one write; TRUE when it was written.
  BOOL Write(CFile& file);
  // The entry at the file's position; FALSE on a short read.
  BOOL Read(CFile& file);

  WORD m_nRecordSize = 0;
  BYTE m_nVersion = 1;
  CString m_strShortName;
  CString m_strSourceVar;
  CProjektVariable m_Variable;
  signed char m_nCalculation = 0;
  signed char m_nSourceCalc = 0;
  DWORD m_nValueCount = 0;
  BOOL m_bText = FALSE;
};

// The running calculation of an archived variable over its period, and its results.
class CBerVar : public CObject {
  DECLARE_SERIAL(CBerVar)

 public:
  static constexpr UINT kFixedSize = 120;

  CBerVar() = default;
  CBerVar(const CBerVar& other) : CObject() { *this = other; }
  virtual CBerVar& operator=(const CBerVar& other);
  ~CBerVar() override = default;

  void Serialize(CArchive& ar) override;
  // A new period from a value: the four results are the value, with status 0x40000; the
  // running fields and the count start at 0.
  void Reset(double dValue);
  // A value of the running period: the first sets sum, minimum and maximum (with its status
  // and time), later ones add to the sum and replace an extreme they pass; the count grows
  // and the period status takes the value's status in.
  void AddValue(double dValue, ULONGLONG nStatus, DWORD dwTime);
  // The results of the period that ends then: sum, average, minimum and maximum with their
  // statuses and times; without values all 0.0 with status 0x40000 at the end time. The next
  // period starts without values.
  void ClosePeriod(DWORD dwEnd);
  // The 120-byte block of 30 words; the statuses keep their low halves only.
  virtual void SerializeFixed(CArchive& ar);

  DWORD m_nTime = 0;
  DWORD m_nEndTime = 0;
  ULONGLONG m_nResStatus = 0;
  ULONGLONG m_nResMinStatus = 0;
  ULONGLONG m_nResMaxStatus = 0;
  DWORD m_nResMinTime = 0;
  DWORD m_nResMaxTime = 0;
  double m_dSum = 0.0;
  double m_dMin = 0.0;
  double m_dMax = 0.0;
  double m_dResSum = 0.0;
  double m_dResMean = 0.0;
  double m_dResMin = 0.0;
  double m_dResMax = 0.0;
  DWORD m_nCount = 0;
  ULONGLONG m_nStatus = 0;
  ULONGLONG m_nMinStatus = 0;
  ULONGLONG m_nMaxStatus = 0;
  DWORD m_nMinTime = 0;
  DWORD m_nMaxTime = 0;
  DWORD m_nCount2 = 0;
  DWORD m_nCount3 = 0;
};
