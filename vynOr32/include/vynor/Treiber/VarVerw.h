// CVarVerw: the project's variable manager, as far as the variables need it: it owns the
// variables and the data types in maps keyed by id, finds them by id and by name, iterates
// them, and searches a simple type by data type code. Reading, writing and status texts go to
// the drivers through its virtual operations, which answer failure until a manager bound to
// the drivers replaces them.
#pragma once

#include <memory>

#include "platform/framework.h"

class CBaseType;
class CProjekt;
class CSimpleType;
class CUnitMgr;
class CVariableBase;
class SL;
class W;

class CVarVerw : public CObject {
 public:
  // Creates the project's unit manager.
  explicit CVarVerw(CProjekt* pProjekt);
  CVarVerw(const CVarVerw&) = delete;
  CVarVerw& operator=(const CVarVerw&) = delete;
  ~CVarVerw() override;

  CProjekt* GetProjekt() const { return m_pProjekt; }

  // Takes the variable over under its id, replacing (and deleting) one of the same id.
  void AddVariable(CVariableBase* pVariable);
  CVariableBase* GetVariableById(DWORD dwId) const;
  // Null after the last; pos starts null.
  CVariableBase* GetFirstVariable(POSITION& pos) const;
  CVariableBase* GetNextVariable(POSITION& pos) const;
  // Fast: the name index, and for "name[i]" the base variable (not of a structure type) with
  // i in pnIndex (-1 otherwise). Slow: every name, regardless of case.
  CVariableBase* FindVariable(LPCWSTR pszName, int* pnIndex, BOOL bFast) const;

  // Takes the type over under its id, replacing (and deleting) one of the same id.
  void AddType(CBaseType* pType);
  CBaseType* GetType(DWORD dwId) const;
  CBaseType* GetFirstType(POSITION& pos) const;
  CBaseType* GetNextType(POSITION& pos) const;
  // The first simple type of that code in map order; with bSystemOnly a visible system type.
  CSimpleType* FindSimpleType(BYTE byDataType, BOOL bSystemOnly) const;

  CUnitMgr& GetUnitMgr() const { return *m_pUnits; }
  // Gives every run-time variable the selected conversion unit of the primary unit its unit
  // text names, or none.
  void ApplySecondaryUnits();

  // The variables' only road to the drivers.
  virtual BOOL ReadVariableValue(W& value, CVariableBase* pVariable);
  virtual BOOL WriteValueList(SL& values);
  virtual BOOL WriteVariableText(int nKind, LPCWSTR pszText, CVariableBase* pVariable, DWORD dwStatusLow,
                                 DWORD dwStatusHigh, DWORD dwSeconds, WORD wMilliseconds, BOOL bWithStatus,
                                 BOOL bWithTime);
  virtual BOOL GetStatusText(CProjekt* pProjekt, ULONGLONG ullStatus, CString& text, int nReserved);

 private:
  CProjekt* m_pProjekt;
  CMap<DWORD, DWORD, CVariableBase*, CVariableBase*> m_variables;
  CMap<CString, LPCTSTR, CVariableBase*, CVariableBase*> m_names;
  CMap<DWORD, DWORD, CBaseType*, CBaseType*> m_types;
  std::unique_ptr<CUnitMgr> m_pUnits;
};
