// The run-time services of the running project: its share of the main frame's timer, the probe
// of the data path, the automatic scripts, the search in the custom folders, the objects made
// on first use, and the check of paths that the server sends files to.
#include <vector>

#include "ProjektOrders.h"
#include "ProjektPaths.h"
#include "platform/kernel.h"
#include "platform/kernel_paths.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/DelayedStates.h"

namespace {

// Serves the running project between start and stop, reaching its optional parts through the
// module table, so a part that is not built is skipped by a null check of its entry. The timer
// drives the periodic work at two rates, both held off during a reload. The data path is probed by
// opening a file. The first failure sets a flag which the later path queries and probes obey. The
// file searches build on the configured folders, and the check of server targets compares a path
// with the project's folders and with the ini files of its linked projects.
CProjektModules& M() { return GetProjektModules(); }

}  // namespace

COnlinePrinter* CProjektRT::CreateOnlinePrinter() {
  if (m_pOnlinePrinter == nullptr) CreateModule(M().onlinePrinter, *this, m_pOnlinePrinter);
  return m_pOnlinePrinter;
}

void CProjektRT::OnTimer() {
  // The lists may be replaced while a reload runs, so no tick work touches them and the counter
  // stands still too.
  if (IsReloading()) return;
  ++m_nTickCounter;
  if (m_pALCEngine && M().lineColouring.pfnTick) M().lineColouring.pfnTick(*m_pALCEngine);
  // Without its event module the project is not set up for running; a program built without the
  // event module treats it as an empty one, so that the rest of the work still runs.
  if (!m_pEvents && M().events.pfnCreate) return;
  CCelSystem::PostPending(*this);
  const CVariablesEntry& variables = M().variables;
  if (m_pVerbindung && M().connection.pfnTick) M().connection.pfnTick(*m_pVerbindung);
  const BOOL bHistory = m_pVarVerw && variables.pfnHasValueHistory && variables.pfnValueHistoryTick &&
                        variables.pfnHasValueHistory(*m_pVarVerw);
  // With millisecond resolution the history runs on every tick, otherwise only in the slow part
  // below, so it never runs twice in one tick.
  if (m_bMilliSek && bHistory) variables.pfnValueHistoryTick(*m_pVarVerw);
  // Divides the timer: with a blink count of 5, ticks 1 to 4 end here, and the fifth does the slow
  // work and sets the counter back to 0.
  if (m_nTickCounter < m_nBlinkCount) return;
  if (!m_bMilliSek && bHistory) variables.pfnValueHistoryTick(*m_pVarVerw);
  _timeb jetzt{};
  dos_Zeit_ftime(&jetzt);
  CDelayedStateList::Get().Check(this, jetzt.time);
  CProjektOrders::OnTimerPeriodic(*this);
  // The unsigned difference stays right when the tick count wraps, provided the last input tick
  // comes from the same counter.
  const DWORD dwIdle = GetTickCount() - CProjektListe::Get().GetLastInputTick();
  if (m_pUsers && M().users.pfnCheckAutoLogoff) M().users.pfnCheckAutoLogoff(*m_pUsers, dwIdle);
  RunIdleFunction(dwIdle);
  m_nTickCounter = 0;
}

void CProjektRT::RunIdleFunction(DWORD dwIdleMs) {
  // A delay of 0 turns the idle function off. The done flag is set before the call and not cleared
  // here, so one idle period does not start the function again on each pass.
  if (m_dwIdleDelay == 0 || m_bIdleDone || dwIdleMs < m_dwIdleDelay) return;
  m_bIdleDone = 1;
  const DWORD dwFunction = static_cast<DWORD>(GetProfileInt(u"RT", u"NOT_WORKING_FUNC", 0, FALSE));
  if (m_pFunktionen && M().functions.pfnExecute) M().functions.pfnExecute(*m_pFunktionen, dwFunction);
}

// Adds a folder for the computer and below it one for the project to the base, which is the
// alternate data path or else the project path. The result ends in a backslash, so callers append
// a file name directly. After a failed probe the normal path is only a placeholder, while the
// backup path is still looked up.
void CProjektRT::GetDataPath(CProjektRT* pProjekt, BOOL bBackup, CString& result, BOOL bNoCreate) {
  if (!bBackup && pProjekt->m_bDataPathFailed) {
    result = u"...\\";
    return;
  }
  if (bBackup) {
    pProjekt->GetConfiguredPath(result, u"BACKUP", nullptr, TRUE);
    return;
  }
  const CString alternate = pProjekt->GetAlternateDataPath();
  result = alternate.IsEmpty() ? CString(pProjekt->GetPath() ? pProjekt->GetPath() : u"") : alternate;
  for (const CString& level : {c_toolsGetComputername(), CString(pProjekt->GetName() ? pProjekt->GetName() : u"")}) {
    result = QV_FileSystem::AppendWildcard(result, level) + u"\\";
    // Each level is made before the next is appended, because a folder needs its parent first.
    if (!bNoCreate && !QV_FileSystem::DirectoryExists(result)) QV_FileSystem::MakeDirectory(result);
  }
}

// Returns TRUE when the data path has failed, not when it works. A project that loads from a
// server passes TRUE for bNoCreate, so the probe makes no folders there.
BOOL CProjektRT::CheckDataPath() {
  if (m_bDataPathFailed) return TRUE;
  CString path;
  GetDataPath(this, FALSE, path, LoadsFromServer());
  path += u"Check.tmp";
  CFile file;
  // A file left by an earlier probe is enough. Only when it cannot be read is a new one created,
  // and that one stays for the next probe.
  if (file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
  if (file.Open(path, CFile::modeCreate | CFile::modeWrite)) return FALSE;
  MarkDataPathFailed();
  return TRUE;
}

void CProjektRT::MarkDataPathFailed() {
  // Set first, so that whatever the notices below trigger already sees the path as failed.
  m_bDataPathFailed = 1;
  SystemWertSetzen(183, 1);
  if (m_pEvents && M().events.pfnMarkDataPathFailed) M().events.pfnMarkDataPathFailed(*m_pEvents);
  if (m_pAlarm && M().alarm.pfnMarkDataPathFailed) M().alarm.pfnMarkDataPathFailed(*m_pAlarm);
}

void CProjektRT::RunAutoScript(LPCWSTR pszName) {
  if (m_pScripts && M().scripts.pfnRunScript) M().scripts.pfnRunScript(*m_pScripts, *this, pszName);
}

int CProjektRT::RunAutoScripts(BOOL bStart, BOOL bProjectScripts) {
  if (bProjectScripts && m_pScripts) {
    const BOOL bClient = LoadsFromServer();
    RunAutoScript(bStart ? (bClient ? u"AUTOSTART_CLIENT" : u"AUTOSTART") : (bClient ? u"AUTOEND_CLIENT" : u"AUTOEND"));
  }
  // A server runs its own script in addition to the project's, even when bProjectScripts is FALSE.
  if (IsServer() && m_pScripts) RunAutoScript(bStart ? u"AUTOSTART_SRVPROJ" : u"AUTOEND_SRVPROJ");
  return 0;
}

BOOL CProjektRT::FindCustomFile(LPCWSTR pszFile, LPCWSTR pszSubDir, CString* pResult) {
  BOOL bFound = FALSE;
  CString path;
  if (pszFile && *pszFile) {
    if (QV_FileSystem::IsAbsolutPathEx(pszFile)) {
      path = pszFile;
      bFound = QV_FileSystem::FileExists(path);
    } else {
      CString folder;
      if (pszSubDir && *pszSubDir) {
        const CString subDir(pszSubDir);
        if (subDir == ProjektDir::Graphics)
          folder = m_strGraphicsFolder;
        else if (subDir == ProjektDir::Lists)
          folder = m_strListsFolder;
        else if (subDir == ProjektDir::Media)
          folder = m_strMediaFolder;
        else if (subDir == ProjektDir::Help && GetHelpViewer() && M().helpViewer.pfnFolder)
          folder = M().helpViewer.pfnFolder(*m_pHelpViewer);
      }
      if (!folder.IsEmpty()) {
        CString configured;
        // The configured folder lies below the kind's folder: with "Sub" set for graphics, the
        // file is sought in Sub under the graphics folder first, then in the graphics folder
        // itself.
        configured.Format(u"%s\\%s", pszSubDir, static_cast<LPCWSTR>(folder));
        CProjektBase::MakeFilePath(path, configured, pszFile);
        bFound = QV_FileSystem::FileExists(path);
      }
      if (!bFound) {
        CProjektBase::MakeFilePath(path, pszSubDir, pszFile);
        bFound = QV_FileSystem::FileExists(path);
      }
    }
  }
  // A miss empties the result, so the last path tried does not reach the caller.
  if (pResult) *pResult = bFound ? path : CString();
  return bFound;
}

CHelpViewer* CProjektRT::GetHelpViewer() {
  if (!m_pHelpViewer) CreateModule(M().helpViewer, *this, m_pHelpViewer);
  return m_pHelpViewer;
}

CRTProfileManager* CProjektRT::GetProfileManager() {
  if (!m_pProfiles) CreateModule(M().profiles, *this, m_pProfiles);
  return m_pProfiles;
}

void CProjektRT::LoadUserProfile(LPCWSTR pszUser) {
  if (CRTProfileManager* pProfiles = GetProfileManager(); pProfiles && M().profiles.pfnSwitchToUser)
    M().profiles.pfnSwitchToUser(*pProfiles, pszUser);
  // Sent even without a profile manager, and SendMessage returns only after the window has handled
  // it.
  if (CWnd* pMainWnd = AfxGetMainWnd())
    pMainWnd->SendMessage(WM_PROJEKT_USER_PROFILE, reinterpret_cast<WPARAM>(this), 0);
}

void CProjektRT::CollectLinkedIniFiles(const CProjektBase& settings, std::set<CString>& iniFiles) const {
  for (const CProjektLink& link : ReadProjectLinks(settings)) {
    // Ends the recursion when projects link to each other: an ini file already in the set is not
    // followed again.
    if (!FirstVisit(iniFiles, link.iniFile)) continue;
    CProjektBase linked(nullptr, link.directory);
    linked.SetIniFile(link.iniFile);
    CollectLinkedIniFiles(linked, iniFiles);
  }
}

BOOL CProjektRT::IsServerTargetAllowed(LPCWSTR pszPath) const {
  CString path = WithoutDrive(pszPath ? pszPath : u"");
  if (path.IsEmpty() || path[0] == u'%') return FALSE;
  const CString projectDir = GetPath() ? GetPath() : u"";
  if (path[0] != u'\\' && path[0] != u'/') path = QV_FileSystem::AppendWildcard(projectDir, path);
  // The target is taken where it really leads: inside the device root, and inside an allowed
  // folder with links resolved.
  if (!vyn::IsInDeviceRoot(path.GetString())) return FALSE;
  std::vector<CString> target;
  if (!SplitPath(path, target) || target.empty()) return FALSE;
  const auto within = [&path](const CString& folder, bool bOrEqual) {
    // An empty folder matches nothing, so a missing alternate data path allows no target.
    return !folder.IsEmpty() && vyn::IsMappedPathWithin(path.GetString(), folder.GetString(), bOrEqual);
  };

  if (within(projectDir, false)) return TRUE;
  // The run-time data that the server keeps for its clients lies in the run-time data folder.
  if (within(GetAlternateDataPath(), false)) return TRUE;
  if (GetName() && within(CString(u"\\") + GetName(), true)) return TRUE;
  // A lone name needs something before the ending: "A.PROJEKT" has 9 characters and passes,
  // ".PROJEKT" has 8 and does not.
  if (target.size() == 1 && target[0].GetLength() > 8 && target[0].Right(8) == u".PROJEKT") return TRUE;

  std::set<CString> iniFiles;
  // The project's own ini file goes in first, so it is an allowed target and a link back to it is
  // not followed.
  FirstVisit(iniFiles, GetIniFile(FALSE));
  CollectLinkedIniFiles(*this, iniFiles);
  for (const CString& iniFile : iniFiles) {
    std::vector<CString> linked;
    if (SplitPath(WithoutDrive(iniFile), linked) && linked == target) return TRUE;
  }
  return FALSE;
}
