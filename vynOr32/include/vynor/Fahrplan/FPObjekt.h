// CFPObjekt: a switching value, the cell of a schedule's table: at its switching time (the
// column) it writes a value into its line's variable or executes its line's function.
// CFPObjektVar and CFPObjektFkt are the record forms of older files.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"
#include "qvtools/QV_Variant.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CProjekt;
class CFahrplan;
class CFPZeile;
class CFktBase;
class CVariableBase;
class SL;

class CFPObjekt : public QV_VBABaseCmdTarget {
  DECLARE_SERIAL(CFPObjekt)

 public:
  // The kinds of values (the type field).
  static constexpr LONG kVariable = 32;
  static constexpr LONG kFunction = 33;
  static constexpr LONG kVariableWithMacro = 34;
  static constexpr LONG kFunctionWithMacro = 35;
  static constexpr WORD kRecordVersion = 4;

  CFPObjekt();
  // A value of the running project: disabled until set, identifiers 0, a fresh GUID.
  explicit CFPObjekt(CProjekt* pProjekt);
  CFPObjekt(const CFPObjekt&) = delete;
  CFPObjekt& operator=(const CFPObjekt&) = delete;
  ~CFPObjekt() override = default;

  // WORD version 4: enabled, time id, line id, value, type, identifier pair, option, time,
  // line and own GUID, macros. Versions 0 to 3 are read; older ones get a fresh GUID.
  void Serialize(CArchive& ar) override;
  void Assign(const CFPObjekt& other);

  void SetZeilenId(DWORD dwId) { m_dwZeilenId = dwId; }
  // The time identifier; its low 16 bits also go into the low half of the identifier pair.
  void SetUhrzeitId(DWORD dwId);
  void SetIdPair(DWORD dwPair) { m_dwIdPair = dwPair; }
  // TRUE when the flag changed.
  BOOL SetEnabled(BOOL bEnabled);
  // TRUE when the option word changed.
  BOOL SetOption(LONG lOption);
  BOOL SetTyp(LONG lType);
  double GetValue() const;
  void SetFahrplan(CFahrplan* pFahrplan) { m_pFahrplan = pFahrplan; }
  // The schedule's line of the value's line identifier, and what it switches; none without.
  CFPZeile* GetZeile() const;
  CVariableBase* GetVariable() const;
  CFktBase* GetFunktion() const;
  // The line's text; empty without a line.
  void GetZeilenText(CString& strText) const;
  // A variable value adds its raw value to the list, a function value queues its function;
  // both enter the action into the chronological event list. FALSE when nothing was done.
  BOOL Execute(SL* pValues);
  void GetInfoText(CString& strText) const;
  void SetRawValue(const QV_CVariant& value) { m_value = value; }
  const QV_CVariant& GetRawValue() const { return m_value; }

  DWORD GetZeilenId() const { return m_dwZeilenId; }
  DWORD GetUhrzeitId() const { return m_dwUhrzeitId; }
  DWORD GetIdPair() const { return m_dwIdPair; }
  BOOL IsEnabled() const { return m_bEnabled; }
  LONG GetTyp() const { return m_lType; }
  LONG GetOption() const { return m_lOption; }
  WORD GetRecordVersion() const { return m_wRecordVersion; }
  BOOL IsVariable() const { return m_lType == kVariable || m_lType == kVariableWithMacro; }
  BOOL IsFunktion() const { return m_lType == kFunction || m_lType == kFunctionWithMacro; }
  CFahrplan* GetFahrplan() const { return m_pFahrplan; }
  const GUID& GetGuid() const { return m_guid; }
  GUID m_timeGuid{};
  GUID m_lineGuid{};
  GUID m_guid{};

 protected:
  // Fields 1 to 8 and the macros: the form of the older record classes.
  void SerializeCommon(CArchive& ar, WORD wVersion, WORD& wRead);
  void SerializeGuids(CArchive& ar, WORD wRead);
  BOOL WriteVariable(SL* pValues);
  BOOL ExecuteFunction();

  CProjekt* m_pProjekt = nullptr;
  WORD m_wRecordVersion = kRecordVersion;
  BOOL m_bEnabled = TRUE;
  DWORD m_dwUhrzeitId = 0xFFFFFFFF;
  DWORD m_dwIdPair = 0xFFFFFFFF;
  DWORD m_dwZeilenId = 0xFFFFFFFF;
  QV_CVariant m_value;
  LONG m_lType = kVariable;
  LONG m_lOption = 0;
  CFahrplan* m_pFahrplan = nullptr;
  QV_CObList m_macros;
};

// Values of older files, written with record version 2 (variables) or 1 (functions), without
// GUIDs.
class CFPObjektVar : public CFPObjekt {
  DECLARE_SERIAL(CFPObjektVar)

 public:
  void Serialize(CArchive& ar) override;
};

class CFPObjektFkt : public CFPObjekt {
  DECLARE_SERIAL(CFPObjektFkt)

 public:
  void Serialize(CArchive& ar) override;
};
