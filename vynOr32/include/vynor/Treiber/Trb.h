// CTrb: one driver of a running project. It holds the driver's entry of the project's driver
// list (names, kind, id, the configuration record, the simulation settings, the driver
// information and primary objects the editor took over from the plug-in), the driver's
// variables, and the link to its plug-in. Every command to the plug-in goes through SendCmd.
// As an automation object it answers "Parent", "Identification" and "Name"; its property
// description shows the driver record and, while the plug-in runs, the plug-in's own
// configuration properties.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/CmdDrvBase.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/TrbInfo.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/Treiber/TreiberMaps.h"
#include "vynor/Treiber/PrimPropObj.h"
#include "vynor/RiDira32/VynorIids.h"

class CDrvAdviseSink;
class CDrvCmd;
class CDrvCmdPokeValue;
class CDrvVariable;
class CVariableRT;
class QV_CHoleRequest;
class CProjektRT;
struct IDriverServer;

inline constexpr DWORD TRB_ID_NONE = 0xFFFFFFFF;

// The kinds of driver; math, system and internal drivers are served inside the runtime.
enum TRB_KINDs : WORD {
  TRB_KIND_NONE = 0,
  TRB_KIND_EXTERNAL = 1,
  TRB_KIND_MATH = 2,
  TRB_KIND_SYSTEM = 3,
  TRB_KIND_SIMULATION = 4,
  TRB_KIND_SOFTPLC = 5,
  TRB_KIND_INTERNAL = 6,
};

// The kind a driver of that file name has: the first built-in driver name the file name
// contains, in any case; none of them gives an external driver.
WORD TrbKindFromFileName(const CString& strFileName);

class CTrb : public QV_VBABaseCmdTarget, public CPropBase {
  DECLARE_SERIAL(CTrb)

 public:
  // Without names: kind 0 and no advise sink until a driver record is read.
  CTrb();
  CTrb(CProjekt* pProjekt, const CString& strFileName, const CString& strName);
  CTrb(const CTrb&) = delete;
  CTrb& operator=(const CTrb&) = delete;
  ~CTrb() override;

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  void SetProjekt(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }

  WORD GetKind() const { return m_wKind; }
  BOOL IsExternalKind() const {
    return m_wKind == TRB_KIND_EXTERNAL || m_wKind == TRB_KIND_SIMULATION || m_wKind == TRB_KIND_SOFTPLC;
  }
  BOOL IsMathDriver() const { return m_wKind == TRB_KIND_MATH; }
  BOOL IsSystemDriver() const { return m_wKind == TRB_KIND_SYSTEM; }
  BOOL IsInternalDriver() const { return m_wKind == TRB_KIND_INTERNAL; }

  DWORD GetDriverId() const { return m_dwDriverId; }
  void SetDriverId(DWORD dwId) { m_dwDriverId = dwId; }
  const CString& GetFileName() const { return m_strFileName; }
  const CString& GetName() const { return m_strName; }
  void SetName(const CString& strName) { m_strName = strName; }
  const CString& GetDescription() const { return m_strDescription; }
  void SetDescription(const CString& strDescription) { m_strDescription = strDescription; }
  WORD GetSimulPort() const { return m_wSimulPort; }
  void SetSimulPort(WORD wPort) { m_wSimulPort = wPort; }
  WORD GetSimulEvPort() const { return m_wSimulEvPort; }
  void SetSimulEvPort(WORD wPort) { m_wSimulEvPort = wPort; }
  const CString& GetSimulName() const { return m_strSimulName; }
  void SetSimulName(const CString& strName) { m_strSimulName = strName; }
  QV_CMemFile& GetConfiguration() { return m_configuration; }
  CSystemModelGroupLink& GetSystemModelGroup() { return m_systemModelGroup; }

  // The driver information and the type information read with the driver record; null when
  // there is none.
  CTrbInfo* GetTrbInfo() const { return m_pTrbInfo.get(); }
  void SetTrbInfo(std::unique_ptr<CTrbInfo> pInfo) { m_pTrbInfo = std::move(pInfo); }
  QV_CDrvTypeInfo* GetTypeInfo() const { return m_pTypeInfo.get(); }

  // Primary objects by key (data type, object type).
  CPrimPropObjMap& GetPrimObjs() { return m_primObjs; }
  CPrimPropObj* GetPrimObj(WORD wObjType, BYTE byDatatyp) const;
  CPrimPropObj* GetFirstPrimObj(POSITION& pos) const;
  CPrimPropObj* GetNextPrimObj(POSITION& pos) const;

  // The driver's variables by id (the channel numbers of its values); an id that is present
  // keeps its first variable.
  void AddVariable(DWORD dwId, CVariableRT* pVariable);
  // FALSE when the id is absent.
  BOOL RemoveVariable(DWORD dwId) { return m_variables.RemoveKey(dwId); }
  CVariableRT* GetVariable(DWORD dwId) const;
  INT_PTR GetVariableCount() const { return m_variables.GetCount(); }
  void RemoveAllVariables() { m_variables.RemoveAll(); }
  // Null after the last; a null position gives null.
  CVariableRT* GetFirstVariable(POSITION& pos) const;
  CVariableRT* GetNextVariable(POSITION& pos) const;
  // Empties the variables and deletes the type information.
  void ClearVariablesAndTypeInfo();
  void SetTypeInfoMap(QV_CDrvTypeInfo* pTypeInfo);
  // The other's type information (the driver of a reloaded list) replaces this one's.
  void TakeTypeInfo(CTrb& other) { m_pTypeInfo = std::move(other.m_pTypeInfo); }

  // Driver information. SetTrbInfo with a reference stores a copy and records the plug-in's
  // file times; ApplyTrbInfo sends the start or stop and the simulation or hardware command
  // that new information asks for, without storing it.
  void SetTrbInfo(const CTrbInfo& info);
  BOOL ApplyTrbInfo(const CTrbInfo& info);
  // The modification times of the plug-in's files (the driver information's file list) in
  // the driver folder; files that do not exist have none.
  void UpdateDriverFileTimes();
  // The plug-in's files that exist and whose time differs from the recorded one, or has none.
  void GetChangedDriverFiles(CStringList& files) const;
  BOOL HasChangedDriverFiles() const;
  // Configuration, name, ports, simulation name and modification count of the other.
  virtual void CopySettings(const CTrb& other);
  // The variable model asks the driver for its own address texts first; it has none (0).
  virtual int GetAddressText(const CVariableRT* pVariable, LPWSTR pszText, int nLength);
  virtual int GetCompactAddressText(const CVariableRT* pVariable, LPWSTR pszText, int nLength, DWORD dwNumber,
                                    WORD wNumber);

  // Requests: an answer object the caller owns and deletes (TA with status 2 on failure). On
  // a network client or the standby the request goes to the server (waiting at most 30 s),
  // except the values of variables flagged local, which the driver here reads.
  CObject* Request(DWORD dwKind, CObject* pRequest);
  CObject* RequestAtServer(CProjektRT& projekt, DWORD dwKind, CObject* pToSend);
  CObject* RequestLocal(DWORD dwKind, CObject* pRequest);
  // Numbers of forwarded requests, from 1; the requests waiting for the server's answer.
  DWORD NextRequestNumber();
  void AddPendingRequest(DWORD dwNumber, QV_CHoleRequest* pRequest);
  QV_CHoleRequest* FindPendingRequest(DWORD dwNumber);
  void RemovePendingRequest(DWORD dwNumber);

  // The link to the plug-in; the sink is created with the driver (or by the first read of a
  // driver record) and released with it.
  CDrvAdviseSink* GetAdviseSink() const { return m_pAdviseSink; }
  IDriverServer* GetDriverInterface() const { return m_pDriverInterface; }
  void SetDriverInterface(IDriverServer* pInterface) { m_pDriverInterface = pInterface; }
  BOOL IsConnected() const;
  // Loads the plug-in's library by the file name, registers it and asks it for the class of
  // its driver object; FALSE when it cannot be loaded (shown) or lacks an export.
  BOOL RegisterPlugin(CLSID& clsid);
  // Connects the plug-in when it is not yet, initialises it and fetches its driver
  // information; a plug-in that refuses the initialisation is stopped.
  BOOL StartDriver(CCmdDrv::RUN_STATEs runState);
  // The network topology that the initialisation command carries: 0 outside the run time, 1
  // without network object, 2 to 7 by the project's network role.
  DWORD GetNetTopology() const;
  // The project's driver folder, the data path of the initialisation.
  void GetDriverFolder(CString& strPath) const;
  // A file of the plug-in in the driver folder.
  void GetDriverFilePath(const CString& strFile, CString& strPath) const;
  // The simulation project when the driver names none: the driver folder of the project's
  // configuration form.
  void GetSimulProject(CString& strPath) const;
  // The start of a driver whose plug-in runs here: the plug-in's start, then the type
  // information and the variable list where its driver information asks for them, then its
  // image. FALSE for a driver the runtime serves itself.
  BOOL Start(CCmdDrv::RUN_STATEs runState);
  // The plug-in's own start (StartDriver), for an external driver whose drivers run here: FALSE
  // for a driver the runtime serves itself and on a network client.
  BOOL StartLocal(CCmdDrv::RUN_STATEs runState);
  // The type information, when the driver information asks for it and the driver has some.
  BOOL SendTypeInfo();
  // Every variable of the driver, described for the plug-in.
  BOOL SendVariableList();
  // The plug-in's description of one variable (its tag name as name where the driver
  // information asks for it).
  CDrvVariable* MakeDrvVariable(const CVariableRT& variable) const;
  // Sets every field of that description in an existing one (a fresh one's others stay).
  void FillDrvVariable(const CVariableRT& variable, CDrvVariable& description) const;
  // Tells the plug-in what a reload of the variable list changed for it: its settings (name,
  // configuration, simulation ports and project) when bNewSettings, its type information when
  // bNewTypes, its changed, deleted and new variables (a map may be null) and its changed files.
  BOOL ReloadDriver(BOOL bNewSettings, BOOL bNewTypes, const CMap<DWORD, DWORD, CVariableRT*, CVariableRT*>* pChanged,
                    const CMap<DWORD, DWORD, CVariableRT*, CVariableRT*>* pDeleted,
                    const CMap<DWORD, DWORD, CVariableRT*, CVariableRT*>* pNew, const CStringList& changedFiles);
  // Asks the plug-in for its driver information: copied into pInfo, or handed over when pInfo
  // is null. A client takes driver information from its server only.
  BOOL RequestDriverInfo(CTrbInfo*& pInfo);
  // RequestDriverInfo into the driver's own information, whose plug-in file times are then
  // recorded.
  BOOL UpdateDriverInfo();
  // The driver's part of a value write: the math, system and internal drivers take it inside
  // the runtime, every other driver through its plug-in; FALSE for a command without values.
  BOOL PokeValues(CDrvCmdPokeValue& cmd);
  // A generic driver command; on success the driver information follows its start, stop,
  // simulation and hardware sub-commands, of which a server then tells its clients.
  BOOL ExecDrvCmd(CDrvCmd& cmd);
  // On the server: the driver's information to the clients (network module 7).
  void TellClientsTrbInfo();

  // The image file "<data folder>DRV%08X.BIN" of the driver id.
  void GetImageFileName(CString& strName) const;
  // The plug-in's image into the file (its buffer moves there); a client passes only causes 5
  // and 6 on.
  BOOL ReadImage(QV_CMemFile& image, DWORD dwCause);
  // An image into the plug-in; a client passes only cause 6 on.
  BOOL WriteImage(const QV_CMemFile& image, DWORD dwCause);
  // The image of an external driver into its file, replacing the old file only by a complete
  // new one; FALSE when the plug-in gives none or the file cannot be written.
  BOOL SaveImage();
  // The image file into the plug-in; FALSE without a file.
  BOOL LoadImage();

  // Terminates the plug-in, unadvises and releases it; the plug-in is released also when the
  // terminate command fails.
  BOOL StopDriver();
  // StopDriver for a connected external driver; TRUE otherwise.
  BOOL Stop();

  // Writes the command with the project's version into a byte array, sends it to the plug-in
  // and lets the command read the plug-in's answer from the same array. FALSE when it could
  // not be written or sent or its answer not read (logged).
  BOOL SendCmd(CCmdDrv& cmd);
  // SendCmd, and the answer reports success.
  BOOL ExecCmd(CCmdDrv& cmd);
  // ExecCmd for an external driver; FALSE for a driver the runtime serves itself, and in the run
  // time on a network client (neither autonomous nor the standby), whose drivers run on the server.
  BOOL ExecCmdLocal(CCmdDrv& cmd);

  // "driver:%s descr.:%s id:%u vars:%u prims:%u " and the modification count.
  virtual void GetInfoText(CString& strText) const;
  // "Driver".
  virtual void GetTypeText(CString& strText, BOOL bSingular) const;

  // The driver's command object (commands beyond plain writes); null when it has none.
  CObject* GetLinkedObject() const { return m_pLinkedObject; }
  void SetLinkedObject(CObject* pObject) { m_pLinkedObject = pObject; }

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CString GetPropDisplayName() override { return m_strName; }
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CTrb"); }
  // Removes the entry of that id; reports TRUE.
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void CreateDynamicProps() override { AddDriverProperties(); }
  // The plug-in's configuration properties, while it is connected, under the ids 65535 - n.
  // They live in the class's shared property info: entries that another driver built are
  // dropped first, and a driver's own entries go with it.
  void AddDriverProperties();
  // The equipment-group link as a stand-alone object in the file, and back.
  virtual void CopyEquipmentLinkOut(QV_CMemFile& file, CPropParam* pParam);
  virtual tagPropError CopyEquipmentLinkIn(QV_CMemFile& file);
  // Loading reads the whole driver record; storing writes the version tag, the property
  // holder, the configuration, the primary objects and the equipment-group link.
  void Serialize(CArchive& ar) override;

 protected:
  DECLARE_DISPATCH_MAP()
  // The driver's end in its manager: the plug-in stops and is released, the driver's
  // configuration properties go, and it forgets its variables and its project. A script may
  // still hold it as a driver without module.
  void DetachModule() override;
  // The project's variable manager; null without one.
  LPDISPATCH GetParent();
  CString GetIdentification() { return m_strName; }
  CString GetNameFile() { return m_strFileName; }

 private:
  void InitAutomationPart();
  // Property accessors: a text or number member, read-only where the entry is shown so.
  template <class T, T CTrb::*pMember, bool bEnabled>
  void GetMemberProp(T& value, CPropParam* pParam, int&) {
    value = this->*pMember;
    if (pParam != nullptr && !bEnabled) pParam->SetEnabled(FALSE);
  }
  template <class T, T CTrb::*pMember>
  tagPropError SetMemberProp(const T& value, int) {
    this->*pMember = value;
    return PROP_OK;
  }
  void GetModifiedCntProp(DWORD& value, CPropParam*, int&) { value = GetModCount(); }
  tagPropError SetModifiedCntProp(const DWORD& value, int);
  void GetConfigurationProp(QV_CMemFile&, CPropParam*, int&) {}
  tagPropError SetConfigurationProp(QV_CMemFile& file, int);
  void GetSystemModelGroupProp(QV_CMemFile& file, CPropParam* pParam, int&) { CopyEquipmentLinkOut(file, pParam); }
  tagPropError SetSystemModelGroupProp(QV_CMemFile& file, int) { return CopyEquipmentLinkIn(file); }
  // Sends a generic command of that sub-command by the network role.
  BOOL SendGenericCommand(WORD wDrvCmd);
  // The driver whose configuration entries the class's property info holds, or null.
  CTrb* GetCfgPropsDriver();
  CObject* RequestAtPlugin(DWORD dwKind, CObject* pRequest);

  void CreateAdviseSink();
  // The project is a network client: neither autonomous nor the standby.
  BOOL IsNetClient() const;
  void ReleaseAdviseSink();
  void LoadDriverFields(CArchive& ar, const class QV_CVersion& version);
  WORD ProjektVersion() const;

  CProjektPtr m_projekt;
  CSystemModelGroupLink m_systemModelGroup;
  WORD m_wKind = TRB_KIND_NONE;
  CCriticalSection m_requestLock;
  CMap<DWORD, DWORD, QV_CHoleRequest*, QV_CHoleRequest*> m_pendingRequests{10};
  DWORD m_dwRequestCounter = 0;
  CIdMap<CVariableRT*> m_variables;
  DWORD m_dwDriverId = TRB_ID_NONE;
  std::unique_ptr<QV_CDrvTypeInfo> m_pTypeInfo;
  std::unique_ptr<CTrbInfo> m_pTrbInfo;
  CPrimPropObjMap m_primObjs;
  WORD m_wSimulPort = 0;
  WORD m_wSimulEvPort = 0;
  CString m_strSimulName;
  CString m_strFileName;
  CString m_strName;
  CString m_strDescription;
  IDriverServer* m_pDriverInterface = nullptr;
  QV_CMemFile m_configuration{1024};
  CDrvAdviseSink* m_pAdviseSink = nullptr;
  CMap<CString, LPCTSTR, LONGLONG, LONGLONG> m_driverFileTimes;
  CObject* m_pLinkedObject = nullptr;
};

// A generic driver command by the project's network role: a client or the standby sends it to
// the server (the send's result); a server sends it to its partner too, and then, as everywhere
// else, the local driver executes it (ExecDrvCmd's result).
BOOL SendDriverCommand(CTrb& driver, CDrvCmd& cmd);
