// The reload of a running project: the trigger, the detection of changed module files and the
// order in which the changed lists are replaced while the runtime runs.
#include "vynor/Projekt/ProjektReload.h"

#include "ProjektOrders.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Progress.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Projekt/DateiCompile.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Projekt/ProjektTexts.h"
#include "vynor/ReaMa/ReaMap.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/VynMenus/VynMenuStorage.h"

namespace {

constexpr DWORD kStagePauseMs = 10;
constexpr DWORD kDeferredStepPauseMs = 100;
constexpr int kReloadStages = 22;

CProjektModules& M() { return GetProjektModules(); }

CString ProjektName(const CProjektRT& projekt) { return CString(projekt.GetName() ? projekt.GetName() : u""); }

void LogReload(LPCWSTR pszFormat, const CProjektRT& projekt) {
  CString text;
  text.Format(pszFormat, ProjektName(projekt).GetString());
  c_toolsLogNetError(text);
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

// The screens open again after a change that any of them may show; otherwise only those whose
// screen files changed.
void CReloadContext::KeepChangedScreens() {
  for (LPCWSTR pszFile : {u"variables.cmp", u"templates.cmp", u"project.cmp", u"amlcel.cmp", u"alc.cmp",
                          u"verriegel.cmp"}) {
    if (HasChangedFile(pszFile)) return;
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
  if (CWnd* pMainWnd = AfxGetMainWnd()) pMainWnd->SendMessage(WM_PROJEKT_RELOAD, 2, reinterpret_cast<LPARAM>(&p));
  CProjektListe::Get().SetReloading(FALSE);
}

void CReloadContext::ReAdviseValues() {
  // The connections keep their values across the merge: nothing is queued for them yet.
}

// ---- the orders of the reload ----

void CProjektOrders::FindChangedFiles(CProjektRT& p, CReloadContext& context) {
  const BOOL bMerging = !p.IsProjectType2();
  if (bMerging && p.m_pVarVerw != nullptr) {
    if (p.m_pVarVerw->IsVariablesFileChanged()) context.AddChangedFile(u"variables.cmp");
    if (p.m_pVarVerw->GetReaMap().IsFileChanged()) context.AddChangedFile(u"remas.cmp");
  }
  if (p.m_pArchivVerw != nullptr && p.m_pArchivVerw->IsFileChanged(DATEI_COMPILE_SYSTEM_DIR))
    context.AddChangedFile(u"archiv.cmp");
  if (p.m_pMenus != nullptr && p.m_pMenus->IsFileChanged(DATEI_COMPILE_SYSTEM_DIR)) context.AddChangedFile(u"menus.cmp");
  const CCounterGroupsEntry& counters = M().counterGroups;
  CZWRemaMap* pCounters = p.m_pVarVerw != nullptr ? p.m_pVarVerw->GetCounterGroups() : nullptr;
  if (bMerging && pCounters != nullptr && counters.pfnIsFileChanged && counters.pfnIsFileChanged(*pCounters))
    context.AddChangedFile(u"zaehlvw.cmp");
}

void CProjektOrders::BeforeReload(CProjektRT& p, CReloadContext& context) {
  if (p.m_pArchivVerw != nullptr && M().archives.pfnReloading)
    M().archives.pfnReloading(*p.m_pArchivVerw, context.HasChangedFile(u"archiv.cmp"), context.GetChangedFiles());
}

void CProjektOrders::ReloadChangedLists(CProjektRT& p, CReloadContext& context) {
  CString format, text;
  format.LoadString(IDS_PROJEKT_LOADING);
  text.Format(format.GetString(), ProjektName(p).GetString());
  CProgress progress(false, nullptr, text.GetString(), 0, kReloadStages * 10);
  progress.SetStep(10);
  progress.Start();
  // The menus keep the runtime menu of the same name installed.
  if (p.m_pMenus != nullptr && context.HasChangedFile(u"menus.cmp")) p.m_pMenus->ReloadIfChanged();
  progress.Step();
  // The variables next: the lists after them resolve their variables in the merged manager,
  // whose reload also takes the matrices of states and the counter groups over.
  BOOL bVariablesReloaded = FALSE;
  if (p.m_pVarVerw != nullptr && (context.HasChangedFile(u"variables.cmp") || context.HasChangedFile(u"remas.cmp") ||
                                  context.HasChangedFile(u"zaehlvw.cmp"))) {
    if (!p.m_pVarVerw->Reload(bVariablesReloaded))
      LogReload(u"SysMod Error Nachladen: the changed variable list of %s could not be taken over", p);
  }
  progress.Step();
  if (bVariablesReloaded || context.HasChangedFile(u"amlcel.cmp"))
    context.AddCall([pProjekt = &p] { return CProjektOrders::LoadAmlCel(*pProjekt); });
  progress.Step();
  if (p.m_pArchivVerw != nullptr && M().archives.pfnReload && context.HasChangedFile(u"archiv.cmp") &&
      !M().archives.pfnReload(*p.m_pArchivVerw))
    LogReload(u"SysMod Error Nachladen: the changed archiv.cmp of %s could not be read", p);
  progress.Step();
  Sleep(kStagePauseMs);
  for (int n = 4; n < kReloadStages; ++n) progress.Step();
}

// ---- the trigger ----

BOOL CProjektRT::IsReloadBlocked() {
  if (!QV_CGlobalLockCounter::IsLocked()) {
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
  text.Format(u"SysMod NachladenAnstossen Wait:%s skip:%u", ProjektName(*this).GetString(), m_dwWaitLogSkip);
  c_toolsLogNetError(text);
  m_dwWaitLogSkip = 0;
  return TRUE;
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
  if (m_pReloadContext->FindChangedFiles() && AfxGetMainWnd() != nullptr) {
    CallModule(M().scriptProject.pfnStop, *this, m_pScriptProject);
    m_dwScriptsRunning = 0;
    m_pReloadContext->BeforeReload();
    m_pReloadContext->Reload();
    m_dwStopping = 0;
    m_dwScriptsRunning = 1;
    CallModule(M().scriptProject.pfnStart, *this, m_pScriptProject);
    m_pReloadContext->AfterReload();
  }
  m_dwStopping = 0;
  m_bReAdvising = 1;
  std::unique_ptr<CReloadContext> pContext = std::move(m_pReloadContext);
  if (m_pVerbindung != nullptr) pContext->ReAdviseValues();
  pContext.reset();
  m_bReAdvising = 0;
  SetAllServerModulesOnline(bModulesOnline);
  if (m_pNetSystem && M().network.pfnServerModulesOnline) M().network.pfnServerModulesOnline(*m_pNetSystem);
}
