// The reader of an S7-GRAPH source file: the steps with their interlock and supervision
// conditions and the transitions leaving them (numbers from the "(*$_NUM" pragmas, step names
// resolved to numbers), the positions of the block's input and output parameters in the
// instance data block, the block name and the "(*$_CMPSET" settings. It reads only what the
// viewer needs and skips every line it does not recognise.
#pragma once

#include "platform/framework.h"

// One transition leaving one step; the targets are the successor step numbers in the order of
// the "TO" line, byJump marks a successor reached by a jump.
struct CGraph7Transition {
  CGraph7Transition(LONG nNum, const CString& strNam) : nNumber(nNum), strName(strNam) {}
  CGraph7Transition(const CGraph7Transition& other);
  CGraph7Transition& operator=(const CGraph7Transition&) = delete;

  LONG nNumber = 0;
  CString strName;
  CString strCondition;
  CArray<LONG, LONG> targets;
  BYTE byJump = 0;
};

// The transitions of a step; the step owns them.
class CGraph7TransitionArray : public CArray<CGraph7Transition*, CGraph7Transition*> {};

class CGraph7Step : public CObject {
 public:
  CGraph7Step(LONG nNumber, const CString& strName) : m_nNumber(nNumber), m_strName(strName) {}
  ~CGraph7Step() override;

  LONG GetNumber() const { return m_nNumber; }
  const CString& GetName() const { return m_strName; }
  const CString& GetInterlock() const { return m_strInterlock; }
  const CString& GetSupervision() const { return m_strSupervision; }
  CGraph7TransitionArray& GetTransitions() { return m_transitions; }
  const CGraph7TransitionArray& GetTransitions() const { return m_transitions; }

  void SetInterlock(const CString& strCondition) { m_strInterlock = strCondition; }
  void SetSupervision(const CString& strCondition) { m_strSupervision = strCondition; }

 private:
  LONG m_nNumber;
  CString m_strName;
  CString m_strInterlock;
  CString m_strSupervision;
  CGraph7TransitionArray m_transitions;
};

// Indexed by step number; numbers without a step hold null. The owner deletes the steps.
typedef CArray<CGraph7Step*, CGraph7Step*> CGraph7StepArray;

// Where a block parameter lies in the instance data block.
struct CGraph7Address {
  LONG nByte;
  LONG nBit;
};

class CGraph7File : public CStdioFile {
 public:
  explicit CGraph7File(const CString& strPath) : m_strPath(strPath) {}

  // The next line that is not empty, trimmed at both ends; FALSE at the end of the file.
  using CStdioFile::ReadString;
  BOOL ReadString(CString& rString) override;

  // Puts step 0 "Graph7-Initialisierung" into the table, then every step of the file at the
  // index of its number, each with its transitions. FALSE when the file cannot be read.
  BOOL ParseChain(CGraph7StepArray& steps);
  // name → CGraph7Address (new records, owned by the map's owner; a replaced one is deleted)
  // of every VAR_INPUT and VAR_OUTPUT parameter; the parameters' size in bytes, 0 on failure.
  LONG ReadDeclarations(CMapStringToPtr* pAddresses);
  BOOL ReadBlockName(CString& strName);
  // The name and value pairs of the first "(*$_CMPSET" block; their count, 0 on failure.
  LONG ReadCmpSet(CMapStringToString* pSettings);

  // The number of the line's "(*$_NUM" pragma, -1 without one.
  static LONG GetNumberPragma(const CString& strLine);
  // The text after ":=" of a "CONDITION" line.
  static BOOL GetCondition(const CString& strLine, CString& strCondition);

 private:
  BOOL ParseStep(const CString& strLine, CGraph7StepArray& steps);
  BOOL ParseTransition(const CString& strLine, CGraph7StepArray& steps);
  BOOL ParseTargets(const CString& strLine, CGraph7Transition* pTransition, const CGraph7StepArray& steps);
  // The condition of the transition block up to "END_TRANSITION" (the last one wins).
  void ReadTransitionBlock(CGraph7Transition& transition);
  // The step number of a name within the table, -1 for a name the file has not named, -2 for
  // a number beyond the table.
  LONG StepNumberOf(const CString& strName, const CGraph7StepArray& steps) const;

  CString m_strPath;
  CMap<CString, LPCTSTR, LONG, LONG> m_stepNumbers;
};
