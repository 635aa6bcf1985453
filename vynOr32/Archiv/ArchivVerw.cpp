/*
 * Holds the project's archives by name and runs them from loading to release. LoadStore fills the
 * map through Serialize, StartArchives prepares the period archives, works off their replacement
 * files and then begins the threads, and the archive thread calls RunPass to write due values,
 * close files and end periods. The map lock guards lookups and changes of the map, while the
 * project's archive lock keeps passes, starts and deferred stops apart. ReleaseArchives has to end
 * the threads before the archives are deleted, because the threads use them through plain
 * pointers.
 */
#include "vynor/Archiv/ArchivVerw.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "../Screens/ModuleFile.h"
#include "ArchivVerwAutomation.h"
#include "platform/kernel.h"
#include "platform/objbase.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "qvtools/W.h"
#include "vynor/Archiv/ActiveArchives.h"
#include "vynor/Archiv/ArchivFollowUp.h"
#include "vynor/Archiv/ArchivNet.h"
#include "vynor/Archiv/ArchivNetModule.h"
#include "vynor/Archiv/ArchivPeriod.h"
#include "vynor/Archiv/QV_ArvNetListen.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Archiv/VbaArchive.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

constexpr WORD kVerwSubVersion = 1;
constexpr DWORD kOptionAutomaticTime = 1u << 5;
// The least bytes of a stored archive: its key's length and its class tag.
constexpr ULONGLONG kMinEntrySize = 3;
// 28 days of 86400 seconds, the length of the shortest month.
constexpr DWORD kMonthlyTimeGap = 2419200;
// The limits of the thread cycle are in milliseconds.
constexpr DWORD kLongestCycle = 5000;
constexpr DWORD kShortestCycle = 100;
constexpr int kReplacementPasses = 10;
constexpr INT kEvacuationNoticeHours = 12;

DWORD Now() { return static_cast<DWORD>(CTime::GetCurrentTime().GetTime()); }

// The project's archive lock for the scope; nothing without project.
class CArchivLockScope {
 public:
  explicit CArchivLockScope(CProjektRT* pProjekt)
      : m_pLock(pProjekt != nullptr ? &pProjekt->GetArchivLock() : nullptr) {
    if (m_pLock != nullptr) m_pLock->Lock();
  }
  ~CArchivLockScope() {
    if (m_pLock != nullptr) m_pLock->Unlock();
  }
  CArchivLockScope(const CArchivLockScope&) = delete;
  CArchivLockScope& operator=(const CArchivLockScope&) = delete;

 private:
  CCriticalSection* m_pLock;
};

// This static object enters the manager's functions in the module table during program start, so
// the project reaches the manager through the table. What pfnCreate returns is owned by the
// project side until pfnDelete.
const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  CArchivesEntry& entry = modules.archives;
  entry.pfnCreate = [](CProjektRT& projekt) {
    auto* pVerw = new CArchivVerw(&projekt);
    pVerw->LoadStore(FALSE);
    return pVerw;
  };
  entry.pfnDelete = [](CArchivVerw* pVerw) { delete pVerw; };
  entry.pfnStart = [](CProjektRT&, CArchivVerw& verw) { verw.StartArchives(); };
  entry.pfnStop = [](CProjektRT&, CArchivVerw& verw) { verw.ReleaseArchives(); };
  entry.pfnIsReady = [](CArchivVerw& verw) -> BOOL {
    return !verw.IsEmpty() && verw.GetProjektRT()->GetConfiguredStandby() == 0;
  };
  entry.pfnStartsWithMainWindow = [](CArchivVerw& verw) { return verw.UsesOwnProjekt(); };
  entry.pfnReloading = [](CArchivVerw& verw, BOOL bCheck, const CStringList& changedFiles) {
    verw.OnProjectReloading(bCheck, changedFiles);
  };
  entry.pfnReload = [](CArchivVerw& verw) { return verw.Reload(); };
  entry.pfnRefreshVariableLinks = [](CArchivVerw& verw) { verw.RefreshVariableLinks(); };
});

}  // namespace

// The map lock is taken for each step and not while f runs, so f may take other locks or look up
// archives. As the position lives on between the steps, f must not add or remove archives.
template <class F>
void CArchivVerw::ForEachArchiv(F&& f) const {
  for (POSITION pos = GetStartPosition(); pos != nullptr;) {
    CString strName;
    QV_CArchiv* pArchiv = nullptr;
    GetNextArchiv(pos, strName, pArchiv);
    if (pArchiv != nullptr) f(*pArchiv);
  }
}

CArchivVerw::CArchivVerw(CProjektRT* pProjekt)
    : CDateiCompile(pProjekt, u"archiv.cmp", 1, 1),
      m_pProjekt(pProjekt),
      m_pAutomation(std::make_unique<CArchivVerwAutomation>(*this)),
      m_pListLoads(std::make_unique<CArvListLoads>()) {
  m_archive.InitHashTable(17);
  if (pProjekt != nullptr && pProjekt->GetProfileInt(u"ARCHIV", u"ZEIT_AUTOMATISCH", 0, FALSE) != 0)
    m_dwOptionBits |= kOptionAutomaticTime;
  const INT nPeriodHours =
      pProjekt != nullptr ? pProjekt->GetProfileInt(u"ARCHIV", u"EVAC_ERR_PERIOD", kEvacuationNoticeHours, FALSE)
                          : kEvacuationNoticeHours;
  // The setting is in hours and kept in seconds: the default of 12 gives 43200.
  m_dwEvacuationPeriod = static_cast<DWORD>(nPeriodHours) * 3600u;
}

CArchivVerw::~CArchivVerw() {
  // The connection must not hand messages to a manager that is gone.
  if (m_pNetModule != nullptr && m_pProjekt != nullptr) m_pProjekt->UnregisterNetModule(NETMODULE_HISTORIAN);
  ReleaseArchives();
  m_evacuationArchives.RemoveAll();
}

// Loading replaces all archives, so the old ones are released first. The collection and the
// own-project flag are derived from the new map and therefore come after it is filled.
BOOL CArchivVerw::LoadStore(BOOL bStore) {
  if (!bStore) ReleaseArchives();
  const BOOL bDone = SerializeModuleFile(*this, bStore, u"archiv.cmp", [this] { ReleaseArchives(); },
                                         [this](CArchive& ar) { Serialize(ar); });
  if (!bStore) {
    // The queue's archives were released with the others.
    RebindEvacuationQueue();
    // ReleaseArchives has already let go of the previous collection, so the pointer can be set
    // anew.
    m_pCollection = new CVbaArchiveCollection(this);
    m_pCollection->Fill();
  }
  m_bOwnProjekt = FALSE;
  ForEachArchiv([this](QV_CArchiv& archiv) { m_bOwnProjekt = m_bOwnProjekt || archiv.UsesOwnProjektGuid(); });
  if (!bStore && m_pProjekt != nullptr && m_pProjekt->HasNetwork()) archiv_net::RegisterModule(*this);
  return bDone;
}

// Storing and loading must keep the same sequence: count, pairs of name and archive, then the
// version behind them all.
void CArchivVerw::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CSingleLock lock(&m_mapLock, TRUE);
    ar.WriteCount(static_cast<DWORD_PTR>(m_archive.GetCount()));
    for (POSITION pos = m_archive.GetStartPosition(); pos != nullptr;) {
      CString strName;
      QV_CArchiv* pArchiv = nullptr;
      m_archive.GetNextAssoc(pos, strName, pArchiv);
      ar << strName;
      ar.WriteObject(pArchiv);
    }
  } else {
    const DWORD_PTR nCount = ar.ReadCount();
    // The count is held against the bytes it needs at least before anything is created: 1000
    // archives ask for 3000 bytes.
    ar.RequireBytes(nCount * kMinEntrySize);
    for (DWORD_PTR i = 0; i < nCount; ++i) {
      CString strName;
      ar >> strName;
      // The pointer owns the object until its class is confirmed, so an exception for a wrong
      // class does not leak it. From SetAt on the map owns it.
      std::unique_ptr<CObject> pObject(ar.ReadOwnedObject(RUNTIME_CLASS(QV_CArchiv)));
      auto* pArchiv = dynamic_cast<QV_CArchiv*>(pObject.get());
      if (pArchiv == nullptr) AfxThrowArchiveException(CArchiveException::badClass);
      pObject.release();
      CSingleLock lock(&m_mapLock, TRUE);
      QV_CArchiv* pOld = nullptr;
      // If a name occurs twice in the store, the later archive replaces the earlier one, which is
      // deleted.
      if (m_archive.Lookup(strName, pOld)) delete pOld;
      m_archive.SetAt(strName, pArchiv);
    }
  }
  CProjekt* pProjekt = nullptr;
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) pProjekt = pContext->GetProjekt();
  QV_CVersion version(kVerwSubVersion, pProjekt != nullptr ? pProjekt->GetVersion() : 0);
  version.Serialize(ar);
}

LPDISPATCH CArchivVerw::GetDispatch(BOOL bAddRef, BOOL bManager) {
  return bManager ? m_pAutomation->GetIDispatch(bAddRef) : nullptr;
}

QV_CArchiv* CArchivVerw::FindArchivByDispatch(LPDISPATCH pDispatch) const {
  QV_CArchiv* pFound = nullptr;
  ForEachArchiv([&](QV_CArchiv& archiv) {
    if (pFound == nullptr && archiv.GetIDispatch(FALSE) == pDispatch) pFound = &archiv;
  });
  return pFound;
}

// The manager takes over the archive, which must not be null. Another archive of the same name is
// deleted; adding the same pointer again leaves it alive.
void CArchivVerw::AddArchiv(QV_CArchiv* pArchiv) {
  CSingleLock lock(&m_mapLock, TRUE);
  QV_CArchiv* pOld = nullptr;
  if (m_archive.Lookup(pArchiv->m_strShortName, pOld) && pOld != pArchiv) delete pOld;
  m_archive.SetAt(pArchiv->m_strShortName, pArchiv);
}

// The lock ends with the lookup, so the pointer stays valid only as long as the archive is not
// released or replaced.
QV_CArchiv* CArchivVerw::FindArchiv(const CString& strName) const {
  QV_CArchiv* pArchiv = nullptr;
  return LookupUnderLock(strName, pArchiv) ? pArchiv : nullptr;
}

BOOL CArchivVerw::LookupUnderLock(LPCTSTR pszName, QV_CArchiv*& pArchiv) const {
  CSingleLock lock(&m_mapLock, TRUE);
  return m_archive.Lookup(pszName, pArchiv);
}

POSITION CArchivVerw::GetStartPosition() const {
  CSingleLock lock(&m_mapLock, TRUE);
  return m_archive.GetStartPosition();
}

void CArchivVerw::GetNextArchiv(POSITION& pos, CString& strName, QV_CArchiv*& pArchiv) const {
  CSingleLock lock(&m_mapLock, TRUE);
  m_archive.GetNextAssoc(pos, strName, pArchiv);
}

BOOL CArchivVerw::IsEmpty() const {
  CSingleLock lock(&m_mapLock, TRUE);
  return m_archive.IsEmpty();
}

INT_PTR CArchivVerw::GetCount() const {
  CSingleLock lock(&m_mapLock, TRUE);
  return m_archive.GetCount();
}

// Stored by open name: a second renaming before the list is taken replaces the first closed name.
void CArchivVerw::NoteRenamedFile(const CString& strOpenName, const CString& strClosedName) {
  CSingleLock lock(&m_mapLock, TRUE);
  m_renamedFiles.SetAt(strOpenName, strClosedName);
}

// Copying and clearing happen under one lock, so a name noted by another thread in between is not
// lost.
std::vector<CString> CArchivVerw::TakeRenamedFiles() {
  CSingleLock lock(&m_mapLock, TRUE);
  std::vector<CString> closedNames;
  for (POSITION pos = m_renamedFiles.GetStartPosition(); pos != nullptr;) {
    CString strOpen, strClosed;
    m_renamedFiles.GetNextAssoc(pos, strOpen, strClosed);
    closedNames.push_back(strClosed);
  }
  m_renamedFiles.RemoveAll();
  return closedNames;
}

void CArchivVerw::ReleaseArchives() {
  active_archives::CloseActiveArchives();
  // The clients' loads read the archive definitions.
  m_pListLoads->EndAll();
  // Both threads work on the archives, so they end before any archive is stopped or deleted.
  m_archivThread.EndThread(INFINITE);
  m_exportThread.EndThread(INFINITE);
  // The entries point to archives about to be deleted. With the list empty, the cycle written by
  // StopArchive below finds no stops to process either.
  m_deferredStops.clear();
  m_periodList.RemoveAll();
  const DWORD dwNow = Now();
  // While this is set, EndArchive skips the snapshot, the period end, the end function and the
  // restart, so a release does not close periods.
  m_bReleasing = TRUE;
  ForEachArchiv([this, dwNow](QV_CArchiv& archiv) {
    archiv.DisconnectVariables();
    if (archiv.IsRunning()) StopArchive(&archiv, dwNow);
  });
  m_bReleasing = FALSE;
  // An archive file's lock is held while the list is looked up (a revised open file finds its
  // archive): the archives, and with them their files, go once the list's lock is let go.
  std::vector<QV_CArchiv*> released;
  CSingleLock lock(&m_mapLock, TRUE);
  for (POSITION pos = m_archive.GetStartPosition(); pos != nullptr;) {
    CString strName;
    QV_CArchiv* pArchiv = nullptr;
    m_archive.GetNextAssoc(pos, strName, pArchiv);
    released.push_back(pArchiv);
  }
  m_archive.RemoveAll();
  lock.Unlock();
  for (QV_CArchiv* pArchiv : released) delete pArchiv;
  ReleaseCollection();
}

// The member is cleared first, and Unlink cuts the tie to the manager before the reference is
// given up, since a script may still hold the collection and keep it alive.
void CArchivVerw::ReleaseCollection() {
  CVbaArchiveCollection* pCollection = m_pCollection;
  m_pCollection = nullptr;
  if (pCollection == nullptr) return;
  pCollection->Unlink();
  pCollection->InternalRelease();
}

// Period archives are prepared without running, so that their files exist while replacement files
// are passed on. Recording starts after that, and the threads come last, when the archives are
// ready for them.
BOOL CArchivVerw::StartArchives() {
  ForEachArchiv([this](QV_CArchiv& archiv) {
    archiv.ConnectVariables();
    if (archiv.IsPeriodArchive()) {
      MarkPeriodArchive(&archiv);
      StartArchive(&archiv, FALSE);
    }
    archiv.BuildVariableMap();
  });
  // The replacement files go to the follow-up archives; taking the files up again may queue
  // more, up to the last pass.
  for (int nPass = 0; nPass < kReplacementPasses; ++nPass) {
    ForEachArchiv([](QV_CArchiv& archiv) {
      if (archiv.IsPeriodArchive() && !archiv.m_FollowUpArchives.IsEmpty()) archiv.PassReplacementFiles();
      // Whatever was not passed on is dropped, so that after Restart a filled list means new
      // replacement files.
      archiv.m_ReplacementHeaders.Freigeben();
    });
    BOOL bQueued = FALSE;
    ForEachArchiv([&bQueued](QV_CArchiv& archiv) {
      if (!archiv.IsPeriodArchive()) return;
      // Reopening the file can close further missed periods and queue their files, which then need
      // another pass.
      archiv.Restart();
      bQueued = bQueued || !archiv.m_ReplacementHeaders.IsEmpty();
    });
    if (!bQueued) break;
  }
  ForEachArchiv([](QV_CArchiv& archiv) {
    if (archiv.IsPeriodArchive()) archiv.StartRecording();
  });
  m_exportThread.SetThreadName(u"ExportThread");
  m_exportThread.BeginThread(ExportThread, TRUE, this);
  // Waiting entries of the evacuation queue wake the export thread at once.
  if (GetEvacuationCount() != 0) m_exportThread.SetEvent();
  m_archivThread.SetThreadName(u"ArchivThread");
  m_archivThread.BeginThread(ArchivThread, TRUE, this);
  // A waiting online-data compare of the standby goes on once the archives run.
  if (m_pProjekt != nullptr) m_pProjekt->ModuleCompareDone(NETMODULE_HISTORIAN);
  return TRUE;
}

// With bRunning FALSE the archive is merely prepared: the file is opened, but the connection is
// not advised and the first start is left to StartRecording. An archive that already runs is left
// as it is and counts as started.
BOOL CArchivVerw::StartArchive(QV_CArchiv* pArchiv, BOOL bRunning) {
  if (pArchiv == nullptr) return FALSE;
  // The archive thread's pass holds the project's archive lock while it writes and closes the
  // archives' files; a value delivered to the archive holds the archive's own lock.
  const CArchivLockScope lock(m_pProjekt);
  // The project's lock is taken before the archive's own; other code that needs both must keep
  // this order to avoid a deadlock. The same thread may already hold the project's lock, as
  // critical sections can be entered again.
  CSingleLock archivLock(&pArchiv->GetLock(), TRUE);
  if (pArchiv->IsStartedOnce()) {
    if (pArchiv->IsRunning()) return TRUE;
  } else if (pArchiv->IsMonthlyCycle()) {
    pArchiv->m_dwTimeGap = kMonthlyTimeGap;
  }
  pArchiv->SetRunning(bRunning);
  if (!pArchiv->PrepareRun(bRunning)) return FALSE;
  if (bRunning && !pArchiv->IsStartedOnce()) pArchiv->FirstStart();
  return TRUE;
}

BOOL CArchivVerw::StartArchiveByName(const CString& strName, BOOL bRunning) {
  QV_CArchiv* pArchiv = FindArchiv(strName);
  return pArchiv != nullptr && StartArchive(pArchiv, bRunning);
}

// On a standby, or while the variable connections are held, the files are closed but the archive
// is not ended, and the result is FALSE.
BOOL CArchivVerw::StopArchive(QV_CArchiv* pArchiv, DWORD dwEndTime) {
  if (m_pProjekt != nullptr && (m_pProjekt->IsNetStandby() || m_pProjekt->IsVariableConnectionHold())) {
    CloseFiles();
    return FALSE;
  }
  {
    const CArchivLockScope lock(m_pProjekt);
    // Values that are due are written before the end. This covers all archives and can lead back
    // here through deferred stops, which m_bStopsBusy keeps from nesting.
    WriteCycle();
    CloseFiles();
  }
  return EndArchive(pArchiv, dwEndTime);
}

// Ends the recording and, outside a release or reload, everything tied to the end of a period. The
// file is closed before the follow-up archives and the end function run, so they find the finished
// period.
BOOL CArchivVerw::EndArchive(QV_CArchiv* pArchiv, DWORD dwEndTime) {
  if (pArchiv == nullptr) return FALSE;
  const BOOL bReloading = m_bReleasing || (m_pProjekt != nullptr && m_pProjekt->IsReloading());
  if (!bReloading && pArchiv->IsSpontaneous() && (pArchiv->GetFlags() & (1u << 6)) != 0)
    pArchiv->WriteSnapshot(dwEndTime);
  pArchiv->SetRunning(FALSE);
  active_archives::UpdateActiveArchive(pArchiv, FALSE);
  if (!bReloading) {
    if (pArchiv->IsPeriodArchive()) pArchiv->EndPeriod(dwEndTime);
    archiv_followup::OnPeriodClosed(*pArchiv, dwEndTime);
    pArchiv->RunArchivFunction(FALSE);
    if (!pArchiv->IsPeriodArchive() && m_pProjekt != nullptr && m_pProjekt->IsRedundant())
      archiv_net::Send({archiv_net::Message::ArvEnde, m_pProjekt, pArchiv, pArchiv->m_strShortName});
    // A period archive goes straight on with its next period. Its running flag was cleared above,
    // otherwise StartArchive would return without preparing anything.
    if (pArchiv->IsPeriodArchive()) StartArchive(pArchiv, TRUE);
    // Lets CheckPeriodEnds queue the end of the next period.
    pArchiv->SetPeriodEndQueued(FALSE);
  }
  return TRUE;
}

BOOL CArchivVerw::WriteCycle() {
  const DWORD dwNow = Now();
  ForEachArchiv([dwNow](QV_CArchiv& archiv) { archiv.CyclicTick(dwNow, FALSE); });
  ProcessDeferredStops(dwNow);
  return TRUE;
}

void CArchivVerw::DeferStop(QV_CArchiv* pArchiv, DWORD dwDue) {
  const CArchivLockScope lock(m_pProjekt);
  m_deferredStops.push_back({dwDue, pArchiv});
}

INT_PTR CArchivVerw::GetDeferredStopCount() const {
  const CArchivLockScope lock(m_pProjekt);
  return static_cast<INT_PTR>(m_deferredStops.size());
}

// Due entries are moved out of the list before the first stop, because StopArchive runs WriteCycle
// and so comes back to this method. The busy flag makes that inner call return at once.
void CArchivVerw::ProcessDeferredStops(DWORD dwNow) {
  if (m_bStopsBusy || m_deferredStops.empty()) return;
  m_bStopsBusy = TRUE;
  std::vector<CStopEntry> due;
  std::erase_if(m_deferredStops, [&due, dwNow](const CStopEntry& entry) {
    if (entry.dwDue > dwNow) return false;
    due.push_back(entry);
    return true;
  });
  // The due time includes the archive's offset; taking it off gives the end of the period again,
  // for example 87000 - 600 = 86400.
  for (const CStopEntry& entry : due) StopArchive(entry.pArchiv, entry.dwDue - entry.pArchiv->m_dwOffset);
  m_bStopsBusy = FALSE;
}

void CArchivVerw::CloseFiles() {
  ForEachArchiv([](QV_CArchiv& archiv) { archiv.CloseFile(); });
}

// Runs in the archive thread's pass with the project's lock held, which also covers
// m_deferredStops. Names that no longer belong to a period archive are passed over.
void CArchivVerw::CheckPeriodEnds() {
  if (m_pProjekt != nullptr && m_pProjekt->IsNetClientSide()) return;
  const DWORD dwNow = Now();
  for (POSITION pos = m_periodList.GetHeadPosition(); pos != nullptr;) {
    const CString strName = m_periodList.GetNext(pos);
    QV_CArchiv* pArchiv = FindArchiv(strName);
    if (pArchiv == nullptr || !pArchiv->IsPeriodArchive()) continue;
    const DWORD dwEnd = archiv_period::NextPeriodStart(pArchiv->m_dwBeginTime, dwNow, pArchiv->m_dwCycle,
                                                       static_cast<DWORD>(pArchiv->m_nModus));
    if (dwNow < dwEnd) continue;
    // Points of a cyclic archive become due by the offset later, so its period must stay open that
    // much longer. A period ending at 86400 with an offset of 600 is queued for 87000.
    if (pArchiv->IsCyclic() && pArchiv->m_dwOffset != 0) {
      // Without this flag, each pass until the due time would queue the same end again.
      if (!pArchiv->IsPeriodEndQueued()) {
        pArchiv->SetPeriodEndQueued(TRUE);
        m_deferredStops.push_back({dwEnd + pArchiv->m_dwOffset, pArchiv});
      }
      continue;
    }
    StopArchive(pArchiv, dwEnd);
    // If EndArchive has already restarted the archive, StartArchive finds it running and changes
    // nothing.
    if (pArchiv->IsAlignedPeriod()) StartArchiveByName(strName, TRUE);
  }
}

// Taking the name out and adding it at the tail puts follow-up archives behind their source, so
// CheckPeriodEnds reaches the source first. The follow-up links must not form a ring, as the
// method calls itself for each of them.
void CArchivVerw::MarkPeriodArchive(QV_CArchiv* pArchiv) {
  if (POSITION pos = m_periodList.Find(pArchiv->m_strShortName)) m_periodList.RemoveAt(pos);
  m_periodList.AddTail(pArchiv->m_strShortName);
  for (POSITION pos = pArchiv->m_FollowUpArchives.GetHeadPosition(); pos != nullptr;)
    if (QV_CArchiv* pFollowUp = FindArchiv(pArchiv->m_FollowUpArchives.GetNext(pos))) MarkPeriodArchive(pFollowUp);
}

// The pass runs at half the shortest time gap, hence the factor 500 from seconds to milliseconds.
// A gap of 4 gives 2000, a spontaneous archive at most 1000, and a gap of 60 is cut from 30000 to
// 5000. With no archive to consider, the start value also ends at 5000; 64 bits keep the product
// from overflowing.
DWORD CArchivVerw::GetThreadCycle() const {
  DWORD dwShortest = 0xFFFFFFFF;
  ForEachArchiv([&dwShortest](const QV_CArchiv& archiv) {
    if (archiv.IsEmpty()) return;
    if (archiv.IsCyclic() && !archiv.IsMonthlyCycle() && archiv.m_strSourceShortName.IsEmpty())
      dwShortest = std::min(dwShortest, archiv.m_dwTimeGap - archiv.m_dwOffset);
    if (archiv.IsSpontaneous()) dwShortest = std::min(dwShortest, DWORD{2});
  });
  const ULONGLONG nCycle = static_cast<ULONGLONG>(dwShortest) * 500;
  return static_cast<DWORD>(std::clamp<ULONGLONG>(nCycle, kShortestCycle, kLongestCycle));
}

// Values are written before period ends are checked, so they still reach the file of their own
// period. A station that does not archive at the moment just closes its files.
void CArchivVerw::RunPass() {
  const CArchivLockScope lock(m_pProjekt);
  if (m_pProjekt == nullptr || (m_pProjekt->IsArchivingServer() && !m_pProjekt->IsVariableConnectionHold())) {
    WriteCycle();
    CloseFiles();
    CheckPeriodEnds();
  } else {
    CloseFiles();
  }
}

UINT CArchivVerw::ArchivThread(LPVOID pParam) {
  auto* pThread = static_cast<QV_CThread*>(pParam);
  auto* pVerw = static_cast<CArchivVerw*>(pThread->m_pUserParam);
  if (FAILED(CoInitializeEx(nullptr, 0))) return 255;
  // Worked out once per thread start; changed time gaps take effect when the thread is begun
  // again.
  const DWORD dwCycle = pVerw->GetThreadCycle();
  pThread->SetThreadPriority(THREAD_PRIORITY_ABOVE_NORMAL);
  try {
    while (pThread->GetThreadAutoDelete()) {
      // The due tick is compared through a signed difference, which stays right when GetTickCount
      // wraps to 0. The wait is cut into sleeps of 10 ms so that the end of the thread is noticed
      // soon.
      const DWORD dwNext = GetTickCount() + dwCycle;
      pVerw->RunPass();
      while (pThread->GetThreadAutoDelete() && static_cast<LONG>(dwNext - GetTickCount()) > 0) Sleep(10);
    }
  } catch (CException* e) {
    TCHAR szText[256] = {};
    e->GetErrorMessage(szText, 255);
    qv_ErrorLog(u"Archiv\\ARCHIV", __LINE__, CString(u"ArchivThread():") + szText);
    // COM is closed on this path too, as the exception leaves the function before the regular call
    // below.
    CoUninitialize();
    throw;
  }
  CoUninitialize();
  return 0;
}

// Replays values second by second through all archives; the list must be sorted by time. At second
// t the values older than t are handed over: from 100 to 102, a value of second 100 comes at t =
// 101, while one of second 101 is left, since dwTo is excluded.
void CArchivVerw::InsertValueHistory(const CObList& values, DWORD dwFrom, DWORD dwTo) {
  POSITION next = values.GetHeadPosition();
  CObList due;
  for (DWORD t = dwFrom; t < dwTo; ++t) {
    while (next != nullptr) {
      POSITION here = next;
      auto* pValue = dynamic_cast<W*>(values.GetNext(next));
      if (pValue != nullptr && pValue->GetTimeSek() >= t) {
        // GetNext has already moved on, so the saved position is restored and the value is looked
        // at again in the next second.
        next = here;
        break;
      }
      if (pValue != nullptr) due.AddTail(pValue);
    }
    ForEachArchiv([&due, t](QV_CArchiv& archiv) { archiv.ProcessValueList(due, t); });
    due.RemoveAll();
  }
}

// Acts in the check step alone, and only if archiv.cmp is among the changed files. The names of
// running archives are noted because the reload deletes the objects; period archives are left out,
// as StartArchives starts them anyway.
void CArchivVerw::OnProjectReloading(BOOL bCheck, const CStringList& changedFiles) {
  if (!bCheck) return;
  BOOL bChanged = FALSE;
  for (POSITION pos = changedFiles.GetHeadPosition(); pos != nullptr && !bChanged;)
    bChanged = changedFiles.GetNext(pos).CompareNoCase(u"archiv.cmp") == 0;
  if (!bChanged) return;
  active_archives::CloseActiveArchives();
  ForEachArchiv([this](QV_CArchiv& archiv) {
    if (archiv.IsRunning() && !archiv.IsPeriodArchive() && m_startAfterReload.Find(archiv.m_strShortName) == nullptr)
      m_startAfterReload.AddTail(archiv.m_strShortName);
  });
  if (m_pProjekt != nullptr) m_pProjekt->GetListenerRegistry().RemoveAll();
}

// The noted archives are started after the new definitions are loaded and are looked up by name
// again. A name that no longer exists is dropped from the list without a start.
BOOL CArchivVerw::Reload() {
  BOOL bRead = TRUE;
  if (IsFileChanged(DATEI_COMPILE_SYSTEM_DIR)) {
    bRead = LoadStore(FALSE);
    if (m_pProjekt != nullptr) StartArchivesWhenReady(*m_pProjekt);
  }
  while (!m_startAfterReload.IsEmpty()) StartArchiveByName(m_startAfterReload.RemoveHead(), TRUE);
  return bRead;
}

// Renews the links in the existing archives, with no reload and no restart.
void CArchivVerw::RefreshVariableLinks() {
  ForEachArchiv([](QV_CArchiv& archiv) { archiv.ReinitVariables(); });
}

CString& CArchivVerw::GetArchivedVariableText(CString& strText, const QV_CVarArv& variable) {
  strText = variable.GetDisplayText();
  return strText;
}
