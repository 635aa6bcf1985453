// CFktBase: what every function of a project has (number, name, execution flags, project,
// equipment groups, parameter text cache), its stored record, its properties and automation
// members, and the virtual operations that each function class fills in.
#pragma once

#include "platform/framework.h"
#include "vynor/Projekt/ExecItem.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CFktListe;
class CWnd;
class CTempLogin;
class QV_CMemFile;
struct FKT_QUEUE_ENTRY;

// Execution flags: where a triggered function runs. Bits 4 to 7 are reserved.
enum : BYTE {
  FKT_EXEC_ACTUAL = 0x01,   // on the computer where it is triggered
  FKT_EXEC_SERVER = 0x02,   // on the server of the project's network
  FKT_EXEC_CLIENT = 0x04,   // on the clients
  FKT_EXEC_STANDBY = 0x08,  // on the standby server
  FKT_EXEC_MASK = 0x0F,
};

class CFktBase : public QV_VBABaseCmdTarget, public CPropBase, public CExecItem {
  DECLARE_SERIAL(CFktBase)

 public:
  explicit CFktBase(CProjekt* pProjekt = nullptr);
  CFktBase(const CFktBase&) = delete;
  CFktBase& operator=(const CFktBase&) = delete;
  ~CFktBase() override = default;

  // The record: a version tag (sub-version 4), the number, the flags and the name; the
  // reserve word from (6000, 3), the property block from (6000, 2), the equipment groups from
  // (6500, 4). Loading takes the project from the archive's context first.
  void Serialize(CArchive& ar) override;

  // ---- the operations each class fills in ----
  // Called by SetProjekt after the project changed; classes pass it to their project-bound
  // members.
  virtual void OnSetProjekt(CProjekt*) {}
  // Getter and setter of "SystemModelGroup": the group links in their stored form.
  virtual void GetSystemModelGroupData(QV_CMemFile& file, CPropParam* pParam, int& nArg);
  virtual tagPropError SetSystemModelGroupData(QV_CMemFile& file, int nArg);
  // FALSE when the object the function acts on is missing.
  virtual BOOL IsAvailable() { return TRUE; }
  virtual BOOL Check(LPARAM) { return TRUE; }
  // Copies the source into this function; derived classes call it first, then copy their own
  // members.
  virtual void Assign(const CFktBase* pSource);
  using CPropBase::Assign;
  virtual void Notify(LPARAM) {}
  // "Functions" (plural) or "Function".
  virtual void GetKindText(CString& strText, BOOL bPlural);
  virtual DWORD GetFktType() const { return 0; }
  // The class preset: low four bits the flags of a new function, high four bits which flags
  // may be edited (bit 4 "IsActual" ... bit 7 "IsStandBy"); 0 is no preset, all editable.
  virtual BYTE GetExecFlagsDefault() const { return 0; }
  // 1 the first queue list, 2 the second, any other value the third.
  virtual int GetPriority() const { return 0; }
  // The function's work; the queue calls it on a copy with the entry's window and the entry.
  virtual BOOL Execute(HWND, FKT_QUEUE_ENTRY*) { return FALSE; }
  // The parameter dialog at run time; TRUE when parameters were entered.
  virtual BOOL RuntimeInput(HWND, LPARAM) { return FALSE; }
  // Whether a menu entry of the window may start the function; every function type may.
  virtual BOOL CanRunFromWindow(CWnd*) const { return TRUE; }
  virtual BOOL HasParameters() const { return TRUE; }
  // Classes build the text into m_strParamText when it is empty, copy it and answer TRUE.
  virtual BOOL GetParamText(CString& strText);
  // TRUE when this computer may run the function (classes acting on the process check the
  // project's operating token).
  virtual BOOL CheckExecToken(LPARAM) { return FALSE; }
  virtual BOOL InvalidateParamText();
  // The automation members.
  virtual LPDISPATCH GetParent();
  virtual BSTR GetParamString();
  virtual BOOL Start();
  virtual BOOL Input();
  virtual BOOL Copy(LPDISPATCH pSource);
  virtual LONG GetID() { return static_cast<LONG>(m_nFktNr); }

  // The executable item: Execute with no window and no entry.
  BOOL ExecItem() override { return Execute(nullptr, nullptr); }

  // ---- fields ----
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  // A change is stored and passed to OnSetProjekt; the same project does nothing.
  void SetProjekt(CProjekt* pProjekt);
  DWORD GetFktNr() const { return m_nFktNr; }
  void SetFktNr(DWORD dwFktNr) { m_nFktNr = dwFktNr; }
  BYTE GetExecFlags() const { return m_nExecFlags; }
  void SetExecFlags(BYTE byFlags) { m_nExecFlags = byFlags; }
  // "IsActual" reads set also when none of the four flags is set.
  BOOL IsActual() const { return (m_nExecFlags & FKT_EXEC_ACTUAL) != 0 || (m_nExecFlags & FKT_EXEC_MASK) == 0; }
  BOOL IsServer() const { return (m_nExecFlags & FKT_EXEC_SERVER) != 0; }
  BOOL IsClient() const { return (m_nExecFlags & FKT_EXEC_CLIENT) != 0; }
  BOOL IsStandBy() const { return (m_nExecFlags & FKT_EXEC_STANDBY) != 0; }
  const CString& GetName() const { return m_strName; }
  // Sets the field only; renaming inside a list goes through the "Name" property.
  void SetName(const CString& strName) { m_strName = strName; }
  DWORD GetReserve() const { return m_dwReserve; }
  void SetReserve(DWORD dwReserve) { m_dwReserve = dwReserve; }
  CSystemModelGroupLinkList& GetSystemModelGroups() { return m_SystemModelGroups; }
  // The project's function list, or null.
  CFktListe* GetFktListe() const;

  // ---- texts ----
  // The type's display name: the application's table, else text 21000 + type; FALSE when
  // empty.
  BOOL GetTypeText(CString& strText) const;
  // "name: type - parameters", each translated by the project; TRUE when both the type name
  // and the parameter text were found.
  BOOL GetDisplayText(CString& strText);

  // ---- execution ----
  // Enters the function into its project's queue, list chosen by GetPriority, with no window.
  // Point and Rect are taken only when both are given; the text is cut to 36 characters.
  BOOL Queue(SHORT nMonitor, const POINT* pPoint, const RECT* pRect, DWORD dwTriggerTime, LPCWSTR pszText,
             DWORD dwExtra1, DWORD dwExtra2, const CTempLogin* pLogin = nullptr);
  // Runs the function for a window (a screen opening or closing): when it runs on this
  // computer (bit 0 of the execution flags, or none of bits 0 to 3) it is queued by its
  // priority with the window and the monitor, else it is triggered by number. FALSE when its
  // project holds no queue.
  BOOL RunForWindow(HWND hWnd, SHORT nMonitor);
  // Triggers the function by its own number (FktAusfuehren without further arguments); FALSE
  // when its project's function list does not hold that number.
  BOOL ExecuteViaQueue();
  // Hands the execution on to other computers; TRUE in every case. Without a network
  // connection nothing is sent.
  BOOL SendToNet(SHORT nMonitor);

  // ---- property holder ----
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktBase"); }
  // Every change empties the parameter text first.
  void SetModified(bool bModified) override;
  static CPropStatic m_cStatic;

 protected:
  DECLARE_DISPATCH_MAP()

  // The parameter text cache of the classes.
  CString& ParamTextCache() { return m_strParamText; }
  // Whether the flag with this edit bit (4 to 7) may be edited.
  BOOL IsFlagEditable(int nEditBit) const;
  // The answer where the module a function calls is not in this runtime: FALSE, logged once per
  // class and project as "<class>: <callee> not available".
  BOOL NotAvailable(LPCWSTR pszCallee) const;

 public:
  // Lets every class log its missing module once more.
  static void ResetNotAvailableLog();

 protected:

  // Property accessors.
  void GetObjectProp(QV_CMemFile& file, CPropParam* pParam, int& nArg);
  tagPropError SetObjectProp(QV_CMemFile& file, int nArg);
  void GetNameProp(CString& value, CPropParam* pParam, int& nArg);
  tagPropError SetNameProp(const CString& value, int nArg);
  void GetNumberProp(DWORD& value, CPropParam* pParam, int& nArg);
  void GetParamsProp(DWORD& value, CPropParam* pParam, int& nArg);
  tagPropError SetRefused(const DWORD&, int) { return PROP_OK; }
  template <BYTE FLAG, int EDIT_BIT>
  void GetFlagProp(bool& value, CPropParam* pParam, int& nArg);
  template <BYTE FLAG>
  tagPropError SetFlagProp(const bool& value, int nArg);
  void GetTypeProp(DWORD& value, CPropParam*, int&) { value = GetFktType(); }
  void GetModifiedCntProp(DWORD& value, CPropParam*, int&) { value = GetModCount(); }
  tagPropError SetModifiedCntProp(const DWORD& value, int);

 private:
  void SerializeFields(CArchive& ar, const class QV_CVersion& version);

  CProjektPtr m_projekt;
  CSystemModelGroupLinkList m_SystemModelGroups;
  DWORD m_dwReserve = 0;
  DWORD m_nFktNr = 0;
  BYTE m_nExecFlags = FKT_EXEC_ACTUAL;
  CString m_strName;
  CString m_strParamText;
};

// The factory of functions by type number (2 to 146). The new object is the caller's; its
// number is 0 until the function list takes it.
class XCFktBase {
 public:
  // A function of the type's class, or null for a type without one. With bUniqueName and a
  // function list, the first free name "Function %d"; the class preset's low four bits, when
  // not all 0, become the execution flags.
  static CFktBase* Create(CProjekt* pProjekt, SHORT nType, BOOL bUniqueName);

  // A class's constructor for one type: the project and the value the table gives it.
  typedef CFktBase* (*Constructor)(CProjekt* pProjekt, SHORT nType);
  // Registers the class for the type (each class's source does so for its types at static
  // initialisation).
  static void AddRow(SHORT nType, Constructor pfnConstruct);
};

// Fills factory rows at static initialisation.
class CFktFactoryRows {
 public:
  CFktFactoryRows(std::initializer_list<SHORT> types, XCFktBase::Constructor pfnConstruct) {
    for (SHORT nType : types) XCFktBase::AddRow(nType, pfnConstruct);
  }
};
