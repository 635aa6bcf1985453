// CVBAVarTypesObj: the automation collection of a project's data types. Besides finding a
// type by name or by position it creates simple types from a base type and empty structure
// types at run time; "Export" and "Import" change nothing.
#pragma once

#include "platform/com_cmdtarget.h"
#include "platform/variant.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/RiDira32/VynorIids.h"

class CVarVerw;

// The automation errors of the creation members.
inline constexpr WORD VBA_ERR_OBJECT_EXISTS = 1000;
inline constexpr WORD VBA_ERR_INVALID_PARAMETERS = 1011;

class CVBAVarTypesObj : public QV_VBABaseCmdTarget {
  DECLARE_DYNCREATE(CVBAVarTypesObj)

 public:
  CVBAVarTypesObj();
  virtual void SetOwner(CVarVerw* pOwner) { m_pOwner = pOwner; }

  // Without an owner every member answers null or 0.
  virtual LPDISPATCH GetParent();
  virtual LONG GetCount();
  virtual LPDISPATCH Item(const VARIANT& index);
  // A copy of the base type under the new name; null when the base object is no type of this
  // manager. Created types take the manager's free run-time ids.
  virtual LPDISPATCH CreateSimpleType(LPCOLESTR pszName, LPDISPATCH pBaseType);
  virtual LPDISPATCH CreateComplexType(LPCOLESTR pszName);
  BOOL Export(LPCOLESTR) { return FALSE; }
  BOOL Import(LPCOLESTR) { return FALSE; }

 protected:
  DECLARE_DISPATCH_MAP()
  // The manager's end: the collection no longer reaches it.
  void DetachModule() override { m_pOwner = nullptr; }

 private:
  // Raises 1000 when a type of that name exists.
  void CheckNameIsFree(LPCOLESTR pszName) const;
  // The type added to the manager, with a reference for the caller; null (and deleted) when
  // the manager refuses it.
  LPDISPATCH AddCreatedType(class CBaseType* pType) const;

  CVarVerw* m_pOwner = nullptr;
};
