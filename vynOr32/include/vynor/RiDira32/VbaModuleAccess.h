// CVbaModuleAccess: one code module of a project's VBA engine project, reached through the
// project's automation object. It lists and finds the module's procedures, adds procedures
// written as text, and calls a procedure, also with the parameter values of a macro call as
// texts. Without an engine project (this runtime attaches none) every operation answers failure.
#pragma once

#include <vector>

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"

class CProjekt;
class IVbaCodeModule;

class CVbaModuleAccess {
 public:
  CVbaModuleAccess(CProjekt* pProjekt, const CString& strModuleName)
      : m_pProjekt(pProjekt), m_strModuleName(strModuleName) {}

  // The module of the name, added when the engine project has none; none without engine project
  // or name.
  IVbaCodeModule* GetModule() const;
  // Appends the procedure names (those containing the filter, all without one).
  BOOL ListProcedures(CStringList& target, LPCTSTR pszFilter) const;
  BOOL ProcedureExists(LPCTSTR pszName) const;
  BOOL ShowProcedure(LPCTSTR pszName) const;
  // The dispatch interface (counted) and dispatch id of the procedure; none when it is missing.
  IDispatch* FindProcedure(LPCTSTR pszName, DISPID& dispId) const;

  // The name between "Sub " (else "Function ") and the last "(", when that stands at position 5
  // or later; else empty.
  static CString GetProcedureName(const CString& strDeclaration);
  // Adds an empty procedure of the declaration and shows it; strName receives its name. With
  // bUnique a name that exists takes the preferred suffix, else the first free number 0 … 1999.
  BOOL AddProcedure(const CString& strDeclaration, CString& strName, BOOL bUnique, LPCTSTR pszSuffix) const;
  // The code added to the module through a temporary file.
  BOOL ImportCodeText(const CString& strText) const;

  // The procedure called with the object, or with the object and a number; FALSE when the
  // procedure is missing or the call failed.
  BOOL CallMacro(LPCTSTR pszName, LPDISPATCH pObject) const;
  BOOL CallMacro(LPCTSTR pszName, VARIANT& result, LPDISPATCH pObject) const;
  BOOL CallMacro(LPCTSTR pszName, LPDISPATCH pObject, LONG nValue) const;
  // The procedure called with the ParamValue of each CFunctionParam of the list, in order, as
  // texts; only while macros are enabled (a macro host exists). A failed call is reported.
  BOOL CallMacroDynamic(LPCTSTR pszName, const QV_CObList& parameters) const;

 private:
  // Invokes the procedure as a method with the arguments (in call order) while the global and
  // the macro lock counters are held; a failure of the call is the automation exception.
  BOOL Invoke(LPCTSTR pszName, std::vector<VARIANT>& args, VARIANT* pResult) const;
  // The declaration as a procedure text, added when no procedure of its name exists.
  BOOL TryAdd(const CString& strDeclaration, const CString& strEnding, CString& strName) const;

  CProjekt* m_pProjekt;
  CString m_strModuleName;
};
