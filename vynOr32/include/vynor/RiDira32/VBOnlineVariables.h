// The online variable containers of the automation object model. A script creates a named
// container (CVB_COnlineVariable, "IOnlineVariable") in the project's collection
// (CVB_COnlineVariables, "IOnlineVariables", the project object's OnlineVariables), adds
// variables by name, defines it and then gets VariableChange for every new value of a
// contained variable. Each container is backed by one connection of kind 7 of the project's
// variable manager. While the application's macro-running flag is clear, the events reach no
// sink.
//
// When the project goes, the collection tells every container, which gives up its connection:
// a container that a script still holds answers as one without project.
#pragma once

#include "platform/framework.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/RiDira32/VynorIids.h"

class CProjektRT;
class CVariableRT;
class CVerbindung;
class CVB_CProject;
class CVB_COnlineVariables;

enum : DISPID {
  DISPID_ONLINEVARIABLES_PARENT = 1,
  DISPID_ONLINEVARIABLES_COUNT = 2,
  DISPID_ONLINEVARIABLES_ITEM = 3,
  DISPID_ONLINEVARIABLES_CREATE = 4,
  DISPID_ONLINEVARIABLES_DELETE = 5,
};

enum : DISPID {
  DISPID_ONLINEVARIABLE_PARENT = 1,
  DISPID_ONLINEVARIABLE_NAME = 2,
  DISPID_ONLINEVARIABLE_AKTIV = 3,
  DISPID_ONLINEVARIABLE_COUNT = 4,
  DISPID_ONLINEVARIABLE_ADD = 5,
  DISPID_ONLINEVARIABLE_REMOVE = 6,
  DISPID_ONLINEVARIABLE_ITEM = 7,
  DISPID_ONLINEVARIABLE_DEFINE = 8,
  DISPID_ONLINEVARIABLE_UNDEFINE = 9,
  DISPID_ONLINEVARIABLE_ADDBULK = 10,
  DISPID_ONLINEVARIABLE_SETMEMCFG = 11,
  DISPID_ONLINEVARIABLE_WRITEBACK = 12,
  DISPID_ONLINEVARIABLE_ACTIVATEBULKMODE = 13,
  DISPID_ONLINEVARIABLE_EVENTMODE = 14,
};

// The event of "DOnlineVariableEvents" that a container raises, with the variable's object.
enum : DISPID { DISPID_ONLINEVARIABLEEVENT_VARIABLECHANGE = 1 };

// The event modes: one VariableChange per value, or none after ActivateBulkMode.
enum : LONG { ONLINEVARIABLE_EVENTS_SINGLE = 0, ONLINEVARIABLE_EVENTS_BULK = 2 };

class CVB_COnlineVariable : public QV_VBABaseCmdTarget {
 public:
  // Makes the connection in the owner's project.
  CVB_COnlineVariable(CVB_COnlineVariables* pOwner, const CString& strName);
  ~CVB_COnlineVariable() override;
  CVB_COnlineVariable(const CVB_COnlineVariable&) = delete;
  CVB_COnlineVariable& operator=(const CVB_COnlineVariable&) = delete;

  const CString& GetName() const { return m_strName; }
  // The project goes: the connection is removed and the variables are forgotten.
  void DetachProjekt();
  // The collection goes: the container, which a script may still hold, has neither owner nor
  // project from now on.
  void DetachOwner();

 protected:
  DECLARE_INTERFACE_MAP()
  DECLARE_DISPATCH_MAP()

  LPDISPATCH GetParent();
  CString GetNameProp() { return m_strName; }
  BOOL GetAktiv();
  LONG GetCount() { return static_cast<LONG>(m_variables.GetCount()); }
  BOOL Add(LPCTSTR pszName);
  BOOL Remove(LPCTSTR pszName);
  LPDISPATCH Item(const VARIANT& index);
  BOOL Define();
  BOOL Undefine();
  // An array of texts, or a reference to one: each added as by Add; TRUE only when every one
  // was. FALSE for any other argument.
  BOOL AddBulk(const VARIANT& names);
  BOOL SetMemCfg(LPCTSTR, const VARIANT&, const VARIANT&, BOOL) { return FALSE; }
  BOOL WriteBack() { return FALSE; }
  BOOL ActivateBulkMode();
  LONG GetEventMode() { return m_nEventMode; }

 private:
  static void OnConnectionValue(DWORD_PTR dwContext, CVariableRT* pVariable);
  CProjektRT* GetProjekt() const;
  CVariableRT* FindVariable(LPCTSTR pszName) const;
  // The diagnosis record that the events of the container reach no sink.
  void LogEventsOff() const;

  CVB_COnlineVariables* m_pOwner;
  CString m_strName;
  CString m_strKey;
  CMapStringToPtr m_variables;
  LONG m_nEventMode = ONLINEVARIABLE_EVENTS_SINGLE;
  CVerbindung* m_pConnection = nullptr;
  QV_VBAConnectionPoints m_xEreignisse{this, DIID_DOnlineVariableEvents};
};

class CVB_COnlineVariables : public QV_VBABaseCmdTarget {
 public:
  explicit CVB_COnlineVariables(CVB_CProject* pProjectObject);
  // Releases every container.
  ~CVB_COnlineVariables() override;
  CVB_COnlineVariables(const CVB_COnlineVariables&) = delete;
  CVB_COnlineVariables& operator=(const CVB_COnlineVariables&) = delete;

  // The running project of the project object; none once it went.
  CProjektRT* GetProjekt() const;
  // The project goes: every container gives up its connection.
  void DetachProjekt();

 protected:
  DECLARE_DISPATCH_MAP()

  LPDISPATCH GetParent();
  LONG GetCount() { return static_cast<LONG>(m_containers.GetCount()); }
  LPDISPATCH Item(const VARIANT& index);
  // An empty name is "VBA_"; none when a container of the name exists.
  LPDISPATCH CreateOnlineVariables(LPCTSTR pszName);
  BOOL DeleteOnlineVariables(LPCTSTR pszName);

 private:
  CVB_CProject* m_pProjectObject;
  BOOL m_bDetached = FALSE;
  CMapStringToPtr m_containers;
};
