// The reload of a running project: the trigger, the detection of changed module files and the
// order in which the changed lists are replaced while the runtime runs.
#include "vynor/Projekt/ProjektReload.h"

#include <utility>

#include "ProjektOrders.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Progress.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/App/TextListe.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Projekt/DateiCompile.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Projekt/ProjektTexts.h"
#include "vynor/ReaMa/ReaMap.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/SymbolLibrary.h"
#include "vynor/Screens/TemplateList.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Verrieg/VerriegVerw.h"
#include "vynor/VynMenus/VynMenuStorage.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/Zuweisung/Zuweisung.h"

namespace {

constexpr DWORD kStagePauseMs = 10;
constexpr DWORD kDeferredStepPauseMs = 100;
constexpr int kReloadStages = 22;

CProjektModules& M() { return GetProjektModules(); }

// The alarm module of the application's current project, which holds the status line.
CDlgAlarm* CurrentAlarms() {
  auto* pCurrent = dynamic_cast<CProjektRT*>(CProjektListe::Get().GetCurrentProjekt());
  return pCurrent != nullptr ? pCurrent->GetAlarm() : nullptr;
}

CString ProjektName(const CProjektRT& projekt) { return CString(projekt.GetName() ? projekt.GetName() : u""); }

void LogReload(LPCWSTR pszFormat, const CProjektRT& projekt) {
  CString text;
  text.Format(pszFormat, ProjektName(projekt).GetString());
  c_toolsLogNetError(text);
}

// One notice to the project's network state machine, when it has one.
void TellNetwork(void (*pfn)(QV_CNetSystem&), QV_CNetSystem* pNetSystem) {
  if (pfn != nullptr && pNetSystem != nullptr) pfn(*pNetSystem);
}

}  // namespace

// ---- CReloadContext ----

CReloadContext::CReloadContext(CProjektRT* pProjekt) : CObList(10), m_projekt(pProjekt) {}

CReloadContext::~CReloadContext() {
  while (!IsEmpty()) delete RemoveTail();
}

CProjektRT* CReloadContext::GetProjekt() const { return static_cast<CProjektRT*>(m_projekt.GetProjekt()); }

BOOL CReloadContext::HasChangedFile(LPCWSTR pszFile) const {
  for (POSITION pos = m_changedFiles.GetHeadPosition(); pos != nullptr;) {
    if (m_changedFiles.GetNext(pos).CompareNoCase(pszFile) == 0) return TRUE;
  }
  return FALSE;
}

BOOL CReloadContext::FindChangedFiles() {
  CProjektOrders::FindChangedFiles(*GetProjekt(), *this);
  KeepChangedScreens();
  return HasChanges();
}

// The screens open again after a change that any of them may show, and after a change of the
// function list, whose functions their elements hold; otherwise only those whose screen files
// changed. A changed symbol list makes every screen open again and drops the screen images,
// which hold the old symbols.
void CReloadContext::KeepChangedScreens() {
  for (LPCWSTR pszFile : {u"variables.cmp", u"templates.cmp", u"project.cmp", u"amlcel.cmp", u"alc.cmp",
                          u"verriegel.cmp", u"functions.cmp"}) {
    if (HasChangedFile(pszFile)) return;
  }
  CProjektRT& p = *GetProjekt();
  if (CSymbolLibrary* pSymbols = p.GetSymbolLibrary();
      pSymbols != nullptr && pSymbols->IsFileChanged(DATEI_COMPILE_SYSTEM_DIR)) {
    AddChangedFile(u"symbols.cmp");
    CString pattern;
    p.MakeFilePath(pattern, BILD_PICTURES_DIR, u"*.bld");
    QV_FileSystem().DeleteFiles(pattern, 0);
    return;
  }
  for (POSITION pos = m_changedScreens.GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    auto* pFile = dynamic_cast<CDateiCompileBasis*>(m_changedScreens.GetNext(pos));
    if (pFile == nullptr || !pFile->IsFileChanged(BILD_PICTURES_DIR)) m_changedScreens.RemoveAt(at);
  }
}

void CReloadContext::BeforeReload() {
  CProjektRT& p = *GetProjekt();
  CProjektOrders::BeforeReload(p, *this);
  if (CDlgAlarm* pAlarms = CurrentAlarms(); pAlarms != nullptr && M().alarm.pfnReleaseStatusLine)
    M().alarm.pfnReleaseStatusLine(*pAlarms);
  if (CWnd* pMainWnd = AfxGetMainWnd()) pMainWnd->SendMessage(WM_PROJEKT_RELOAD, 1, reinterpret_cast<LPARAM>(&p));
}

BOOL CReloadContext::Reload() {
  CProjektRT& p = *GetProjekt();
  m_changedScreens.RemoveAll();
  if (p.IsServerOrAlone()) {
    CString format, text;
    format.LoadString(IDS_PROJEKT_RELOADED_EVENT);
    text.Format(format.GetString(), ProjektName(p).GetString());
    CCelSystem(&p, text, nullptr, nullptr).Post(FALSE, TRUE);
  }
  CloseAllDialogs();
  CProjektOrders::ReloadChangedLists(p, *this);
  return TRUE;
}

void CReloadContext::AfterReload() {
  CProjektRT& p = *GetProjekt();
  CProjektListe::Get().SetReloading(TRUE);
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    static_cast<CReloadStep*>(GetNext(pos))->Execute();
    Sleep(kDeferredStepPauseMs);
  }
  if (CDlgAlarm* pAlarms = CurrentAlarms(); pAlarms != nullptr && M().alarm.pfnRefreshStatusLine)
    M().alarm.pfnRefreshStatusLine(*pAlarms, 1);
  if (CWnd* pMainWnd = AfxGetMainWnd()) pMainWnd->SendMessage(WM_PROJEKT_RELOAD, 2, reinterpret_cast<LPARAM>(&p));
  CProjektListe::Get().SetReloading(FALSE);
}

void CReloadContext::ReAdviseValues() {
  if (CVerbindungsListe* pListe = GetProjekt()->GetVerbindungsListe()) pListe->ReAdviseValues(m_reAdviseValues);
}

void CReloadContext::ReAdviseStandby() {
  if (CVerbindungsListe* pListe = GetProjekt()->GetVerbindungsListe()) pListe->ReAdviseStandby(m_reAdviseValues);
}

// ---- the orders of the reload ----

// A reload of the global project raises its counter; the projects that share its lists (frames,
// project file, users) take them as changed until they have reloaded once more.
BOOL CProjektOrders::SharedListsChanged(const CProjektRT& p) {
  const CProjektRT* pGlobal = p.SharingGlobalProjekt();
  return pGlobal != nullptr && pGlobal->m_nReloadCounter != p.m_nReloadCounter;
}

void CProjektOrders::FindChangedFiles(CProjektRT& p, CReloadContext& context) {
  const BOOL bMerging = !p.IsProjectType2();
  const BOOL bShared = SharedListsChanged(p);
  auto changed = [](CDateiCompileBasis* pList) {
    return pList != nullptr && pList->IsFileChanged(DATEI_COMPILE_SYSTEM_DIR);
  };
  if (bMerging && p.m_pVarVerw != nullptr) {
    if (p.m_pVarVerw->IsVariablesFileChanged()) context.AddChangedFile(u"variables.cmp");
    if (p.m_pVarVerw->GetReaMap().IsFileChanged()) context.AddChangedFile(u"remas.cmp");
  }
  if (p.m_pTemplates != nullptr && (bShared || changed(p.m_pTemplates))) context.AddChangedFile(u"templates.cmp");
  if (bShared || p.m_pProjektDatei->IsChanged(DATEI_COMPILE_SYSTEM_DIR)) context.AddChangedFile(u"project.cmp");
  if (p.m_pUsers != nullptr && (bShared || changed(p.m_pUsers))) context.AddChangedFile(u"password.cmp");
  if (changed(p.m_pArchivVerw)) context.AddChangedFile(u"archiv.cmp");
  if (changed(p.m_pAlarm)) context.AddChangedFile(u"amlcel.cmp");
  if (bMerging && changed(p.m_pFunktionen)) context.AddChangedFile(u"functions.cmp");
  if (bMerging && changed(p.m_pZuweisung)) context.AddChangedFile(u"zuweisung.cmp");
  if (bMerging && p.m_pStringTable != nullptr && p.m_pStringTable->IsChanged())
    context.AddChangedFile(p.m_pStringTable->GetFileName());
  const CCounterGroupsEntry& counters = M().counterGroups;
  CZWRemaMap* pCounters = p.m_pVarVerw != nullptr ? p.m_pVarVerw->GetCounterGroups() : nullptr;
  if (bMerging && pCounters != nullptr && counters.pfnIsFileChanged && counters.pfnIsFileChanged(*pCounters))
    context.AddChangedFile(u"zaehlvw.cmp");
  if (changed(p.m_pMenus)) context.AddChangedFile(u"menus.cmp");
  const CLineColouringEntry& alc = M().lineColouring;
  if (p.m_pALCEngine != nullptr && alc.pfnIsFileChanged && alc.pfnIsFileChanged(*p.m_pALCEngine))
    context.AddChangedFile(u"alc.cmp");
  if (changed(p.m_pVerriegelung)) context.AddChangedFile(u"verriegel.cmp");
  // The script tasks are taken over when the reload stops and starts the script project.
  const CScriptProjectEntry& scripts = M().scriptProject;
  if (p.m_pScriptProject != nullptr && scripts.pfnIsModified && scripts.pfnIsModified(*p.m_pScriptProject))
    context.AddChangedFile(u"Project.pce");
}

void CProjektOrders::BeforeReload(CProjektRT& p, CReloadContext& context) {
  // The project file of an older layout holds the users too.
  if (p.m_pUsers != nullptr && M().users.pfnReloading &&
      (context.HasChangedFile(u"password.cmp") || context.HasChangedFile(u"project.cmp")))
    M().users.pfnReloading(*p.m_pUsers, context);
  if (p.m_pStringTable != nullptr) p.m_pStringTable->QueueReapply(context, p.m_pHelpViewer);
  if (p.GetScheduler() != nullptr && M().scheduler.pfnReloading) M().scheduler.pfnReloading(*p.GetScheduler(), context);
  if (p.m_pArchivVerw != nullptr && M().archives.pfnReloading)
    M().archives.pfnReloading(*p.m_pArchivVerw, context.HasChangedFile(u"archiv.cmp"), context.GetChangedFiles());
}

// The running records are emptied before they read, so the file is first read whole into a
// project of its own; a file that does not read never reaches them.
BOOL CProjektOrders::ProjectFileReads(const CProjektRT& p) {
  CProjekt scratch(p.GetName(), p.GetPath(), p.IsProjectType2());
  scratch.SetVersion(p.GetVersion());
  CreateModule(M().fonts, scratch, scratch.m_pSchriften);
  CreateModule(M().palettes, scratch, scratch.m_pPalettes);
  CreateModule(M().users, scratch, scratch.m_pUsers);
  if (!scratch.IsProjectType2()) CreateModule(M().timeFunctions, scratch, scratch.m_pZeitFkt);
  scratch.m_pPictureInfos = new CPictureInfosRT(&scratch);
  return CProjektDateiCompile(&scratch, u"project.cmp").Compile(FALSE);
}

BOOL CProjektOrders::ReloadProjectFile(CProjektRT& p) {
  if (!p.m_pProjektDatei->IsChanged(DATEI_COMPILE_SYSTEM_DIR)) return FALSE;
  if (!ProjectFileReads(p)) {
    LogReload(u"SysMod Error Nachladen: the changed project.cmp of %s could not be read", p);
    return FALSE;
  }
  if (!p.m_pProjektDatei->Compile(FALSE)) return FALSE;
  p.ReadSettings(TRUE);
  if (p.m_pALCSettings != nullptr && M().lineColouring.pfnReadSettings)
    M().lineColouring.pfnReadSettings(*p.m_pALCSettings);
  if (p.GetAlarm() != nullptr && M().alarm.pfnRefreshStatusLine) M().alarm.pfnRefreshStatusLine(*p.GetAlarm(), 0);
  return TRUE;
}

// A new function list replaces the running one once it has read; else the running one stays.
BOOL CProjektOrders::ReloadFunctions(CProjektRT& p) { return ReplaceByFreshModule(M().functions, p, p.m_pFunktionen); }

// The stages of the reload in their order, each followed by a step of the progress window; the
// stages of modules that are not built step without work.
void CProjektOrders::ReloadChangedLists(CProjektRT& p, CReloadContext& context) {
  CString format, text;
  format.LoadString(IDS_PROJEKT_LOADING);
  text.Format(format.GetString(), ProjektName(p).GetString());
  CProgress progress(false, nullptr, text.GetString(), 0, kReloadStages * 10);
  progress.SetStep(10);
  progress.Start();
  int nStages = 0;
  auto stage = [&](BOOL bWorked) {
    progress.Step();
    ++nStages;
    if (bWorked) Sleep(kStagePauseMs);
  };
  const BOOL bProjectFile = context.HasChangedFile(u"project.cmp") && ReloadProjectFile(p);
  stage(bProjectFile);
  // After the project file the users' own file, as at the start: it wins over the users an
  // older project file holds.
  const BOOL bUsers = p.m_pUsers != nullptr && (bProjectFile || context.HasChangedFile(u"password.cmp"));
  if (bUsers && !LoadModule(M().users, p, p.m_pUsers))
    LogReload(u"SysMod Error Nachladen: the changed password.cmp of %s could not be read", p);
  stage(bUsers);
  const BOOL bTemplates = p.m_pTemplates != nullptr && context.HasChangedFile(u"templates.cmp");
  if (bTemplates && !p.m_pTemplates->Compile(FALSE))
    LogReload(u"SysMod Error Nachladen: the changed templates.cmp of %s could not be read", p);
  stage(bTemplates);
  // The menus keep the runtime menu of the same name installed.
  const BOOL bMenus = p.m_pMenus != nullptr && context.HasChangedFile(u"menus.cmp");
  if (bMenus) p.m_pMenus->ReloadIfChanged();
  stage(bMenus);
  // The variables next: the lists after them resolve their variables in the merged manager,
  // whose reload also takes the matrices of states and the counter groups over.
  BOOL bVariablesReloaded = FALSE;
  if (p.m_pVarVerw != nullptr && (context.HasChangedFile(u"variables.cmp") || context.HasChangedFile(u"remas.cmp") ||
                                  context.HasChangedFile(u"zaehlvw.cmp"))) {
    if (!p.m_pVarVerw->Reload(bVariablesReloaded, &context))
      LogReload(u"SysMod Error Nachladen: the changed variable list of %s could not be taken over", p);
  }
  stage(bVariablesReloaded);
  if (bVariablesReloaded || context.HasChangedFile(u"amlcel.cmp"))
    context.AddCall([pProjekt = &p] { return CProjektOrders::LoadAmlCel(*pProjekt); });
  stage(FALSE);
  const BOOL bFunctions = p.m_pFunktionen != nullptr && context.HasChangedFile(u"functions.cmp");
  if (bFunctions && !ReloadFunctions(p))
    LogReload(u"SysMod Error Nachladen: the changed functions.cmp of %s could not be read", p);
  stage(bFunctions);
  const BOOL bScripts = p.m_pScripts != nullptr && context.HasChangedFile(u"scripts.cmp");
  if (bScripts && !ReplaceByFreshModule(M().scripts, p, p.m_pScripts))
    LogReload(u"SysMod Error Nachladen: the changed scripts.cmp of %s could not be read", p);
  stage(bScripts);
  const BOOL bAllocations =
      p.m_pZuweisung != nullptr && M().allocations.pfnReload && context.HasChangedFile(u"zuweisung.cmp");
  if (bAllocations && !M().allocations.pfnReload(*p.m_pZuweisung))
    LogReload(u"SysMod Error Nachladen: the changed zuweisung.cmp of %s could not be read", p);
  stage(bAllocations);
  const BOOL bArchives = p.m_pArchivVerw != nullptr && M().archives.pfnReload && context.HasChangedFile(u"archiv.cmp");
  if (bArchives && !M().archives.pfnReload(*p.m_pArchivVerw))
    LogReload(u"SysMod Error Nachladen: the changed archiv.cmp of %s could not be read", p);
  stage(bArchives);
  // The screens translate their texts anew with the table read again.
  const BOOL bStrings = p.m_pStringTable != nullptr && context.HasChangedFile(p.m_pStringTable->GetFileName());
  if (bStrings) {
    p.m_pStringTable->Reload();
    if (CWnd* pMainWnd = AfxGetMainWnd())
      pMainWnd->SendMessage(WM_PROJEKT_STRINGTABLE_RELOADED, 0, reinterpret_cast<LPARAM>(&p));
  }
  stage(bStrings);
  // A symbol list that does not read keeps the old one.
  const BOOL bSymbols = p.m_pSymbols != nullptr && context.HasChangedFile(u"symbols.cmp");
  if (bSymbols && !CSymbolLibrary::Reload(p))
    LogReload(u"SysMod Error Nachladen: the changed symbols.cmp of %s could not be read", p);
  stage(bSymbols);
  CFpmBaseStorage* pScheduler = p.GetScheduler();
  const BOOL bScheduler = pScheduler != nullptr && M().scheduler.pfnReload && context.HasChangedFile(u"fpm.cmp");
  if (bScheduler && !M().scheduler.pfnReload(*pScheduler))
    LogReload(u"SysMod Error Nachladen: the changed fpm.cmp of %s could not be read", p);
  stage(bScheduler);
  stage(FALSE);
  stage(FALSE);
  // The topology follows a changed "alc.cmp" and the reloaded variables.
  const BOOL bLineColouring = p.m_pALCEngine != nullptr && M().lineColouring.pfnReload &&
                              (bVariablesReloaded || context.HasChangedFile(u"alc.cmp"));
  if (bLineColouring && !M().lineColouring.pfnReload(*p.m_pALCEngine))
    LogReload(u"SysMod Error Nachladen: the changed alc.cmp of %s could not be read", p);
  stage(bLineColouring);
  const BOOL bInterlockings =
      p.m_pVerriegelung != nullptr && M().interlockings.pfnReload && context.HasChangedFile(u"verriegel.cmp");
  if (bInterlockings && !M().interlockings.pfnReload(*p.m_pVerriegelung))
    LogReload(u"SysMod Error Nachladen: the changed verriegel.cmp of %s could not be read", p);
  stage(bInterlockings);
  stage(FALSE);
  stage(FALSE);  // the "topvis" module
  // The locks follow the reloaded variables, users and command groups.
  const BOOL bLocks = p.m_pLockEngine != nullptr && M().lockEngine.pfnReload;
  if (bLocks) M().lockEngine.pfnReload(*p.m_pLockEngine);
  stage(bLocks);
  while (nStages < kReloadStages) stage(FALSE);
}

// ---- the trigger ----

BOOL CProjektRT::IsReloadBlocked() {
  const BOOL bBusy = QV_CGlobalLockCounter::IsLocked();
  const CInterlockingsEntry& interlockings = M().interlockings;
  const BOOL bInterlocking = !bBusy && m_pVerriegelung != nullptr && interlockings.pfnIsDelayOrMonitoringActive &&
                             interlockings.pfnIsDelayOrMonitoringActive(*m_pVerriegelung);
  if (!bBusy && !bInterlocking) {
    if (m_dwWaitLogSkip != 0) {
      CString text;
      text.Format(u"SysMod NachladenAnstossen Wait ok:%s skip:%u", ProjektName(*this).GetString(), m_dwWaitLogSkip);
      c_toolsLogNetError(text);
      m_dwWaitLogSkip = 0;
    }
    return FALSE;
  }
  // Logged at most once a second.
  const DWORD dwSecond = GetTickCount() / 1000;
  if (dwSecond == m_dwWaitLogSecond) {
    ++m_dwWaitLogSkip;
    return TRUE;
  }
  m_dwWaitLogSecond = dwSecond;
  CString text;
  text.Format(bBusy ? u"SysMod NachladenAnstossen Wait:%s skip:%u"
                    : u"SysMod NachladenAnstossen Wait:%s skip:%u Interlock delay or monitoring active.",
              ProjektName(*this).GetString(), m_dwWaitLogSkip);
  c_toolsLogNetError(text);
  m_dwWaitLogSkip = 0;
  return TRUE;
}

CProjektRT* CProjektRT::SharingGlobalProjekt() const {
  if (IsProjectType2()) return nullptr;
  auto* pGlobal = dynamic_cast<CProjektRT*>(CProjektListe::Get().GetGlobalProjekt());
  return pGlobal != this && pGlobal != nullptr && pGlobal->m_dwLoaded ? pGlobal : nullptr;
}

// The global project holds the context while it looks, so that its modules find it.
void CProjektRT::CheckGlobalProjekt(BOOL bReload) {
  CProjektRT* pGlobal = SharingGlobalProjekt();
  if (pGlobal == nullptr || pGlobal->IsReloading()) return;
  pGlobal->m_pReloadContext = std::make_unique<CReloadContext>(pGlobal);
  if (pGlobal->m_pReloadContext->FindChangedFiles()) {
    if (bReload)
      pGlobal->m_pReloadContext->Reload();
    else
      ++pGlobal->m_nReloadCounter;
  }
  pGlobal->m_pReloadContext.reset();
}

// A client and a standby take the server's files first. The fetch waits in a message loop; the
// runtime counts as busy meanwhile, so that a request arriving then waits for this one.
BOOL CProjektRT::FetchFilesForReload() {
  if (!LoadsFromServer() && !IsStandbyServer()) return TRUE;
  CDeleteBool deleted(&m_deleteWatch, this);
  BOOL bFetched = FALSE;
  {
    QV_CGlobalLockCounter busy;
    bFetched = RTDateienMitServerAbgleichen(TRUE, TRUE);
  }
  if (deleted) return FALSE;
  if (bFetched) return TRUE;
  m_dwStopping = 0;
  LogReload(u"SysMod Error NachladenAnstossen RTDateienMitServerAbgleichen:%s", *this);
  return FALSE;
}

void CProjektRT::NachladenAnstossen(LONG nRequest) {
  if (nRequest > m_nPendingReload) m_nPendingReload = nRequest;
  if (m_nPendingReload == 0 || !m_dwLoaded) return;
  if (IsReloadBlocked()) return;
  m_nPendingReload = 0;
  if (IsServerReloading()) {
    LogReload(u"SysMod NachladenAnstossen Server ist gerade im Nachladen1:%s", *this);
    return;
  }
  if (IsReloading()) {
    LogReload(u"SysMod NachladenAnstossen Server ist gerade im Nachladen2:%s", *this);
    return;
  }
  UpdateDialogKbdFlag();
  if (!FetchFilesForReload()) return;
  if (IsServer()) TellNetwork(M().network.pfnSendProjectUpdate, m_pNetSystem);
  if (IsServerReloading()) {
    LogReload(u"SysMod NachladenAnstossen Server ist gerade im Nachladen3:%s", *this);
    return;
  }
  m_pReloadContext = std::make_unique<CReloadContext>(this);
  // The server refuses new clients and standby offers while its modules reload.
  const BOOL bModulesOnline = IsAllServerModulesOnline();
  SetAllServerModulesOnline(FALSE);
  CWnd* pMainWnd = AfxGetMainWnd();
  if (pMainWnd == nullptr) {
    m_pReloadContext.reset();
    SetAllServerModulesOnline(bModulesOnline);
    return;
  }
  pMainWnd->SendMessage(WM_PROJEKT_RELOAD, 0, reinterpret_cast<LPARAM>(this));
  if (!IsServerReloading()) CheckGlobalProjekt(FALSE);
  if (m_pReloadContext->FindChangedFiles() && AfxGetMainWnd() != nullptr) {
    CallModule(M().scriptProject.pfnPreReload, *this, m_pScriptProject);
    CallModule(M().scriptProject.pfnStop, *this, m_pScriptProject);
    m_dwScriptsRunning = 0;
    m_pReloadContext->BeforeReload();
    CheckGlobalProjekt(TRUE);
    m_pReloadContext->Reload();
    m_dwStopping = 0;
    m_dwScriptsRunning = 1;
    CallModule(M().scriptProject.pfnStart, *this, m_pScriptProject);
    m_pReloadContext->AfterReload();
    CallModule(M().scriptProject.pfnPostReload, *this, m_pScriptProject);
    if (const CProjektRT* pGlobal = SharingGlobalProjekt()) m_nReloadCounter = pGlobal->m_nReloadCounter;
  }
  m_dwStopping = 0;
  if (IsServer() || (IsDataServerStandby() && LoadsFromServer()))
    TellNetwork(M().network.pfnSendReload, m_pNetSystem);
  m_bReAdvising = 1;
  std::unique_ptr<CReloadContext> pContext = std::move(m_pReloadContext);
  if (m_pVerbindung != nullptr && !IsServerReloading()) {
    pContext->ReAdviseValues();
    if (IsStandbyServer()) pContext->ReAdviseStandby();
  }
  pContext.reset();
  m_bReAdvising = 0;
  SetAllServerModulesOnline(bModulesOnline);
  TellNetwork(M().network.pfnServerModulesOnline, m_pNetSystem);
}
