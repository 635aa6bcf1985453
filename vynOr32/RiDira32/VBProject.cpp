#include "vynor/RiDira32/VBProject.h"

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/App/Vynor.h"
#include "vynor/App/Schrift.h"
#include "vynor/Energy/ALCEngine.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/MainFrame/QV_Palettes.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/ReaMap.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/Rezeptur/RezepturVerw.h"
#include "vynor/RiDira32/ScriptManager.h"
#include "vynor/RiDira32/VBANetSend.h"
#include "vynor/RiDira32/VBDraw.h"
#include "vynor/RiDira32/VBDynPictures.h"
#include "vynor/RiDira32/VBOnlineVariables.h"
#include "vynor/Screens/TemplateList.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Users/UserListe.h"
#include "vynor/VynMenus/VynMenuStorage.h"
#include "vynor/ZeitFkt/ZeitFkt.h"
#include "vynor/Zuweisung/Zuweisung.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/Script.h"

BEGIN_INTERFACE_MAP(CVB_CProject, CMvbMfcProjectBase)
  INTERFACE_PART(CVB_CProject, IID_IConnectionPointContainer, Ereignisse)
END_INTERFACE_MAP()

// Names as the object answers them; objects with a reference added.
BEGIN_DISPATCH_MAP_IID(CVB_CProject, CMvbMfcProjectBase, IID_IProject)
  DISP_PROPERTY_EX_ID(CVB_CProject, "Parent", DISPID_PROJECT_PARENT, GetParent, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "Name", DISPID_PROJECT_NAME, GetName, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CVB_CProject, "Guid", DISPID_PROJECT_GUID, GetGuid, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CVB_CProject, "ScreenSizeX", DISPID_PROJECT_SCREENSIZEX, GetScreenSizeX, SetScreenSize, VT_I4)
  DISP_PROPERTY_EX_ID(CVB_CProject, "ScreenSizeY", DISPID_PROJECT_SCREENSIZEY, GetScreenSizeY, SetScreenSize, VT_I4)
  DISP_PROPERTY_PARAM_ID(CVB_CProject, "ModulePath", DISPID_PROJECT_MODULEPATH, GetModulePath, SetModulePath, VT_BSTR,
                         VTS_I4)
  DISP_PROPERTY_EX_ID(CVB_CProject, "Path", DISPID_PROJECT_PATH, GetPath, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CVB_CProject, "IsNet", DISPID_PROJECT_ISNET, GetIsNet, SetNotSupported, VT_BOOL)
  DISP_PROPERTY_EX_ID(CVB_CProject, "IsGlobal", DISPID_PROJECT_ISGLOBAL, GetIsGlobal, SetNotSupported, VT_BOOL)
  DISP_PROPERTY_EX_ID(CVB_CProject, "NetType", DISPID_PROJECT_NETTYPE, GetNetType, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX_ID(CVB_CProject, "Drivers", DISPID_PROJECT_DRIVERS, GetDrivers, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "Variables", DISPID_PROJECT_VARIABLES, GetVariables, SetNotSupported,
                      VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "VarTypes", DISPID_PROJECT_VARTYPES, GetVarTypes, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "Interlockings", DISPID_PROJECT_INTERLOCKINGS, GetNone, SetNotSupported,
                      VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "Recipegroups", DISPID_PROJECT_RECIPEGROUPS, GetNone, SetNotSupported,
                      VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "OnlineVariables", DISPID_PROJECT_ONLINEVARIABLES, GetOnlineVariables,
                      SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "Functions", DISPID_PROJECT_FUNCTIONS, GetFunctions, SetNotSupported,
                      VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "Archives", DISPID_PROJECT_ARCHIVES, GetNone, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "ArchivesED", DISPID_PROJECT_ARCHIVESED, GetNone, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "FileManager", DISPID_PROJECT_FILEMANAGER, GetNone, SetNotSupported,
                      VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "Templates", DISPID_PROJECT_TEMPLATES, GetTemplates, SetNotSupported,
                      VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "DynPictures", DISPID_PROJECT_DYNPICTURES, GetDynPictures, SetNotSupported,
                      VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "Passwords", DISPID_PROJECT_PASSWORDS, GetPasswords, SetNotSupported,
                      VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "Remas", DISPID_PROJECT_REMAS, GetRemas, SetNotSupported, VT_DISPATCH)
  DISP_FUNCTION_ID(CVB_CProject, "String", DISPID_PROJECT_STRING, String, VT_BSTR, VTS_BSTR)
  DISP_FUNCTION_ID(CVB_CProject, "Reload", DISPID_PROJECT_RELOAD, Reload, VT_EMPTY, VTS_BOOL)
  DISP_PROPERTY_EX_ID(CVB_CProject, "Alarm", DISPID_PROJECT_ALARM, GetAlarm, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "Cel", DISPID_PROJECT_CEL, GetCel, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "Fpm", DISPID_PROJECT_FPM, GetNone, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "Tasks", DISPID_PROJECT_TASKS, GetTasksProp, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "Scripts", DISPID_PROJECT_SCRIPTS, GetScripts, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "VynMenus", DISPID_PROJECT_VYNMENUS, GetVynMenus, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "TimeFunctions", DISPID_PROJECT_TIMEFUNCTIONS, GetTimeFunctions, SetNotSupported,
                      VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "VarAssignments", DISPID_PROJECT_VARASSIGNMENTS, GetVarAssignments,
                      SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "Recipes", DISPID_PROJECT_RECIPES, GetRecipes, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "RGMGroups", DISPID_PROJECT_RGMGROUPS, GetRGMGroups, SetNotSupported,
                      VT_DISPATCH)
  DISP_FUNCTION_ID(CVB_CProject, "Build", DISPID_PROJECT_BUILD, Build, VT_BOOL, VTS_I4)
  DISP_FUNCTION_ID(CVB_CProject, "Decompile", DISPID_PROJECT_DECOMPILE, Decompile, VT_EMPTY, VTS_BOOL)
  DISP_PROPERTY_EX_ID(CVB_CProject, "ALCEngine", DISPID_PROJECT_ALCENGINE, GetALCEngine, SetNotSupported,
                      VT_DISPATCH)
  DISP_FUNCTION_ID(CVB_CProject, "NetSend", DISPID_PROJECT_NETSEND, NetSend, VT_BOOL,
                   VTS_I4 VTS_BSTR VTS_I4 VTS_VARIANT)
  DISP_FUNCTION_ID(CVB_CProject, "UserPropertyStrings", DISPID_PROJECT_USERPROPERTYSTRINGS, UserPropertyStrings,
                   VT_BOOL, VTS_BSTR VTS_VARIANT)
  DISP_PROPERTY_EX_ID(CVB_CProject, "FontLists", DISPID_PROJECT_FONTLISTS, GetFontLists, SetNotSupported,
                      VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "ColorPalettes", DISPID_PROJECT_COLORPALETTES, GetColorPalettes,
                      SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CVB_CProject, "SapFunctions", DISPID_PROJECT_SAPFUNCTIONS, GetNone, SetNotSupported,
                      VT_DISPATCH)
END_DISPATCH_MAP_IID()

namespace {

// The module's automation object with a reference added; none without the module.
LPDISPATCH DispatchOf(CCmdTarget* pModule) { return pModule != nullptr ? pModule->GetIDispatch(TRUE) : nullptr; }

// The module-path entries that name a key of the settings' [PATH] section; only they are set.
bool IsConfiguredPath(LONG nIndex) { return nIndex == 0 || nIndex == 1 || nIndex == 3 || nIndex == 7 || nIndex == 8; }

bool IsConfigurationSide() {
  return CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_CONFIGURATION;
}

int OnScriptNetStatus(void* pOwner, QV_CNetStatus& status) {
  return static_cast<CVB_CProject*>(pOwner)->OnNetStatus(status);
}

}  // namespace

CVB_CProject::CVB_CProject(CCmdTarget* pParent, CProjektRT* pProjekt)
    : m_pParent(pParent),
      m_pProjekt(pProjekt),
      m_macroManager(pProjekt),
      m_pTasks(new QV_CScriptManager(pProjekt, this)) {
  CVynor* pApp = CVynor::Get();
  InitAutomation(0, pApp != nullptr ? pApp->GetThreadSwitch() : nullptr);
  if (m_pParent != nullptr) m_pParent->ExternalAddRef();
  m_pOnlineVariables = new CVB_COnlineVariables(this);
  m_pDraw = new CVB_CDraw(this);
  if (!IsConfigurationSide()) m_pDynPictures = new CVB_CDynPicturesRT(m_pProjekt, this);
  if (CVarVerw* pVerw = m_pProjekt != nullptr ? m_pProjekt->GetVarVerw() : nullptr) pVerw->SetAutomationParent(this);
  if (m_pProjekt != nullptr && m_pProjekt->HasNetwork() &&
      CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_RUNTIME) {
    auto* pInfo = new CNetModuleInfo(NETMODULE_SCRIPTS, u"VBA", TRUE, this);
    pInfo->m_pfnStatusStandby = &OnScriptNetStatus;
    m_bNetModule = m_pProjekt->RegisterNetModule(pInfo);
    if (!m_bNetModule) delete pInfo;
  }
}

CVB_CProject::~CVB_CProject() {
  m_pTasks->UnloadTasks(nullptr);
  m_pTasks->DetachParent();
  m_pTasks->ExternalRelease();
  DetachProjekt();
  m_pOnlineVariables->ExternalRelease();
  if (m_pDynPictures != nullptr) m_pDynPictures->ExternalRelease();
  m_pDraw->ExternalRelease();
  if (m_pParent != nullptr) m_pParent->ExternalRelease();
}

void CVB_CProject::DetachProjekt() {
  m_pOnlineVariables->DetachProjekt();
  if (m_pDynPictures != nullptr) m_pDynPictures->DetachProjekt();
  if (m_bNetModule && m_pProjekt != nullptr) m_pProjekt->UnregisterNetModule(NETMODULE_SCRIPTS);
  m_bNetModule = FALSE;
  CVarVerw* pVerw = m_pProjekt != nullptr ? m_pProjekt->GetVarVerw() : nullptr;
  if (pVerw != nullptr && pVerw->GetAutomationParentObject() == this) pVerw->SetAutomationParent(nullptr);
  m_pProjekt = nullptr;
}

void CVB_CProject::Serialize(CArchive& ar) {
  // The record version from which the macro manager's table is part of it.
  constexpr DWORD kWithMacroTable = 2;
  DWORD dwVersion = kWithMacroTable;
  if (ar.IsStoring())
    ar << dwVersion;
  else
    ar >> dwVersion;
  if (dwVersion >= kWithMacroTable) m_macroManager.Serialize(ar);
  CMvbMfcProjectBase::Serialize(ar);
}

// The project's scripts see its tasks from Active until Inactive.
void CVB_CProject::StartProject() const {
  m_pTasks->LoadTasks(nullptr, TRUE);
  FireEvent(DISPID_PROJECTEVENT_ACTIVE, {});
}

void CVB_CProject::StopProject() const {
  FireEvent(DISPID_PROJECTEVENT_INACTIVE, {});
  m_pTasks->UnloadTasks(nullptr);
}

int CVB_CProject::OnNetStatus(const QV_CNetStatus& status) const {
  if (status.GetStatus() == Status_SbToServer_End) {
    c_toolsLogNetError(u"SysMod Script Start!");
    m_pTasks->LoadTasks(nullptr, TRUE);
  } else if (status.GetStatus() == Status_ServerToSb_Beginn) {
    c_toolsLogNetError(u"SysMod Script Stop!");
    m_pTasks->UnloadTasks(nullptr);
  }
  return 1;
}

void CVB_CProject::FirePreReload() const { FireEvent(DISPID_PROJECTEVENT_PRERELOAD, {}); }

void CVB_CProject::FirePostReload() const { FireEvent(DISPID_PROJECTEVENT_POSTRELOAD, {}); }

LPDISPATCH CVB_CProject::GetParent() { return DispatchOf(m_pParent); }

LPDISPATCH CVB_CProject::GetTasksProp() { return DispatchOf(m_pTasks); }

LPDISPATCH CVB_CProject::GetScripts() { return DispatchOf(m_pProjekt != nullptr ? m_pProjekt->GetScriptList() : nullptr); }

CString CVB_CProject::GetName() {
  return m_pProjekt != nullptr && m_pProjekt->GetName() != nullptr ? CString(m_pProjekt->GetName()) : CString();
}

CString CVB_CProject::GetGuid() { return m_pProjekt != nullptr ? m_pProjekt->GetGuidString() : CString(); }

LONG CVB_CProject::GetScreenSizeX() {
  if (m_pProjekt == nullptr || !IsConfigurationSide()) return 0;
  CRect rect;
  m_pProjekt->GetScreenRect(rect);
  return rect.Width();
}

LONG CVB_CProject::GetScreenSizeY() {
  if (m_pProjekt == nullptr || !IsConfigurationSide()) return 0;
  CRect rect;
  m_pProjekt->GetScreenRect(rect);
  return rect.Height();
}

CString CVB_CProject::GetModulePath(LONG nIndex) {
  CString path;
  if (m_pProjekt != nullptr) m_pProjekt->GetModulePath(nIndex, path);
  return path;
}

void CVB_CProject::SetModulePath(LONG nIndex, LPCTSTR pszPath) {
  if (m_pProjekt == nullptr || !IsConfiguredPath(nIndex)) return;
  const LPCWSTR pszFolder = m_pProjekt->GetPath() != nullptr ? m_pProjekt->GetPath() : u"";
  m_pProjekt->SetModulePath(nIndex, QV_FileSystem::GetRelativPath(pszFolder, pszPath != nullptr ? pszPath : u""));
}

CString CVB_CProject::GetPath() {
  return m_pProjekt != nullptr && m_pProjekt->GetPath() != nullptr ? CString(m_pProjekt->GetPath()) : CString();
}

BOOL CVB_CProject::GetIsNet() { return m_pProjekt != nullptr && m_pProjekt->HasNetwork(); }

BOOL CVB_CProject::GetIsGlobal() { return m_pProjekt != nullptr && m_pProjekt->IsProjectType2(); }

LONG CVB_CProject::GetNetType() {
  if (m_pProjekt == nullptr || !m_pProjekt->HasNetwork()) return PROJECT_NET_MAINSTATION;
  if (m_pProjekt->IsServer()) return PROJECT_NET_SERVER;
  if (m_pProjekt->IsStandbyServer()) return PROJECT_NET_STANDBY;
  if (m_pProjekt->IsClient()) return PROJECT_NET_CLIENT;
  return PROJECT_NET_MAINSTATION;
}

LPDISPATCH CVB_CProject::GetDrivers() {
  CVarVerw* pVerw = m_pProjekt != nullptr ? m_pProjekt->GetVarVerw() : nullptr;
  return pVerw != nullptr ? DispatchOf(pVerw->GetDriverCollection()) : nullptr;
}

LPDISPATCH CVB_CProject::GetVariables() { return DispatchOf(m_pProjekt != nullptr ? m_pProjekt->GetVarVerw() : nullptr); }

LPDISPATCH CVB_CProject::GetVarTypes() {
  CVarVerw* pVerw = m_pProjekt != nullptr ? m_pProjekt->GetVarVerw() : nullptr;
  return pVerw != nullptr ? DispatchOf(pVerw->GetTypeCollection()) : nullptr;
}

LPDISPATCH CVB_CProject::GetRemas() {
  CVarVerw* pVerw = m_pProjekt != nullptr ? m_pProjekt->GetVarVerw() : nullptr;
  return pVerw != nullptr ? DispatchOf(&pVerw->GetReaMap()) : nullptr;
}

LPDISPATCH CVB_CProject::GetFunctions() { return DispatchOf(m_pProjekt != nullptr ? m_pProjekt->GetFktListe() : nullptr); }

LPDISPATCH CVB_CProject::GetTemplates() {
  return DispatchOf(m_pProjekt != nullptr ? m_pProjekt->GetTemplateList() : nullptr);
}

LPDISPATCH CVB_CProject::GetPasswords() {
  return DispatchOf(m_pProjekt != nullptr ? m_pProjekt->GetUserListe() : nullptr);
}

LPDISPATCH CVB_CProject::GetAlarm() { return DispatchOf(m_pProjekt != nullptr ? m_pProjekt->GetAlarm() : nullptr); }

LPDISPATCH CVB_CProject::GetCel() { return DispatchOf(m_pProjekt != nullptr ? m_pProjekt->GetEvents() : nullptr); }

LPDISPATCH CVB_CProject::GetVynMenus() { return DispatchOf(m_pProjekt != nullptr ? m_pProjekt->GetMenus() : nullptr); }

LPDISPATCH CVB_CProject::GetTimeFunctions() {
  return DispatchOf(m_pProjekt != nullptr ? m_pProjekt->GetTimeFunctionModule() : nullptr);
}

LPDISPATCH CVB_CProject::GetVarAssignments() {
  return DispatchOf(m_pProjekt != nullptr ? m_pProjekt->GetAllocationModule() : nullptr);
}

// The manager starts empty: a script gets it filled anew, from the server on a data client.
LPDISPATCH CVB_CProject::GetRecipes() {
  CRezepturVerw* pVerw = m_pProjekt != nullptr ? m_pProjekt->GetRezepturVerw() : nullptr;
  if (pVerw == nullptr) return nullptr;
  if (!IsConfigurationSide()) {
    pVerw->RemoveAllRecipes();
    pVerw->RequestRecipesFromServer();
  }
  return DispatchOf(pVerw);
}

LPDISPATCH CVB_CProject::GetRGMGroups() {
  return DispatchOf(m_pProjekt != nullptr ? m_pProjekt->GetObRezepturenBase() : nullptr);
}

LPDISPATCH CVB_CProject::GetFontLists() {
  return DispatchOf(m_pProjekt != nullptr ? m_pProjekt->GetSchriftlisten() : nullptr);
}

LPDISPATCH CVB_CProject::GetColorPalettes() {
  return DispatchOf(m_pProjekt != nullptr ? m_pProjekt->GetPalettes() : nullptr);
}

void CVB_CProject::FireNetReceive(const CString& sender, LONG nId, const VARIANT& value) const {
  FireEvent(DISPID_PROJECTEVENT_NETRECEIVE, {QV_CVariant(sender), QV_CVariant(nId), value});
}

BOOL CVB_CProject::NetSend(LONG nKind, LPCTSTR pszComputer, LONG nId, const VARIANT& value) {
  return NetSendValue(m_pProjekt, nKind, pszComputer, nId, value);
}

LPDISPATCH CVB_CProject::GetALCEngine() {
  return DispatchOf(m_pProjekt != nullptr ? m_pProjekt->GetALCEngine() : nullptr);
}

LPDISPATCH CVB_CProject::GetOnlineVariables() { return m_pOnlineVariables->GetIDispatch(TRUE); }

LPDISPATCH CVB_CProject::GetDynPictures() { return DispatchOf(m_pDynPictures); }

CString CVB_CProject::String(LPCTSTR pszText) {
  return m_pProjekt != nullptr ? m_pProjekt->Translate(pszText != nullptr ? pszText : u"") : CString();
}

// A script's reload is a standard one, or with the flag a reload of everything, as the main
// window asks for it. The reload stops the script tasks, the caller's among them, and replaces
// modules a script may be in: it runs from the main window's queue, after the call returned
// (a script thread's call was handed to the main thread and waits for its end).
void CVB_CProject::Reload(BOOL bAll) {
  if (m_pProjekt == nullptr) return;
  CWnd* pMainWnd = AfxGetMainWnd();
  if (pMainWnd == nullptr || !pMainWnd->PostMessage(WM_MAINFRM_RELOAD, bAll ? TRUE : FALSE,
                                                    reinterpret_cast<LPARAM>(m_pProjekt)))
    m_pProjekt->NachladenAnstossen(bAll ? 2 : 1);
}
