#include "vynor/RiDira32/VBApplication.h"

#include "platform/afx_wnd.h"
#include "qvtools/QV_DirManager.h"
#include "qvtools/QV_SysOpRegistry.h"
#include "qvtools/QV_Thread.h"
#include "vynor/App/Vynor.h"
#include "vynor/RiDira32/VBProjects.h"

IMPLEMENT_DYNAMIC(CVB_CApplication, QV_VBABaseCmdTarget)

BEGIN_INTERFACE_MAP(CVB_CApplication, QV_VBABaseCmdTarget)
  INTERFACE_PART(CVB_CApplication, IID_IConnectionPointContainer, Ereignisse)
END_INTERFACE_MAP()

BEGIN_DISPATCH_MAP_IID(CVB_CApplication, QV_VBABaseCmdTarget, IID_IApplication)
  DISP_PROPERTY_EX_ID(CVB_CApplication, "Hide", DISPID_APPLICATION_HIDE, GetHide, SetHide, VT_BOOL)
  DISP_PROPERTY_EX_ID(CVB_CApplication, "Path", DISPID_APPLICATION_PATH, GetPath, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CVB_CApplication, "hWnd", DISPID_APPLICATION_HWND, GetHWnd, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX_ID(CVB_CApplication, "Enabled", DISPID_APPLICATION_ENABLED, GetEnabled, SetEnabled, VT_BOOL)
  DISP_FUNCTION_ID(CVB_CApplication, "Projects", DISPID_APPLICATION_PROJECTS, Projects, VT_DISPATCH, VTS_NONE)
  DISP_FUNCTION_ID(CVB_CApplication, "Close", DISPID_APPLICATION_CLOSE, Close, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION_ID(CVB_CApplication, "Activate", DISPID_APPLICATION_ACTIVATE, Activate, VT_EMPTY, VTS_NONE)
  DISP_PROPERTY_EX_ID(CVB_CApplication, "Name", DISPID_APPLICATION_NAME, GetName, SetNotSupported, VT_BSTR)
  DISP_FUNCTION_ID(CVB_CApplication, "PrepareModeless", DISPID_APPLICATION_PREPAREMODELESS, PrepareModeless,
                   VT_EMPTY, VTS_BSTR VTS_BSTR)
  DISP_FUNCTION_ID(CVB_CApplication, "MDIChild", DISPID_APPLICATION_MDICHILD, MDIChild, VT_EMPTY, VTS_DISPATCH)
  DISP_FUNCTION_ID(CVB_CApplication, "Modeless", DISPID_APPLICATION_MODELESS, Modeless, VT_EMPTY, VTS_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CApplication, "Version", DISPID_APPLICATION_VERSION, GetVersion, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CVB_CApplication, "Computer", DISPID_APPLICATION_COMPUTER, GetComputer, SetNotSupported,
                      VT_BSTR)
  DISP_PROPERTY_PARAM_ID(CVB_CApplication, "VynPaths", DISPID_APPLICATION_VYNPATHS, GetVynPaths, SetNotSupported,
                         VT_BSTR, VTS_I4)
  DISP_PROPERTY_EX_ID(CVB_CApplication, "MyWorkspace", DISPID_APPLICATION_MYWORKSPACE, GetMyWorkspace,
                      SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CApplication, "VersionNr", DISPID_APPLICATION_VERSIONNR, GetVersionNr, SetNotSupported,
                      VT_I4)
  DISP_PROPERTY_EX_ID(CVB_CApplication, "RunState", DISPID_APPLICATION_RUNSTATE, GetRunState, SetNotSupported,
                      VT_I4)
END_DISPATCH_MAP_IID()

namespace {

CVB_CApplication* g_pApplication = nullptr;

// The class factory, entered into the framework's list of factories at static initialisation.
CVB_CApplicationFactory g_factory;

constexpr QV_VBAEventMapEntry kApplicationEvents[] = {{0, DISPID_APPLICATIONEVENT_CLOSE, u"Close", VTS_NONE}};
constexpr QV_VBAEventMap kApplicationEventMap = {nullptr, kApplicationEvents, 1};

CString ProgramPath() {
  char16_t szModule[MAX_PATH] = {};
  GetModuleFileName(nullptr, szModule, MAX_PATH);
  return szModule;
}

}  // namespace

CVB_CApplication::CVB_CApplication() : m_pProjects(nullptr) {
  InitAutomation(0, nullptr);
  m_pProjects = new CVB_CProjects;
  g_pApplication = this;
}

CVB_CApplication::~CVB_CApplication() {
  if (g_pApplication == this) g_pApplication = nullptr;
  m_pProjects->ExternalRelease();
}

CVB_CApplication* CVB_CApplication::Get() { return g_pApplication; }

HRESULT CVB_CApplication::InvokeDispatch(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams,
                                         VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  if (dispIdMember == DISPID_APPLICATION_CLOSE && (wFlags & DISPATCH_METHOD) && !IsMainThread(nullptr)) {
    if (CWnd* pMainWnd = AfxGetMainWnd()) pMainWnd->PostMessage(WM_CLOSE);
    return S_OK;
  }
  return QV_VBABaseCmdTarget::InvokeDispatch(dispIdMember, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
}

BOOL CVB_CApplication::GetHide() {
  const CWnd* pMainWnd = AfxGetMainWnd();
  return pMainWnd == nullptr || !pMainWnd->IsWindowVisible();
}

void CVB_CApplication::SetHide(BOOL bHide) {
  if (CWnd* pMainWnd = AfxGetMainWnd()) pMainWnd->ShowWindow(bHide ? SW_HIDE : SW_SHOW);
}

CString CVB_CApplication::GetPath() { return ProgramPath(); }

LONG CVB_CApplication::GetHWnd() {
  const CWnd* pMainWnd = AfxGetMainWnd();
  return pMainWnd != nullptr ? static_cast<LONG>(reinterpret_cast<INT_PTR>(pMainWnd->GetSafeHwnd())) : 0;
}

BOOL CVB_CApplication::GetEnabled() {
  const CWnd* pMainWnd = AfxGetMainWnd();
  return pMainWnd != nullptr && pMainWnd->IsWindowEnabled();
}

void CVB_CApplication::SetEnabled(BOOL bEnabled) {
  if (CWnd* pMainWnd = AfxGetMainWnd()) pMainWnd->EnableWindow(bEnabled);
}

LPDISPATCH CVB_CApplication::Projects() { return m_pProjects->GetIDispatch(TRUE); }

void CVB_CApplication::Close() {
  if (CWnd* pMainWnd = AfxGetMainWnd()) pMainWnd->SendMessage(WM_CLOSE);
}

void CVB_CApplication::Activate() {
  if (CWnd* pMainWnd = AfxGetMainWnd()) pMainWnd->BringWindowToTop();
}

CString CVB_CApplication::GetName() {
  const LPCTSTR pszName = AfxGetAppName();
  return pszName != nullptr ? CString(pszName) : CString();
}

CString CVB_CApplication::GetVersion() {
  CString strVersion;
  strVersion.Format(u"%d.%d", static_cast<int>(kVersionMajor), static_cast<int>(kVersionMinor));
  return strVersion;
}

CString CVB_CApplication::GetComputer() {
  const CVynor* pApp = CVynor::Get();
  return pApp != nullptr ? pApp->GetComputerName() : CString();
}

CString CVB_CApplication::GetVynPaths(LONG nIndex) {
  const QV_DirManager* pDirs = QV_DirManager::GetManager();
  switch (nIndex) {
    case VYNPATH_INI:
      return pDirs->GetIniPath();
    case VYNPATH_EXE:
      return pDirs->GetExePath();
    case VYNPATH_USER:
      return pDirs->GetUsrPath();
    case VYNPATH_APP:
      return pDirs->GetAppPath();
    default:
      return CString();
  }
}

const QV_VBAEventMap* CVB_CApplication::GetEventMap() const { return &kApplicationEventMap; }

// ---- CVB_CApplicationFactory ----

CVB_CApplicationFactory::CVB_CApplicationFactory()
    : COleObjectFactory(CLSID_Application, RUNTIME_CLASS(CVB_CApplication), FALSE, u"vynOr.Application") {}

CVB_CApplicationFactory& CVB_CApplicationFactory::Get() { return g_factory; }

void CVB_CApplicationFactory::UseApplicationED(BOOL bApplicationED) {
  if (bApplicationED)
    SetIdentity(CLSID_ApplicationED, u"vynOr.ApplicationED");
  else
    SetIdentity(CLSID_Application, u"vynOr.Application");
}

BOOL CVB_CApplicationFactory::UpdateRegistry(BOOL bRegister) {
  if (bRegister) CAF_MvbRegisterApp().MvbRegisterApp(GetClassID(), GetProgID(), ProgramPath());
  return TRUE;
}

CCmdTarget* CVB_CApplicationFactory::OnCreateObject() {
  CVB_CApplication* pApplication = CVB_CApplication::Get();
  if (pApplication != nullptr) pApplication->ExternalAddRef();
  return pApplication;
}
