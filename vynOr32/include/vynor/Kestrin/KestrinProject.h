// The settings of one soft-PLC project of a running project (QV_CKestrinProject), read from the
// soft-PLC workbench's "PlcWbDb.INI" in the soft-PLC project's folder and published read-only
// as properties, with the start and stop of the soft-PLC runtime program that runs it, and the
// running project's list of them (CKestrinProjectList).
#pragma once

#include <map>
#include <memory>

#include "platform/afx_array.h"
#include "platform/afx_object.h"
#include "platform/afx_string.h"
#include "platform/types.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/vynFunctions/ProjektFunktion.h"

class CProjektRT;
class CKestrinProjectList;
class CPropParam;
class QV_CMemFile;

class QV_CKestrinProject : public QV_VBABaseCmdTarget, public CPropBase {
  DECLARE_SERIAL(QV_CKestrinProject)

 public:
  // Start types (VMStartTyp).
  static constexpr DWORD kStartAndStop = 0, kStartOnly = 1, kNoStart = 2;
  // Start places (VMStartArea); any other value starts everywhere.
  static constexpr DWORD kStartAutonomous = 0, kStartAutonomousOrStandby = 1, kStartEverywhere = 2;

  // pList: the project's list, or none; the VM port counts the soft-PLC projects already in it.
  QV_CKestrinProject(CKestrinProjectList* pList, LPCWSTR pszName);
  // Without list and name (creation by class name).
  QV_CKestrinProject();
  // The defaults, then the other's settings through Assign.
  QV_CKestrinProject(const QV_CKestrinProject& other);
  QV_CKestrinProject& operator=(const QV_CKestrinProject&) = delete;
  // Stops the soft-PLC runtime program when its window is known and the start type is 0.
  ~QV_CKestrinProject() override;

  // Nothing is stored: the settings come from "PlcWbDb.INI".
  void Serialize(CArchive&) override {}
  // The equipment-model groups into or out of a memory file in the project's link context;
  // pParam, when given, is enabled when the application holds a global project.
  virtual BOOL WriteSystemModelGroups(QV_CMemFile& file, CPropParam* pParam);
  virtual BOOL ReadSystemModelGroups(QV_CMemFile& file);
  // The soft-PLC product's name and "Project" or "Projects".
  virtual CString GetTypeText(BOOL bPlural) const;
  // Takes the other's project link, name, folder, failure watch and copies of its groups.
  void Assign(const CPropBase* pOther) override;

  // Reads "PlcWbDb.INI"; keys that are missing keep their defaults. TRUE.
  BOOL ReadSettings();
  // The soft-PLC project's folder (the project's "\kestrin" folder is made when missing).
  CString GetWorkingFolder() const;
  CString GetSettingsFilePath() const;
  // The command line that starts the soft-PLC runtime program strProgram for this soft-PLC
  // project: the program in double quotes, then PORT, PORTTRACE, START, STEP, LOWPRIORITY,
  // REDENABLE, REDVYNOR, PATH, VYNPATH and VYNPROJECT as NAME=value, each but the first in
  // double quotes, separated by single blanks.
  CString BuildCommandLine(const CString& strProgram) const;
  // Whether the command host is this computer: "localhost", the computer's name, 127.0.0.1 or
  // this computer's address, or an address whose reverse look-up names localhost or this host.
  BOOL IsLocalHost() const;

  // Searches the program's window; unless it runs already, the start type is 2 or the start
  // place rules this computer out, starts it. Whether it was started.
  bool AutoStart();
  // Whether the start place lets this computer start the program: place 0 where the project
  // runs on its own (no network, the server role or the network flag), 1 there and on a
  // standby, any other everywhere.
  bool MayStartHere() const;
  // Starts "KESTRINRT.exe" from the runtime's program folder with BuildCommandLine (no shell)
  // and waits up to 10 s for its window; text 6010 when either fails. False only when the
  // command host is another computer or the process could not be made.
  bool Start();
  // With the window known and start type 0: message 0x402, then waits until the program ends.
  BOOL Stop();
  // The top-level window of class "DLGKESTRIN_VYN_MAINWND_CLASS" that answers message 0x401
  // (1, a global atom of the working folder) non-zero, or none.
  HWND FindRuntimeWindow();
  bool IsRunning() const { return m_hRuntimeWnd != nullptr; }
  HWND GetRuntimeWindow() const { return m_hRuntimeWnd; }

  const CString& GetName() const { return m_strName; }
  const CString& GetVMHost() const { return m_strVMHost; }
  const CString& GetVMPort() const { return m_strVMPort; }
  const CString& GetCMDHost() const { return m_strCMDHost; }
  const CString& GetCMDMainPort() const { return m_strCMDMainPort; }
  const CString& GetCMDBindPort() const { return m_strCMDBindPort; }
  DWORD GetStartTyp() const { return m_dwStartTyp; }
  DWORD GetStartArea() const { return m_dwStartArea; }
  DWORD GetDriverId() const { return m_dwDriverId; }
  DWORD GetTimeout() const { return m_dwTimeout; }
  DWORD GetStartup() const { return m_dwStartup; }
  BOOL GetStep() const { return m_bStep; }
  BOOL GetPrio() const { return m_bPrio; }
  BOOL GetRedundancy() const { return m_bRedundancy; }
  DWORD GetVmWdgTo() const { return m_dwVmWdgTo; }
  // The function run when the soft-PLC program's watchdog expires (number 0: none).
  const CProjektFunktion& GetVmFktWdgTo() const { return m_failureFunction; }
  const CSystemModelGroupLinkList& GetSystemModelGroups() const { return m_groups; }

  // The property holder: twenty read-only properties in the groups "GRP_Workbench" and
  // "GRP_Runtime"; writes store nothing.
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return m_failureFunction.GetProjekt(); }
  CString GetPropDisplayName() override { return m_strName; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"QV_CKestrinProject"); }
  static CPropBase* CreatePropBase() { return new QV_CKestrinProject; }
  static CPropStatic m_cStatic;

 private:
  void Init();
  void ReadSystemModelGroupSettings();
  // Property access.
  void GetNameProp(CString& value, CPropParam*, int&) { value = m_strName; }
  void GetWorkingFolderProp(CString& value, CPropParam*, int&) { value = GetWorkingFolder(); }
  void GetVMHostProp(CString& value, CPropParam*, int&) { value = m_strVMHost; }
  void GetVMPortProp(CString& value, CPropParam*, int&) { value = m_strVMPort; }
  void GetTimeoutProp(DWORD& value, CPropParam*, int&) { value = m_dwTimeout; }
  void GetGroupsProp(QV_CMemFile& file, CPropParam* pParam, int&) { WriteSystemModelGroups(file, pParam); }
  void GetDriverProp(DWORD& value, CPropParam* pParam, int&);
  void GetStartTypProp(DWORD& value, CPropParam*, int&) { value = m_dwStartTyp; }
  void GetStartAreaProp(DWORD& value, CPropParam*, int&) { value = m_dwStartArea; }
  void GetCMDHostProp(CString& value, CPropParam*, int&) { value = m_strCMDHost; }
  void GetCMDMainPortProp(CString& value, CPropParam*, int&) { value = m_strCMDMainPort; }
  void GetCMDBindPortProp(CString& value, CPropParam*, int&) { value = m_strCMDBindPort; }
  void GetStartupProp(DWORD& value, CPropParam*, int&) { value = m_dwStartup; }
  void GetStepProp(bool& value, CPropParam*, int&) { value = m_bStep != FALSE; }
  void GetRedundancyProp(bool& value, CPropParam*, int&) { value = m_bRedundancy != FALSE; }
  void GetPrioProp(bool& value, CPropParam*, int&) { value = m_bPrio != FALSE; }
  void GetVmWdgToProp(DWORD& value, CPropParam*, int& nFlag);
  void GetVmFktWdgToProp(CProjektFunktion& value, CPropParam*, int& nFlag);
  // The runtime writes none of its properties.
  template <class T>
  tagPropError KeepProp(const T&, int) {
    return PROP_OK;
  }
  tagPropError KeepGroupsProp(QV_CMemFile&, int) { return PROP_OK; }


  CString ReadText(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszDefault) const;
  INT ReadInt(LPCWSTR pszSection, LPCWSTR pszKey, INT nDefault) const;
  void ReadOnlineSetting();
  void ReadCommandSettings();
  void ReportStartFailure() const;
  static BOOL OfferWindow(HWND hWnd, LPARAM lParam);

  CProjektRT* m_pProjekt = nullptr;
  CString m_strName;
  CString m_strRelFolder;
  CString m_strVMHost = u"localhost";
  CString m_strVMPort;
  CString m_strCMDHost;
  CString m_strCMDMainPort;
  CString m_strCMDBindPort;
  DWORD m_dwUsePrefix = 0;
  DWORD m_dwUseUDFBPrefix = 0;
  DWORD m_dwStartTyp = kStartAndStop;
  DWORD m_dwStartArea = kStartEverywhere;
  DWORD m_dwDriverId = 0;
  HWND m_hRuntimeWnd = nullptr;
  ATOM m_atom = 0;
  DWORD m_dwTimeout = 10;
  DWORD m_dwStartup = 0;
  BOOL m_bStep = FALSE;
  BOOL m_bPrio = FALSE;
  BOOL m_bRedundancy = FALSE;
  CStringArray m_astrHostRecents;
  CStringArray m_astrPortRecents;
  CStringArray m_astrCmdHostRecents;
  CStringArray m_astrCmdMainPortRecents;
  CStringArray m_astrCmdBindPortRecents;
  CProjektFunktion m_failureFunction;
  DWORD m_dwVmWdgTo = 30;
  HWND m_hFoundWnd = nullptr;
  CSystemModelGroupLinkList m_groups;
};

// The running project's soft-PLC projects, by name in upper case.
class CKestrinProjectList : public CObject {
 public:
  explicit CKestrinProjectList(CProjektRT* pProjekt) : m_pProjekt(pProjekt) {}

  CProjektRT* GetProjekt() const { return m_pProjekt; }
  // The project's soft-PLC projects ([Kestrin] Count, Project0, Project1...): each whose folder
  // exists is created once and reads its settings. TRUE.
  BOOL Load();
  int GetCount() const { return static_cast<int>(m_projects.size()); }
  QV_CKestrinProject* Find(LPCWSTR pszName) const;
  // The new settings object, or none when one of that name exists already.
  QV_CKestrinProject* Create(LPCWSTR pszName);

 private:
  CProjektRT* m_pProjekt;
  std::map<CString, std::unique_ptr<QV_CKestrinProject>> m_projects;
};
