/*
 * Brings one running project up, holds its settings and network objects, and takes it down again.
 * Load checks the version, joins the network and may fetch files from the server before it creates
 * and loads the modules, so that they load from the files as the server left them. Modules and
 * network objects are reached through function pointers in a shared registry; a pointer is tested
 * before the call, and a default answer stands in when it is not filled. The role queries answer
 * from m_pNetConnection, and the Sende functions use them to decide whether and where to send,
 * ending in Send.
 */
#include "vynor/Projekt/ProjektRT.h"

#include "ProjektOrders.h"
#include "ProjektPaths.h"
#include "platform/kernel.h"
#include "platform/afx_resource.h"
#include "platform/ui.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_MessageBox.h"
#include "vynor/Alarme/EintragSpeicher.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektReload.h"
#include "vynor/Projekt/ProjektTexts.h"
#include "vynor/Projekt/SystemModel.h"
#include "vynor/Sy_Ma32/RtStatistik.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Netz/NetSys.h"

IMPLEMENT_DYNAMIC(CProjektRT, CProjekt)

namespace {

CProjektModules& M() { return GetProjektModules(); }

// How long the project's end waits for a network message handled on the receive thread.
constexpr DWORD kNetDispatchWaitMs = 30000;

// The module files every project needs, in the order they are tested.
constexpr const char16_t* kRequiredFiles[] = {u"variables.cmp", u"scripts.cmp",    u"templates.cmp",
                                              u"functions.cmp", u"remas.cmp",      u"project.cmp",
                                              u"amlcel.cmp",    u"rezepturen.cmp", u"zuweisung.cmp",
                                              u"password.cmp"};

// The equipment model: made empty with the project's modules, asked to load its models (no
// holder asks for any, so its answer does not count), deleted with all its models.
const CProjektModuleRegistrar g_systemModel([](CProjektModules& modules) {
  CModuleEntry<CSystemModelManager, CProjektRT>& entry = modules.systemModel;
  entry.pfnCreate = [](CProjektRT& projekt) { return new CSystemModelManager(&projekt); };
  entry.pfnLoad = [](CProjektRT&, CSystemModelManager& manager) {
    manager.LoadModels();
    return TRUE;
  };
  // The models go before their manager, because DeleteAllModels needs the living object.
  entry.pfnDelete = [](CSystemModelManager* pManager) {
    pManager->DeleteAllModels();
    delete pManager;
  };
});

}  // namespace

// The profile must be readable once the base constructor has run, since the last step here already
// reads the alternate data path from it.
CProjektRT::CProjektRT(LPCWSTR pszName, LPCWSTR pszPath, BOOL bTyp2)
    : CProjekt(pszName, pszPath, bTyp2), m_dwWaitLogSecond(0xFFFFFFFF), m_pStatistik(std::make_unique<CRtStatistik>()) {
  CreateModule(M().netStatistics, *this, m_pNetStatistics);
  m_pProjektDatei = std::make_unique<CProjektDateiCompile>(this, u"project.cmp");
  m_pPictureInfos = new CPictureInfosRT(this);
  m_pArchivVerw = nullptr;
  ReadAlternateDataPath();
}

// Reads the profile before taking the lock, so the lock covers only the assignment. "D:\Data" is
// stored as "D:\Data\", while an empty setting stays empty.
void CProjektRT::ReadAlternateDataPath() {
  CString path;
  GetProfileString(path, u"DEFAULT", u"AlternateDataPath", u"", FALSE);
  const std::lock_guard lock(m_dataPathLock);
  m_strAlternateDataPath = WithBackslash(path);
}

// Returns a copy made under the lock, so a caller keeps a valid string even when
// ReadAlternateDataPath replaces the member meanwhile.
CString CProjektRT::GetAlternateDataPath() const {
  const std::lock_guard lock(m_dataPathLock);
  return m_strAlternateDataPath;
}

CProjektRT::~CProjektRT() {
  // The project's queued network messages are handled on the receive thread with the modules
  // that the unload deletes: they go only when no such handling is under way.
  if (m_pNetConnection && M().network.pfnUnregisterModuleAndWait)
    M().network.pfnUnregisterModuleAndWait(*m_pNetConnection, NETMODULE_PROJEKT_QUEUE, kNetDispatchWaitMs);
  // The modules are unloaded while the net system and the connection still exist. After that the
  // net system goes before the connection, and each pointer is cleared so that later role queries
  // see no network.
  Unload();
  if (m_pNetSystem && M().network.pfnDeleteNetSystem) M().network.pfnDeleteNetSystem(m_pNetSystem);
  m_pNetSystem = nullptr;
  if (m_pNetConnection && M().network.pfnDeleteConnection) M().network.pfnDeleteConnection(m_pNetConnection);
  m_pNetConnection = nullptr;
  m_pProjektDatei.reset();
  DeleteModule(M().netStatistics, m_pNetStatistics);
  while (CObject* pEvent = TakePendingSystemEvent()) delete pEvent;
}

// Takes ownership; a store set earlier is destroyed by the assignment.
void CProjektRT::SetEintragSpeicher(std::unique_ptr<CEintragSpeicher> pSpeicher) { m_pEintragSpeicher = std::move(pSpeicher); }

// Accepts a string held directly or by reference. Other combinations, such as an array of strings,
// give FALSE.
BOOL IsBstrVariant(const VARIANT& var) { return var.vt == VT_BSTR || var.vt == (VT_BSTR | VT_BYREF); }

// --- Loading ---

BOOL CProjektRT::Load(CString& server1, CString& server2, INT nServerDefault) {
  BOOL bOut = FALSE;
  // A refused version does not end the load yet: SetUpNetwork takes it as a reason to fetch the
  // files from the server. The second check below, made on whatever files are then present, is the
  // one that decides.
  const BOOL bVersionAccepted = CheckVersion(FALSE, bOut);
  m_dwLoaded = 0;
  // Projects of type 2 skip the network set-up completely and load from their local files.
  if (!IsProjectType2() && !SetUpNetwork(server1, server2, nServerDefault, bVersionAccepted)) return FALSE;
  if (!CheckVersion(TRUE, bOut)) return FALSE;
  // The network's threads read the GUID that the project took when it was made: it is taken
  // anew only when the files from the server changed it.
  CString guid;
  GetProfileString(guid, u"VERSION", u"GUID", u"", FALSE);
  if (guid != GetGuidString()) SetGuidText(guid);
  // The setting is multiplied by 60000, so the default of 60 gives a delay of 3600000. With the
  // feature off the delay is 0 and m_bIdleDone starts at 1 instead of 0.
  if (GetProfileInt(u"RT", u"NOT_WORKING_AKTIV", 0, FALSE)) {
    m_dwIdleDelay = static_cast<DWORD>(GetProfileInt(u"RT", u"NOT_WORKING_TIME", 60, FALSE)) * 60000u;
    m_bIdleDone = 0;
  } else {
    m_dwIdleDelay = 0;
    m_bIdleDone = 1;
  }
  // A menu file that does not load fails the load as every other module file does.
  const BOOL bMenusLoaded = CreateModules();
  // LoadModules stands first in the condition so that it runs even after a failed menu load.
  // m_dwLoaded stays 0 on either failure.
  if (!LoadModules() || !bMenusLoaded) return FALSE;
  m_dwLoaded = 1;
  // The message is posted, not sent, so Load does not wait for its handling. It carries the
  // project's address, so the project must still exist when the main window takes it.
  if (m_pNetConnection && GetRole() == PROJEKT_ROLE_STANDBY) {
    CWnd* pMainWnd = AfxGetMainWnd();
    if (!pMainWnd || !pMainWnd->PostMessage(WM_PROJEKT_SB_ABGLEICHSTART, 0, reinterpret_cast<LPARAM>(this)))
      c_toolsLogNetError(u"SysMod Error: WM_SB_ABGLEICHSTART");
  }
  return TRUE;
}

// Returns TRUE also when the project simply runs alone: with SERVER at -1 or without a network
// module. FALSE means that the network objects could not be made or that needed files did not
// arrive.
BOOL CProjektRT::SetUpNetwork(CString& server1, CString& server2, INT nServerDefault, BOOL bVersionAccepted) {
  if (GetProfileInt(u"NETZ", u"SERVER", nServerDefault, FALSE) == -1) return TRUE;
  if (!M().network.IsPresent()) {
    CString text;
    text.Format(u"Project %s: [NETZ] SERVER is set, but this runtime has no network module; it runs alone",
                GetName() ? GetName() : u"");
    qv_ErrorLog(u"projektinfo", __LINE__, text);
    return TRUE;
  }
  CString s1, s2;
  GetProfileString(s1, u"NETZ", u"SERVER1", u"", FALSE);
  GetProfileString(s2, u"NETZ", u"SERVER2", u"", FALSE);
  // The project's own server names win; the caller's pair is used only when both are empty. One
  // filled name is enough to keep the project's own pair.
  if (s1.IsEmpty() && s2.IsEmpty()) {
    s1 = server1;
    s2 = server2;
  }
  const CString& computer = c_toolsGetComputername();
  auto isServerComputer = [&computer](const CString& a, const CString& b) {
    return computer.CompareNoCase(a) == 0 || computer.CompareNoCase(b) == 0;
  };
  CProjekt* pStart = CProjektListe::Get().GetStartProjekt();
  // With routing on, server1 and server2 also carry a result back to the caller. While server1 is
  // empty, a project may store its own pair there; once it is filled, the stored pair replaces
  // this project's names. Neither happens on a computer that is itself one of the project's
  // servers, which has to keep its own names.
  if (pStart && pStart->GetProfileInt(u"NETZ", u"Routing", 0, FALSE)) {
    if (server1.IsEmpty()) {
      if ((pStart == this || pStart->HasNetwork()) && !isServerComputer(s1, s2)) {
        server1 = s1;
        server2 = s2;
      }
    } else if (!isServerComputer(s1, s2)) {
      s1 = server1;
      s2 = server2;
    }
  }
  const BOOL bDataServer = GetProfileInt(u"NETZ", u"DATENSERVER", 0, FALSE) != 0;
  // On a computer that is neither server, a data server project keeps only the first name. With
  // servers "A" and "B" on computer "C", the connection is made with "A" and an empty second name.
  if (bDataServer && !isServerComputer(s1, s2)) s2.Empty();
  if (!CreateNetObjects(s1, s2, bDataServer)) return FALSE;
  // A standby fetches the files at every load. A client does so only when a required file is
  // missing or its version was refused, so a complete client starts without the transfer.
  if (LoadsFromServer() && (IsStandbyServer() || !CheckModuleFiles(FALSE) || !bVersionAccepted)) {
    if (!RTDateienMitServerAbgleichen(TRUE, TRUE)) {
      // Called only for its message box, which lists the missing files; the load fails whatever it
      // returns.
      CheckModuleFiles(TRUE);
      return FALSE;
    }
    if (m_pNetSystem && M().network.pfnTakeSuppressedReload && M().network.pfnTakeSuppressedReload(*m_pNetSystem)) {
      CString text;
      text.Format(u"Reload suppressed for project: %s", GetName() ? GetName() : u"");
      c_toolsLogNetError(text);
    }
  }
  return TRUE;
}

namespace {

// The project's handler of modules 8 and 20 for every role: the message acts on this project.
int ExecuteNetProjekt(void* pOwner, CObject* pMessage, int&) {
  auto* pProjekt = static_cast<CProjektRT*>(pOwner);
  // A message of another class is passed over, and the result is 1 all the same. The project is
  // set before Execute, so the message can already refer to it.
  if (auto* pNetSys = dynamic_cast<QV_CNetSys*>(pMessage)) {
    pNetSys->SetProjekt(pProjekt);
    pNetSys->Execute(pProjekt);
  }
  return 1;
}

// Module 8's connection events (invalid, valid, the ends of a standby's and a server's
// take-over) refill an open profile dialog, whose lists may come from the server.
int StatusNetProjekt(void* pOwner, QV_CNetStatus& status) {
  auto* pProjekt = static_cast<CProjektRT*>(pOwner);
  // The two take-over ends also notify the kestrin entry and then go on to the dialog refresh. A
  // status outside these four returns before the refresh.
  switch (status.GetStatus()) {
    case Status_SbToServer_End:
    case Status_ServerToSb_End:
      if (M().kestrin.pfnNetStateChanged) M().kestrin.pfnNetStateChanged(*pProjekt);
      break;
    case Status_Invalid:
    case Status_Valid:
      break;
    default:
      return 0;
  }
  CRTProfileManager* pProfiles = pProjekt->GetProfileManager();
  if (pProfiles != nullptr && M().profiles.pfnRefreshDialog) M().profiles.pfnRefreshDialog(*pProfiles);
  return 0;
}

// Returns a new object that belongs to the caller until a registration accepts it. Only module 8
// gets the status handler, so a connection event is not handled a second time through the queue
// module.
CNetModuleInfo* NetProjektModule(CProjektRT* pProjekt, DWORD dwModule, LPCWSTR pszName, BOOL bMainThread) {
  auto* pInfo = new CNetModuleInfo(dwModule, pszName, bMainThread, pProjekt, RUNTIME_CLASS(QV_CNetSys));
  pInfo->m_pfnServer = ExecuteNetProjekt;
  pInfo->m_pfnClient = ExecuteNetProjekt;
  if (dwModule == NETMODULE_PROJEKT)
    pInfo->m_pfnStatusServer = pInfo->m_pfnStatusClient = pInfo->m_pfnStatusStandby = StatusNetProjekt;
  return pInfo;
}

}  // namespace

// The first module asks for handling on the main thread, the second does not. The second is
// therefore the one the destructor waits for before it unloads. An info object whose registration
// is refused is deleted here.
void CProjektRT::RegisterProjektNetModules() {
  for (CNetModuleInfo* pInfo : {NetProjektModule(this, NETMODULE_PROJEKT, u"NetProjekt", TRUE),
                                NetProjektModule(this, NETMODULE_PROJEKT_QUEUE, u"SyncNetProjekt", FALSE)})
    if (!RegisterNetModule(pInfo)) delete pInfo;
}

// FALSE leaves pInfo with the caller, which has to delete it, as RegisterProjektNetModules does.
// That includes the case without a connection.
BOOL CProjektRT::RegisterNetModule(CNetModuleInfo* pInfo) {
  return m_pNetConnection && M().network.pfnRegisterModule && M().network.pfnRegisterModule(*m_pNetConnection, pInfo);
}

BOOL CProjektRT::UnregisterNetModule(DWORD dwModule) {
  return m_pNetConnection && M().network.pfnUnregisterModule &&
         M().network.pfnUnregisterModule(*m_pNetConnection, dwModule);
}

BOOL CProjektRT::ModuleCompareDone(DWORD dwModule) {
  return m_pNetConnection && M().network.pfnModuleCompareDone &&
         M().network.pfnModuleCompareDone(*m_pNetConnection, dwModule);
}

BOOL CProjektRT::IsNetFlagSet() const {
  return m_pNetConnection && M().network.pfnIsLocal && M().network.pfnIsLocal(*m_pNetConnection);
}

// Makes each object only when it does not exist yet, so a repeated call keeps the present ones. An
// unfilled registry function still counts as success. After an exception, whatever was already
// made stays in its member and is deleted by the destructor.
BOOL CProjektRT::CreateNetObjects(LPCWSTR pszServer1, LPCWSTR pszServer2, BOOL bDataServer) {
  const CNetworkEntry& network = M().network;
  try {
    if (!m_pNetConnection && network.pfnCreateConnection) {
      m_pNetConnection = network.pfnCreateConnection(*this, pszServer1, pszServer2, bDataServer);
      // Registered before the net system is created, so both project modules have their handlers
      // by then.
      if (m_pNetConnection) RegisterProjektNetModules();
    }
    if (!m_pNetSystem && network.pfnCreateNetSystem) m_pNetSystem = network.pfnCreateNetSystem(*this);
    return TRUE;
  } catch (CException* e) {
    // MFC exceptions caught by pointer have to be released with Delete.
    e->Delete();
    return FALSE;
  }
}

// Fetches the project's files and compares the server names before and after. When the fetched
// settings name other servers, the existing connection still uses the old ones, so the user is
// told to restart and the main window is asked to close. The result is TRUE even then.
BOOL CProjektRT::RTDateienMitServerAbgleichen(BOOL bFlag1, BOOL bFlag2) {
  const CNetworkEntry& network = M().network;
  if (!m_pNetSystem || !network.pfnAddLoadFile || !network.pfnLoadFilesFromServer) return FALSE;
  CString old1, old2;
  GetProfileString(old1, u"NETZ", u"SERVER1", u"", FALSE);
  GetProfileString(old2, u"NETZ", u"SERVER2", u"", FALSE);
  network.pfnAddLoadFile(*m_pNetSystem, u"*.PROJEKT", u"\\");
  // The project can be deleted while the transfer runs. The watch reports this, so that after a
  // failed transfer no member of a deleted object is touched.
  CDeleteBool deleted(&m_deleteWatch, this);
  if (!network.pfnLoadFilesFromServer(*m_pNetSystem, 8, bFlag1, bFlag2)) {
    if (deleted) return FALSE;
    // A failed transfer is tolerated when the required files are already on this computer.
    return CheckModuleFiles(FALSE);
  }
  CString new1, new2;
  GetProfileString(new1, u"NETZ", u"SERVER1", u"", FALSE);
  GetProfileString(new2, u"NETZ", u"SERVER2", u"", FALSE);
  // Case does not count: a change from "SRV1" to "srv1" does not ask for a restart.
  if (new1.CompareNoCase(old1) != 0 || new2.CompareNoCase(old2) != 0) {
    const LPCWSTR pszName = GetName() ? GetName() : u"";
    CString text;
    text.Format(IDS_PROJEKT_SERVER_CHANGED, pszName);
    CString log;
    log.Format(u"SysMod Projek:%s Servername changed please Start the Runtime again!", pszName);
    c_toolsLogNetError(log);
    QV_MessageBox(this, text);
    if (CWnd* pMainWnd = AfxGetMainWnd()) pMainWnd->PostMessage(WM_CLOSE);
  }
  return TRUE;
}

BOOL CProjektRT::CreateModules(LPVOID, LPVOID) { return CProjektOrders::CreateModules(*this); }

BOOL CProjektRT::LoadModules() { return CProjektOrders::LoadModules(*this); }

void CProjektRT::Unload() { CProjektOrders::Unload(*this); }

void CProjektRT::PrepareExit() { CProjektOrders::PrepareExit(*this); }

// Goes through the whole list instead of stopping at the first gap, so that the message names
// every missing file together with the folder searched. With bMessage FALSE it is a silent test.
BOOL CProjektRT::CheckModuleFiles(BOOL bMessage) {
  CString missing;
  for (LPCWSTR pszFile : kRequiredFiles) {
    // A type 2 project is complete without this one file.
    if (IsProjectType2() && CString(pszFile) == u"zuweisung.cmp") continue;
    if (!HasProjectFile(pszFile, ProjektDir::System)) missing += CString(pszFile) + u"\n";
  }
  if (missing.IsEmpty()) return TRUE;
  if (bMessage) {
    CString text, folder;
    text.LoadString(IDS_PROJEKT_FILE_MISSING);
    MakeFilePath(folder, ProjektDir::System, nullptr);
    text += CString(u"\n\n") + (GetName() ? GetName() : u"") + u":\n" + folder + u"\n\n" + missing;
    QV_MessageBox(this, text);
  }
  return FALSE;
}

// The module is created once but initialised at every call. The result is TRUE in every case, also
// when no such module is registered.
BOOL CProjektRT::CreateSysMath(BOOL) {
  if (IsProjectType2()) return TRUE;
  if (!m_pSysMath) CreateModule(M().sysMath, *this, m_pSysMath);
  if (m_pSysMath && M().sysMath.pfnInitialisieren) M().sysMath.pfnInitialisieren(*m_pSysMath);
  return TRUE;
}

void CProjektRT::DeleteSysMath(BOOL) {
  if (!m_pSysMath) return;
  // Everything running in the module is stopped before it is deleted.
  if (M().sysMath.pfnStopAll) M().sysMath.pfnStopAll(*m_pSysMath);
  DeleteModule(M().sysMath, m_pSysMath);
}

BOOL CProjektRT::UpdateDialogKbdFlag() {
  m_bDialogKbd = HasScreenInfo(u"DIALOGKBD") ? 1 : 0;
  return m_bDialogKbd;
}

// Only whether the lookup succeeds matters; the second name it finds is thrown away.
BOOL CProjektRT::HasScreenInfo(LPCWSTR pszName) const {
  CString ignored;
  return m_pPictureInfos && pszName && m_pPictureInfos->GetSecondNameOf(pszName, ignored);
}

// The base class handles its settings first; this class's own are read only when bRead is set.
void CProjektRT::ReadSettings(BOOL bRead) {
  CProjekt::ReadSettings(bRead);
  if (bRead) ReadOwnSettings();
}

void CProjektRT::ReadOwnSettings() {
  auto value = [this](LPCWSTR pszSection, LPCWSTR pszKey, INT nDefault) {
    return GetProfileInt(pszSection, pszKey, nDefault, FALSE);
  };
  // Integer division: the default 500 gives 5, 550 gives 5 as well, and a value below 100 gives 0.
  m_nBlinkCount = value(u"DEFAULT", u"BLINK", 500) / 100;
  m_bMilliSek = value(u"DEFAULT", u"MILLISEK", 1) != 0;
  m_nPwValidDays = value(u"PASSWORD", u"PWVALIDDAYS", 0);
  m_bFunctionsEnabled = value(u"FUNKTIONEN", u"EIN", 1) != 0;
  m_bAlarmReaction = value(u"DEFAULT", u"AMLCEL_REAKTION", 0) != 0;
  // The flag is the reverse of the setting, so the default 0 switches it on.
  m_bNoBtbPrint = value(u"DEFAULT", u"BTB_DRUCKEN", 0) == 0;
  m_bBtbFirstEntry = value(u"BTB", u"First_Entry", 0) != 0;
  m_bPokeAckInCel = value(u"DEFAULT", u"PokeAckInCel", 0) != 0;
  m_nVarBezeichner = value(u"RT", u"VAR_BEZEICHNER", 0);
  ReadAlternateDataPath();
  // Dereferenced without a test, so the settings may be read only while m_pProjektDatei exists,
  // which is from the constructor until after the unload.
  m_pProjektDatei->TakeIniTime();
}

void CProjektRT::GetPictureSecondName(CString& result, LPCWSTR pszName) {
  // Emptied first, so that a missing table or a null name gives an empty string and not the
  // caller's old text.
  result.Empty();
  if (m_pPictureInfos && pszName) m_pPictureInfos->GetSecondNameOf(pszName, result);
}

void CProjektRT::GetPictureFirstName(CString& result, LPCWSTR pszName) {
  result.Empty();
  if (m_pPictureInfos && pszName) m_pPictureInfos->GetFirstNameOf(pszName, result);
}

// The comparison is case-sensitive, and the first project with the name decides: when that one is
// not a CProjektRT, the result is null and the search does not go on.
CProjektRT* CProjektRT::FindProjektByName(const std::vector<CProjekt*>& projekte, LPCWSTR pszName) {
  if (!pszName) return nullptr;
  for (CProjekt* pProjekt : projekte)
    if (pProjekt->GetName() && CString(pProjekt->GetName()) == pszName) return dynamic_cast<CProjektRT*>(pProjekt);
  return nullptr;
}

CString CProjektRT::MakeFilePath(LPCWSTR pszSubDir, LPCWSTR pszFile) const {
  CString result;
  CProjektBase::MakeFilePath(result, pszSubDir, pszFile);
  return result;
}

// --- Start and main window ---

void CProjektRT::StartWithMainWindow(CWnd* pMainWnd) {
  CProjektOrders::StartWithMainWindow(*this, pMainWnd);
  // Comes after all start steps, so the server's modules are put online only once the project has
  // been started.
  SetAllServerModulesOnline(TRUE);
}

// RELEASE values 4, 5 and 6 take away the sizing border, and 5 also drops the caption; other
// values keep the default of caption and system menu.
void CProjektRT::ApplyFrameStyle(CWnd& mainWnd) {
  DWORD dwStyle = WS_CAPTION | WS_SYSMENU;
  DWORD dwClear = 0;
  switch (GetProfileInt(u"DEFAULT", u"RELEASE", 0, FALSE)) {
    case 4:
      dwStyle = WS_CAPTION;
      dwClear = WS_THICKFRAME;
      break;
    case 5:
      dwStyle = WS_MINIMIZEBOX;
      dwClear = WS_THICKFRAME;
      break;
    case 6:
      dwClear = WS_THICKFRAME;
      break;
  }
  // Sets the caption to the opposite of what is wanted, and the next call turns it back.
  // ModifyStyle does nothing when the style stays the same, so this detour makes the second call
  // change the style and redraw the frame. By default the caption is removed here and added again;
  // with RELEASE 5 it is added here and then removed.
  mainWnd.ModifyStyle(dwClear | (dwStyle & WS_CAPTION), dwStyle ^ WS_CAPTION, SWP_FRAMECHANGED);
  mainWnd.ModifyStyle(dwClear | (~dwStyle & WS_CAPTION), dwStyle, SWP_FRAMECHANGED);
  mainWnd.UpdateWindow();
  mainWnd.SendMessage(WM_PROJEKT_FRAME_STYLE, 0, 0);
}

// Without the display flag the pointer is replaced by an invisible one from the resources. The
// cursor belongs to the window class, so the change reaches all of the process's windows of these
// classes, not only those in the main window.
void CProjektRT::SetCursors(CWnd& mainWnd) {
  constexpr char16_t kInvisible[] = u"CR_UNSICHTBAR";
  const HCURSOR hCursor = (m_wDisplayFlags & PROJEKT_DISPLAY_CURSOR)
                              ? LoadCursor(nullptr, IDC_ARROW)
                              : LoadCursor(AfxFindResourceHandle(kInvisible, RT_GROUP_CURSOR), kInvisible);
  const LONG nCursor = static_cast<LONG>(HandleToULong(hCursor));
  SetClassLong(mainWnd.GetSafeHwnd(), GCL_HCURSOR, nCursor);
  for (LPCWSTR pszClass : {u"Edit", u"ListBox", WC_LISTVIEW, u"Button", u"Static", UPDOWN_CLASS}) {
    // SetClassLong needs a window to reach its class, so a hidden one-pixel child is made for each
    // control class and destroyed at once. The class keeps the new cursor afterwards.
    HWND hControl = CreateWindowEx(0, pszClass, u"", WS_CHILD, 0, 0, 1, 1, mainWnd.GetSafeHwnd(), nullptr,
                                   nullptr, nullptr);
    if (!hControl) continue;
    SetClassLong(hControl, GCL_HCURSOR, nCursor);
    DestroyWindow(hControl);
  }
}

void CProjektRT::InitMainWindow(CWnd* pMainWnd) {
  if (!pMainWnd) return;
  const CApplicationEntry& app = M().application;
  if (app.pfnTakeKeySettings) app.pfnTakeKeySettings(*this);
  if (app.pfnSetFirstKey) app.pfnSetFirstKey(GetProfileInt(u"RT", u"ERSTE_TASTE", 0, FALSE));
  if (app.pfnRefreshKeyboard) app.pfnRefreshKeyboard();
  SetCursors(*pMainWnd);
  // Sent, not posted, so the auto scripts below start only after the main window has handled the
  // start screen. The message names the list's start project, but the screen name is this
  // project's.
  pMainWnd->SendMessage(WM_PROJEKT_START_SCREEN, reinterpret_cast<WPARAM>(CProjektListe::Get().GetStartProjekt()),
                        reinterpret_cast<LPARAM>(m_szStartScreen));
  RunAutoScripts(TRUE, TRUE);
}

// --- Network role and sending ---

WORD CProjektRT::GetRole() {
  // Without a connection the role reads as client. A lone project would therefore pass for one,
  // which is why the queries below test the connection as well.
  return m_pNetConnection && M().network.pfnRole ? M().network.pfnRole(*m_pNetConnection)
                                                     : static_cast<WORD>(PROJEKT_ROLE_CLIENT);
}

BOOL CProjektRT::HasNetwork() { return m_pNetConnection != nullptr; }

BOOL CProjektRT::IsServerOrAlone() { return !m_pNetConnection || GetRole() == PROJEKT_ROLE_SERVER; }

BOOL CProjektRT::IsServer() { return m_pNetConnection && GetRole() == PROJEKT_ROLE_SERVER; }

// True for every role except server, so for a standby as well as for a client.
BOOL CProjektRT::LoadsFromServer() { return m_pNetConnection && GetRole() != PROJEKT_ROLE_SERVER; }

BOOL CProjektRT::IsStandbyServer() { return m_pNetConnection && GetRole() == PROJEKT_ROLE_STANDBY; }

BOOL CProjektRT::IsClient() { return m_pNetConnection && GetRole() == PROJEKT_ROLE_CLIENT; }

BOOL CProjektRT::IsRoutedClient() {
  return m_pNetConnection && M().network.pfnIsRoutedClient && M().network.pfnIsRoutedClient(*m_pNetConnection);
}

BOOL CProjektRT::IsDataServerStandby() {
  return m_pNetConnection && M().network.pfnIsDataServerStandby &&
         M().network.pfnIsDataServerStandby(*m_pNetConnection);
}

BOOL CProjektRT::IsRedundant() {
  return m_pNetConnection && M().network.pfnIsRedundant && M().network.pfnIsRedundant(*m_pNetConnection);
}

BOOL CProjektRT::IsRedundantDataServer() {
  // IsRedundant has already tested the connection, so it can be dereferenced here.
  return IsRedundant() && M().network.pfnIsDataServer && M().network.pfnIsDataServer(*m_pNetConnection);
}

// A project without a net system counts as ready. State 2 is ready here but also means reloading
// in IsServerReloading, so SendeAnServer has to ask both.
BOOL CProjektRT::IsNetStateReady() {
  if (!m_pNetSystem || !M().network.pfnState) return TRUE;
  const int nState = M().network.pfnState(*m_pNetSystem);
  return nState == 1 || nState == 2 || nState == 6;
}

BOOL CProjektRT::IsServerReloading() {
  return m_pNetSystem && M().network.pfnState && M().network.pfnState(*m_pNetSystem) == 2;
}

BOOL CProjektRT::IsNetStateFlagSet() {
  return m_pNetSystem && M().network.pfnState && M().network.pfnState(*m_pNetSystem) != 0;
}

BOOL CProjektRT::IsNetClientSide() {
  // A standby counts in any case, a client only while the net flag is clear; with the flag set it
  // counts for IsArchivingServer instead.
  return m_pNetConnection && (GetRole() == PROJEKT_ROLE_STANDBY || (GetRole() == PROJEKT_ROLE_CLIENT && !IsNetFlagSet()));
}

BOOL CProjektRT::IsArchivingServer() { return !m_pNetConnection || GetRole() == PROJEKT_ROLE_SERVER || IsNetFlagSet(); }

int CProjektRT::GetNetComputerCount() {
  return m_pNetSystem && M().network.pfnComputerCount ? M().network.pfnComputerCount(*m_pNetSystem) : 0;
}

// Asks the lock engine of the variable's own project, which may differ from this one. A null
// variable counts as locked, whereas a project without an engine locks nothing.
BOOL CProjektRT::IsVariableLocked(const CVariableRT* pVariable) {
  if (pVariable == nullptr) return TRUE;
  const auto* pOwn = dynamic_cast<const CProjektRT*>(pVariable->GetProjekt());
  CLockEngine* pEngine = pOwn != nullptr ? pOwn->GetLockEngine() : nullptr;
  const CLockEngineEntry& lock = M().lockEngine;
  return pEngine != nullptr && lock.pfnIsLocked != nullptr && lock.pfnIsLocked(*pEngine, *pVariable);
}

BOOL CProjektRT::IsNetComputerKnown(LPCWSTR pszComputer) {
  return m_pNetSystem && M().network.pfnIsComputerKnown && M().network.pfnIsComputerKnown(*m_pNetSystem, pszComputer);
}

CString CProjektRT::GetDataServerName() {
  return m_pNetConnection && M().network.pfnDataServerName ? M().network.pfnDataServerName(*m_pNetConnection)
                                                           : CString();
}

BOOL CProjektRT::Send(LPCWSTR pszTarget, WORD wModule, CObject* pMessage, int nPriority, DWORD dwFlags) {
  // At this return nothing has taken pMessage; it is still as the caller passed it.
  if (!m_pNetConnection || !M().network.pfnSend) return 0;
  return M().network.pfnSend(*m_pNetConnection, pszTarget, wModule, pMessage, nPriority, dwFlags);
}

BOOL CProjektRT::SendeAnServer(WORD wModule, CObject* pMessage, int nPriority, BOOL bCheck, DWORD dwFlags) {
  if (!m_pNetConnection) return 0;
  // With bCheck the message goes out only when the net state is ready and the server is not
  // reloading. The timeout is armed before the send, so it already runs when the answer can
  // arrive.
  if (bCheck) {
    if (!IsNetStateReady() || IsServerReloading()) return 0;
    if (m_pNetSystem && M().network.pfnArmServerTimeout) M().network.pfnArmServerTimeout(*m_pNetSystem);
  }
  return Send(u"S", wModule, pMessage, nPriority, dwFlags);
}

// The server sends to the clients with "C". The other roles send nothing, except for the standby
// of a data server, which sends to "S".
BOOL CProjektRT::SendeNachRolle(WORD wModule, CObject* pMessage, int nPriority, DWORD dwFlags) {
  if (IsRoutedClient() || IsClient() || IsStandbyServer())
    return IsDataServerStandby() ? Send(u"S", wModule, pMessage, nPriority, dwFlags) : 0;
  return Send(u"C", wModule, pMessage, nPriority, dwFlags);
}

// Only the server has a partner to address; an empty partner name means that nothing is sent.
BOOL CProjektRT::SendeAnPartner(WORD wModule, CObject* pMessage, int nPriority, DWORD dwFlags) {
  if (!IsServer() || !m_pNetSystem || !M().network.pfnPartnerName) return 0;
  const CString partner = M().network.pfnPartnerName(*m_pNetSystem);
  return partner.IsEmpty() ? 0 : Send(partner, wModule, pMessage, nPriority, dwFlags);
}

BOOL CProjektRT::SendeDaten(LPCWSTR pszComputer, WORD wModule, CObject* pMessage, int nPriority, BOOL bCheck,
                            DWORD dwFlags) {
  if (bCheck && !IsNetComputerKnown(pszComputer)) return 0;
  return Send(pszComputer, wModule, pMessage, nPriority, dwFlags);
}

// Without a token, or without a registered check, the answer is TRUE for any action.
BOOL CProjektRT::CheckToken(DWORD dwAction) {
  return !m_pToken || !M().token.pfnCheck || M().token.pfnCheck(*m_pToken, dwAction);
}

// TRUE is also the answer when there is no system module to take the value. The number is passed
// on as 16 bits, so it must not exceed 65535.
BOOL CProjektRT::SystemWertSetzen(DWORD dwNumber, DWORD dwValue) {
  if (!m_pSysMath || !M().sysMath.pfnSystemWertSetzen) return TRUE;
  return M().sysMath.pfnSystemWertSetzen(*m_pSysMath, static_cast<WORD>(dwNumber), dwValue, FALSE);
}

BOOL CProjektRT::SystemWertSetzen(DWORD dwNumber, const VARIANT& value) {
  if (!m_pSysMath || !M().sysMath.pfnSystemWertSetzenVariant) return TRUE;
  return M().sysMath.pfnSystemWertSetzenVariant(*m_pSysMath, static_cast<WORD>(dwNumber), value);
}

BOOL CProjektRT::SystemWertSetzenNetz(DWORD dwNumber, DWORD dwValue) {
  if (!m_pSysMath || !M().sysMath.pfnSystemWertSetzen) return TRUE;
  // The final TRUE is the only difference from SystemWertSetzen; for a VARIANT the registry has a
  // separate function instead of this flag.
  return M().sysMath.pfnSystemWertSetzen(*m_pSysMath, static_cast<WORD>(dwNumber), dwValue, TRUE);
}

BOOL CProjektRT::SystemWertSetzenNetz(DWORD dwNumber, const VARIANT& value) {
  if (!m_pSysMath || !M().sysMath.pfnSystemWertSetzenVariantNetz) return TRUE;
  return M().sysMath.pfnSystemWertSetzenVariantNetz(*m_pSysMath, static_cast<WORD>(dwNumber), value);
}
