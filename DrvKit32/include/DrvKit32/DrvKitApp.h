// The module object of a driver plug-in: an application object of the plug-in's own that
// creates and holds the one driver object, registers the plug-in's COM class, keeps the
// diagnosis sink and the title, and serves the plug-in's five exports.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "diagclient/LogSink.h"
#include "platform/com_module.h"
#include "platform/framework.h"
#include "qvtools/QV_ModuleVersion.h"

class CTreiberObj;
class CDrvCmdReLoad;
class CDrvVariable;
class CDrvReloadKeep;
class CTrbInfo;

// The framework's default class identifier {78AFCE94-F393-11D1-A4E6-080009B3ACAC}.
constexpr CLSID CLSID_DrvKitDriverServer = {0x78AFCE94, 0xF393, 0x11D1, {0xA4, 0xE6, 0x08, 0x00, 0x09, 0xB3, 0xAC, 0xAC}};
inline constexpr UINT IDS_DRVKIT_DESCRIPTION = 1102;
inline constexpr UINT IDS_DRVKIT_DRIVER_MODE = 1110;  // + the driver mode (0 to 3)

// The diagnosis sink of a plug-in: the client's names plus the framework's.
class CDrvLogSink : public CLogSink {
 public:
  void FillClientModules(CStringArray& arrNames) override;
  void FillClientFields(CLogRec* pRec) override;
};

class CDrvKitApp : public CWinApp {
 public:
  CDrvKitApp();
  ~CDrvKitApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  // The protocol's driver object; the module owns what it returns.
  virtual CTreiberObj* CreateDriverObject() = 0;
  virtual CLSID GetDriverClsid() const { return CLSID_DrvKitDriverServer; }
  virtual void CreateLogSink();
  void InitLogging();
  // Brings the driver up to date with the changes of a project reload: as it runs when it
  // agrees, else by rebuilding the driver object with its values and advised variables.
  virtual BOOL ReloadDriver(CDrvCmdReLoad* pCmd);
  virtual BOOL CanHotReload(CDrvCmdReLoad* pCmd);
  // The driver took the changes in its checks: waits until no update pass runs.
  virtual BOOL HotReload(CDrvCmdReLoad* pCmd);
  virtual BOOL FullReload(CDrvCmdReLoad* pCmd);
  // What a full reload keeps of the old driver, changed one variable at a time: its advised
  // variables and, when the driver wants its variables at start, its names.
  virtual void OnReloadDeletedVariable(const CDrvVariable& variable, const CTrbInfo& info, CDrvReloadKeep& keep);
  virtual void OnReloadModifiedVariable(const CDrvVariable& variable, const CTrbInfo& info, CDrvReloadKeep& keep);
  virtual void OnReloadNewVariable(const CDrvVariable& variable, const CTrbInfo& info, CDrvReloadKeep& keep);
  // Stops and deletes the driver object and makes a new one on the same COM object.
  virtual BOOL RecreateDriverObject();

  CTreiberObj* GetDriverObject() const { return m_pDriver; }
  void SetDriverObject(CTreiberObj* pDriver, BOOL bOwns);
  // Ends the driver's threads and deletes an owned driver object.
  void DeleteDriverObject();
  CString GetAppName() const { return m_pszAppName ? CString(m_pszAppName) : CString(); }
  CString GetVersionedProgId() const { return GetAppName() + u".DriverServer.1"; }
  CString GetVersionIndependentProgId() const { return GetAppName() + u".DriverServer"; }
  int GetLanguageIndex() const { return m_nLanguage; }
  const CString& GetLanguageName() const { return m_strLanguage; }
  const CModuleVersion& GetModuleVersion() const { return m_Version; }
  // The resources of the module's language: the name with "_" and the language name, the id
  // moved by the language's distance from the base language (-1: from the first), and a
  // string id moved by step per language; each falls back to the base resource.
  CString GetLanguageResourceName(int nBaseLanguage, LPCTSTR pszBaseName, LPCTSTR pszType) const;
  UINT GetLanguageResourceId(UINT nID, int nBaseLanguage, LPCTSTR pszType) const;
  CString LoadLanguageString(UINT nID, int nBaseLanguage, UINT nStep) const;
  CString GetTitle() const;
  void SetTitle(const CString& strTitle);
  // The process name of the diagnosis sink, when the sink is the plug-in's own.
  void SetLogProcessName(const CString& strName);
  vyn::ComModule& ComModule() { return *m_pComModule; }

  // The five exports.
  HRESULT DllRegisterServer();
  HRESULT DllUnregisterServer();
  HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
  HRESULT DllCanUnloadNow();

  // At most 20 messages of the calling thread; false when it should stop waiting.
  static BOOL PumpDriverMessages();
  static void AddLogModuleNames(CStringArray& arrNames);
  static void AddLogFieldNames(CLogRec* pRec);

 private:
  CTreiberObj* m_pDriver = nullptr;
  BOOL m_bOwnsDriver = FALSE;
  CString m_strLanguage{u"GERMAN"};
  int m_nLanguage = 0;
  CModuleVersion m_Version;
  mutable std::mutex m_TitleLock;
  CString m_strTitle;
  std::mutex m_LogSinkLock;
  std::unique_ptr<CDrvLogSink> m_pLogSink;
  std::unique_ptr<vyn::ComModule> m_pComModule;
  CString m_strDescription;
};

// The plug-in's module object; null while none exists.
CDrvKitApp* GetDrvKitApp();
