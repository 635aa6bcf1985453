// Set value programs: the outside programs that an element or a write-set-value function names
// instead of a value. The project keeps the known programs with their ids in SWDATEI.BIN; a
// program is started with a command line that carries the variable, the proposed value, the
// screen rectangle of the input and the limits.
#pragma once

#include "platform/afx_gdi.h"
#include "platform/framework.h"
#include "qvtools/QV_ObList.h"

class CProjekt;
class CVariableRT;

class CSWPrg : public CObject {
  DECLARE_SERIAL(CSWPrg)

 public:
  CSWPrg() = default;
  CSWPrg(DWORD dwId, LPCWSTR pszName) : m_dwId(dwId), m_strName(pszName) {}

  // Id, name, reserved word.
  void Serialize(CArchive& ar) override;

  DWORD GetId() const { return m_dwId; }
  const CString& GetName() const { return m_strName; }
  void SetName(LPCWSTR pszName) { m_strName = pszName; }
  DWORD GetReserved() const { return m_dwReserved; }

 private:
  DWORD m_dwId = 0;
  CString m_strName;
  DWORD m_dwReserved = 0;
};

// The project's programs, owned; ids are unique. Every change sets the modified flag, and
// serializing (either way) clears it.
class CSWPrgList : public CObject {
  DECLARE_SERIAL(CSWPrgList)

 public:
  CSWPrgList();

  // The programs as an object list: the count, then each program.
  void Serialize(CArchive& ar) override;

  // The highest id plus 1; 1 for an empty list.
  DWORD GetNextSWPrgId() const;
  CSWPrg* FindSWPrg(DWORD dwId) const;
  // Renames the program with the id, or adds one with it (with the next free id for id 0).
  CSWPrg* SetSWPrg(DWORD dwId, LPCWSTR pszName);
  BOOL DeleteSWPrg(DWORD dwId);

  INT_PTR GetCount() const { return m_programs.GetCount(); }
  BOOL IsModified() const { return m_bModified; }

 private:
  QV_CObList m_programs;
  BOOL m_bModified = FALSE;
};

// The path of SWDATEI.BIN in the project's system folder (run time: never the run-time variant).
CString GetSWPrgFilePath(const CProjekt& projekt);
// The list in the file, or null when it is absent; a damaged file, or one holding another
// class, is discarded whole with one error-log line naming it (nothing is raised).
CSWPrgList* ReadSWPrgFile(CProjekt& projekt, const CString& strPath);
// The project's list: the file's, or a new empty one.
CSWPrgList* LoadSWPrgList(CProjekt& projekt);
// The name of the program with the id, read anew from the file; FALSE (name empty) for id 0,
// an absent or damaged file, or an id the file does not hold.
BOOL GetSWPrgName(CProjekt& projekt, DWORD dwId, CString& strName);

// The value (measuring range) formatted with the variable's decimals.
CString FormatDecimals(const CVariableRT& variable, double dValue);

// What the command line of a program is built from. Values are raw (signal range); the
// rectangle is in screen coordinates.
struct SWPRG_INPUT {
  CString strProgram;
  CVariableRT* pVariable = nullptr;
  BOOL bRelative = FALSE;
  double dValue = 0.0;
  CString strText;
  double dMin = 0.0;
  double dMax = 0.0;
  CRect rect{0, 0, 0, 0};
  // The current value of a relative numeric in the measuring range (an element's input)
  // rather than as held (a function's parameters).
  BOOL bCurrentInMeasuringRange = TRUE;
};

// The program (its name when that file can be read, else its file name in the runtime's
// program folder), a blank and the variable's name, then behind semicolons the value, the
// rectangle's left, top, right and bottom and the limits (0 and 1 for Booleans, none for
// texts).
CString BuildSWPrgCommandLine(const SWPRG_INPUT& input);
// Starts the program with its command line (no shell) and does not wait for it; FALSE, with
// an error-log line, when it does not start.
BOOL StartSWPrg(const SWPRG_INPUT& input);
