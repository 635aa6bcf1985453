// The parts of an interlocking: a condition (CVerBed: a compiled bit formula with a name, a text
// and an unlock flag), an interlocking variable (CVerVar: a variable the conditions read) and an
// action (CBefPara: the parameters of one command that may be given to a variable, with its
// conditions). Their records lie inside the interlocking's record in "verriegel.cmp".
#pragma once

#include <memory>
#include <vector>

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Sy_Ma32/CombiFormel.h"
#include "vynor/Variablen/ProjektVariable.h"

class CVerrieg;
class CVariableRT;

// Command types of an action.
enum : BYTE {
  BEF_SINGLE = 0,
  BEF_DOUBLE = 1,
  BEF_SETPOINT = 2,
  BEF_STATUS = 3,
  BEF_REPLACE = 4,
  BEF_MANUAL = 5,
  BEF_BLOCK = 6,
  BEF_RELEASE = 7,
  BEF_LOCK = 8,
  BEF_REVISION = 9,
};
// Directions of an action.
enum : BYTE { BEF_DIR_OFF = 0, BEF_DIR_ON = 1, BEF_DIR_DIFF = 2, BEF_DIR_DIST = 3, BEF_DIR_NONE = 4, BEF_DIR_DIR = 5 };

// The least bytes of the records, for checking a count against the bytes left.
inline constexpr ULONGLONG VERBED_MIN_RECORD = 10;
inline constexpr ULONGLONG VERVAR_MIN_RECORD = 7;
inline constexpr ULONGLONG BEFPARA_MIN_RECORD = 19;

class CVerBed : public CObject {
  DECLARE_SERIAL(CVerBed)

 public:
  // The formula checks its inputs: a missing value answers 2, an invalid one 3.
  CVerBed() { m_formula.SetInputCheck(TRUE); }
  explicit CVerBed(CProjekt* pProjekt) : m_projekt(pProjekt) { m_formula.SetInputCheck(TRUE); }
  // Copies project, name, unlock flag, text, the formula and the number; not the owner.
  CVerBed(const CVerBed& other);
  CVerBed& operator=(const CVerBed&) = delete;

  // Version tag (sub-version 2), the formula record, unlock flag, text; the name from 6500.2.
  void Serialize(CArchive& ar) override;
  // Compiles the text against the project's status-bit names into the formula; the text is not
  // kept. Answers 0.
  int SetFormula(const CString& text);

  CCombiFormel& GetFormula() { return m_formula; }
  const CCombiFormel& GetFormula() const { return m_formula; }
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }

  CString m_strName;
  CString m_strText;
  BYTE m_bUnlock = 0;
  // The position counted from the end of the action's list, set when the action is read.
  LONG m_nNumber = 0;
  CVerrieg* m_pOwner = nullptr;

 private:
  CCombiFormel m_formula;
  CProjektPtr m_projekt;
};

class CVerVar : public CObject {
  DECLARE_SERIAL(CVerVar)

 public:
  CVerVar() = default;
  explicit CVerVar(CProjekt* pProjekt) : m_link(pProjekt), m_projekt(pProjekt) {}
  CVerVar(const CVerVar& other);
  CVerVar& operator=(const CVerVar&) = delete;

  // Version tag (sub-version 2), the text; from 6200.2 the link record, before it the
  // variable id, skipped (the link is built from the text as a name).
  void Serialize(CArchive& ar) override;
  // "tta:%s pv:%s": the text and the name of the variable the link resolves to.
  void Dump(CString& text) const;

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }

  CString m_strText;
  CProjektVariable m_link;

 private:
  CProjektPtr m_projekt;
};

class CBefPara : public CObject {
  DECLARE_SERIAL(CBefPara)

 public:
  CBefPara() = default;
  explicit CBefPara(CProjekt* pProjekt) : m_variable(pProjekt) {}
  // Copies every member and each condition; the owner becomes pOwner.
  CBefPara(const CBefPara& other, CVerrieg* pOwner);
  CBefPara(const CBefPara&) = delete;
  CBefPara& operator=(const CBefPara&) = delete;

  // The record, with a version tag of sub-version 12 and the later fields behind their gates.
  void Serialize(CArchive& ar) override;

  // Mode 0: type text, ": ", variable text and the bracket part (with the value for a set value
  // or manual correction with direction DIR); mode 1: type text and bracket part; else the type
  // text.
  CString GetText(int nMode) const;
  // "prj:%s bef:%s tta:%s pv:%s typ:%u dir:%u ".
  void Dump(CString& text) const;
  // The command kind (1..14) of the action for the variable (or the command variable).
  int GetCommandKind(CVariableRT* pVariable) const;
  BOOL Matches(CVariableRT* pVariable, BYTE byType, ULONGLONG ullValue, BOOL bFlag) const;
  // The command name of (type, direction); types 6, 7 and 8 always with direction 4.
  BOOL GetCommandName(CString& name) const;
  static BOOL FindCommandName(const CString& name, BYTE& byType, BYTE& byDirection);
  // The text of a direction; direction 4 of types 2 and 5 is "Set value".
  static CString GetDirectionText(BYTE byDirection, BYTE byType);
  static CString GetTypeText(BYTE byType);

  // The variable the command is given to; null when the link does not resolve.
  CVariableRT* GetCommandVariable() const;
  CProjekt* GetProjekt() const { return m_variable.GetProjekt(); }

  BOOL IsSingleCommand() const { return m_byType == BEF_SINGLE; }
  BOOL IsSwitchCommand() const { return m_byType < BEF_STATUS; }
  BOOL IsSetpointInput() const { return m_byType == BEF_SETPOINT; }
  BOOL IsSetpointInputNone() const { return IsSetpointInput() && m_byDirection == BEF_DIR_NONE; }
  BOOL IsStatusInput() const { return m_byType == BEF_STATUS; }
  BOOL IsStatusInputNone() const { return IsStatusInput() && m_byDirection == BEF_DIR_NONE; }
  BOOL IsReplace() const { return m_byType == BEF_REPLACE; }
  BOOL IsManualCorrection() const { return m_byType == BEF_MANUAL; }
  BOOL IsManualCorrectionNone() const { return IsManualCorrection() && m_byDirection == BEF_DIR_NONE; }
  BOOL IsManualCorrectionDir() const { return IsManualCorrection() && m_byDirection == BEF_DIR_DIR; }
  BOOL IsBlock() const { return m_byType == BEF_BLOCK; }
  BOOL IsRelease() const { return m_byType == BEF_RELEASE; }
  BOOL IsLock() const { return m_byType == BEF_LOCK; }
  BOOL IsRevision() const { return m_byType == BEF_REVISION; }
  WORD GetButtonId() const { return m_wButtonId; }

  INT_PTR GetConditionCount() const { return static_cast<INT_PTR>(m_conditions.size()); }
  CVerBed* GetCondition(INT_PTR n) const { return m_conditions[static_cast<size_t>(n)].get(); }
  // Appends a new condition for the command variable's project, owned by the action's owner.
  CVerBed* AddCondition();

  CString m_strVariable;
  CProjektVariable m_variable;
  BYTE m_byType = BEF_SINGLE;
  BYTE m_byDirection = BEF_DIR_ON;
  BYTE m_byCommandState = 1;
  BYTE m_bCelBlock = 0;
  DWORD m_dwTimeout = 30;
  ULONGLONG m_ullStateMask = 0;
  BYTE m_bActual = 0;
  BYTE m_bUseQoc = 0;
  BYTE m_byQoc = 0;
  double m_dValue = 0.0;
  CVerrieg* m_pOwner = nullptr;
  WORD m_wExecuteLevel = 0;
  WORD m_wUnlockLevel = 0;
  CString m_strPicture;
  WORD m_wButtonId = 0;
  BYTE m_bCloseWindow = 0;
  BYTE m_bTwoHand = 0;
  BYTE m_bTwoLevel = 1;
  DWORD m_dwEdgeDelay = 1000;

 private:
  void SerializeConditions(CArchive& ar);

  std::vector<std::unique_ptr<CVerBed>> m_conditions;
};

// The variable text of a record: from the given version the link record (its display text
// replaces the text when the link resolves), before it a variable id that is skipped and a link
// built from the text as a variable name.
void SerializeVariableLink(CArchive& ar, BOOL bLinkRecord, CProjekt* pProjekt, CString& text, CProjektVariable& link);
