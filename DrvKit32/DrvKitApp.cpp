#include "DrvKit32/DrvKitApp.h"

#include <optional>

#include "DrvKit32/DriverServer.h"
#include "DrvKit32/TreiberObj.h"
#include "diagclient/LogField.h"
#include "platform/afx_wnd.h"
#include "platform/ui_resource.h"

namespace {

CDrvKitApp* g_pApp = nullptr;

// The COM module of the plug-in: a static of the plug-in, so that the registration finds the
// plug-in's file through its address.
std::optional<vyn::ComModule> g_ComModule;
CLSID g_Clsid = CLSID_DrvKitDriverServer;
CString g_strProgId;
CString g_strIndependentProgId;

constexpr int kFrameworkModule = 19;
constexpr std::pair<WORD, LPCTSTR> kFieldNames[] = {
    {1024, u"Mode"},       {1025, u"Topic"},       {1026, u"Datapath"},    {1027, u"AdviseCnt"},
    {1028, u"RefCnt"},     {1029, u"ItemId"},      {1030, u"ItemName"},    {1031, u"P/R Cmd"},
    {1032, u"Cookie"},     {1033, u"Connection"},  {1034, u"reinit"},      {1035, u"canhot"},
    {1036, u"canmodfiles"}, {1037, u"whois"},      {1038, u"SimulPrg"},    {1039, u"NetTop"},
};

}  // namespace

CDrvKitApp* GetDrvKitApp() { return g_pApp; }

void CDrvLogSink::FillClientModules(CStringArray& arrNames) {
  CLogSink::FillClientModules(arrNames);
  CDrvKitApp::AddLogModuleNames(arrNames);
}

void CDrvLogSink::FillClientFields(CLogRec* pRec) {
  CLogSink::FillClientFields(pRec);
  CDrvKitApp::AddLogFieldNames(pRec);
}

CDrvKitApp::CDrvKitApp() : CWinApp(LibraryApp{}) { g_pApp = this; }

CDrvKitApp::~CDrvKitApp() {
  DeleteDriverObject();
  if (g_pApp == this) g_pApp = nullptr;
}

BOOL CDrvKitApp::InitInstance() {
  if (m_pDriver == nullptr) SetDriverObject(CreateDriverObject(), TRUE);
  InitLogging();
  m_Version.GetFileVersionInfoW(m_pszExeName, false);
  char16_t description[256] = {};
  LoadString(m_hInstance, IDS_DRVKIT_DESCRIPTION, description, 256);
  m_strDescription = description;
  g_Clsid = GetDriverClsid();
  g_strProgId = GetVersionedProgId();
  g_strIndependentProgId = GetVersionIndependentProgId();
  g_ComModule.emplace(std::initializer_list<vyn::ComClass>{
      {&g_Clsid, &vyn::CreateComObject<CDriverServer>, m_strDescription.GetString(), g_strProgId.GetString(),
       g_strIndependentProgId.GetString(), u"both"}});
  return CWinApp::InitInstance();
}

int CDrvKitApp::ExitInstance() {
  if (g_ComModule) g_ComModule->Term();
  DeleteDriverObject();
  g_ComModule.reset();
  std::lock_guard<std::mutex> guard(m_LogSinkLock);
  m_pLogSink.reset();
  return CWinApp::ExitInstance();
}

void CDrvKitApp::SetDriverObject(CTreiberObj* pDriver, BOOL bOwns) {
  m_pDriver = pDriver;
  m_bOwnsDriver = bOwns;
}

void CDrvKitApp::DeleteDriverObject() {
  CTreiberObj* pDriver = m_pDriver;
  if (pDriver == nullptr) return;
  pDriver->EndThreads();
  m_pDriver = nullptr;
  if (m_bOwnsDriver) delete pDriver;
}

void CDrvKitApp::CreateLogSink() {
  if (!m_pLogSink) m_pLogSink = std::make_unique<CDrvLogSink>();
}

void CDrvKitApp::InitLogging() {
  std::lock_guard<std::mutex> guard(m_LogSinkLock);
  // A runtime that loaded the plug-in has its sink already; the plug-in logs through it.
  if (m_pLogSink || CLogSink::m_pLogSinkSelf.load() != nullptr) return;
  CreateLogSink();
  if (m_pLogSink->IsTransferCreated()) m_pLogSink->StartLogging();
}

BOOL CDrvKitApp::ReloadDriver(CDrvCmdReLoad*) { return FALSE; }

CString CDrvKitApp::GetTitle() const {
  std::lock_guard<std::mutex> guard(m_TitleLock);
  return m_strTitle;
}

void CDrvKitApp::SetTitle(const CString& strTitle) {
  std::lock_guard<std::mutex> guard(m_TitleLock);
  m_strTitle = strTitle;
  if (m_pMainWnd) m_pMainWnd->SetWindowText(strTitle);
}

void CDrvKitApp::SetLogProcessName(const CString& strName) {
  std::lock_guard<std::mutex> guard(m_LogSinkLock);
  if (m_pLogSink) m_pLogSink->SetLogSinkName(strName);
}

HRESULT CDrvKitApp::DllRegisterServer() { return g_ComModule ? g_ComModule->RegisterServer() : E_UNEXPECTED; }

HRESULT CDrvKitApp::DllUnregisterServer() { return g_ComModule ? g_ComModule->UnregisterServer() : E_UNEXPECTED; }

HRESULT CDrvKitApp::DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  if (!g_ComModule) return CLASS_E_CLASSNOTAVAILABLE;
  return g_ComModule->GetClassObject(rclsid, riid, ppv);
}

HRESULT CDrvKitApp::DllCanUnloadNow() { return g_ComModule ? g_ComModule->CanUnloadNow() : S_OK; }

BOOL CDrvKitApp::PumpDriverMessages() {
  for (int nPass = 0; nPass < 20; ++nPass) {
    MSG msg{};
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
    if (msg.message == WM_QUIT || msg.message == WM_DESTROY) return FALSE;
    CWinThread* pThread = AfxGetThread();
    if (pThread == nullptr) {
      PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      continue;
    }
    if (!pThread->PumpMessage()) return FALSE;
  }
  return TRUE;
}

void CDrvKitApp::AddLogModuleNames(CStringArray& arrNames) {
  while (arrNames.GetSize() < kFrameworkModule) arrNames.Add(CString());
  arrNames.Add(CString(u"DrvGlobal"));
}

void CDrvKitApp::AddLogFieldNames(CLogRec* pRec) {
  for (const auto& [wID, pszName] : kFieldNames) pRec->AddField(CLogField::CreateLogField(wID, pszName, BYTE{1}));
}
