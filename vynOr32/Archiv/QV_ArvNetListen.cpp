/*
 * Carries the messages by which one computer asks another for archive data or a file list and gets
 * the answer back. A request holds a listener id and the name of the computer to answer; the
 * answer returns the id, which finds the waiting listener in the project's registry. Name requests
 * are scanned and answered at once, while list requests move into CArvListLoads, where each loads
 * on its own thread. The lock there guards the list itself; running threads are waited for outside
 * it, and std::list keeps each CLoad at the address its thread holds.
 */
#include "vynor/Archiv/QV_ArvNetListen.h"

#include "ArvObList.h"
#include "qvtools/QV_Version.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/ArchivNet.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/Filter.h"
#include "vynor/Projekt/ProjektRT.h"

IMPLEMENT_SERIAL(QV_CListeAnfordern, QV_CArvNet, 0)
IMPLEMENT_SERIAL(QV_CListeSchicken, QV_CArvNet, 0)
IMPLEMENT_SERIAL(QV_CNamenAnfordern, QV_CArvNet, 0)
IMPLEMENT_SERIAL(QV_CNamenSchicken, QV_CArvNet, 0)

namespace {

// Removes the listener as soon as it is found, so an id is answered once: a second answer with the
// same id gets nullptr, and its Execute returns FALSE.
CProjektListener* TakeListener(CProjektRT* pProjekt, WORD wId) {
  if (pProjekt == nullptr) return nullptr;
  CProjektListener* pListener = pProjekt->GetListenerRegistry().Find(wId);
  if (pListener != nullptr) pProjekt->GetListenerRegistry().Remove(wId);
  return pListener;
}

}  // namespace

// ---- the archive data of a filter -----------------------------------------------------------

QV_CListeAnfordern::QV_CListeAnfordern() = default;

QV_CListeAnfordern::QV_CListeAnfordern(CProjekt* pProjekt, WORD wListenerId, CFilter* pFilter,
                                       const CString& strComputer)
    : QV_CArvNet(pProjekt), m_wListenerId(wListenerId), m_pFilter(pFilter), m_strComputer(strComputer) {}

QV_CListeAnfordern::~QV_CListeAnfordern() {
  // The thread reads the filter: it ends first.
  m_thread.EndThread(INFINITE);
  // A filter read from an archive is owned; one passed to the constructor stays the caller's.
  if (m_bOwnsFilter) delete m_pFilter;
}

void QV_CListeAnfordern::Serialize(CArchive& ar) {
  SerializeHead(ar, 1);
  if (ar.IsStoring()) {
    ar << m_wListenerId;
    ar.WriteObject(m_pFilter);
    ar << m_strComputer;
    return;
  }
  ar >> m_wListenerId;
  // The new filter is read and checked before the old one goes, so a throw here leaves the message
  // with its former filter and ownership flag.
  auto* pFilter = static_cast<CFilter*>(ar.ReadOwnedObject(RUNTIME_CLASS(CFilter)));
  if (pFilter == nullptr) AfxThrowArchiveException(CArchiveException::badClass);
  if (m_bOwnsFilter) delete m_pFilter;
  m_pFilter = pFilter;
  m_bOwnsFilter = TRUE;
  ar >> m_strComputer;
}

// Clearing the flag tells the receiver not to delete the message after Execute, which hands it to
// the load list; m_bKept remembers that this was done.
void QV_CListeAnfordern::KeepHook(BOOL* pbDelete) {
  if (pbDelete != nullptr) *pbDelete = FALSE;
  m_bKept = TRUE;
}

BOOL QV_CListeAnfordern::Execute(CArchivVerw& verw) {
  // Without KeepHook the caller still owns the object, and the unique_ptr below would delete it a
  // second time.
  if (!m_bKept || m_pFilter == nullptr) return FALSE;
  m_bKept = FALSE;
  SetProjekt(verw.GetProjektRT());
  // From here the list owns this object and may have destroyed it by the time Start returns, for
  // instance when the thread did not start, so no member may be touched afterwards.
  return verw.GetListLoads().Start(std::unique_ptr<QV_CListeAnfordern>(this));
}

BOOL QV_CListeAnfordern::LoadAndAnswer(const QV_CThread& thread) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr || m_pFilter == nullptr) return FALSE;
  CArchivDaten daten(pProjekt);
  if (!daten.Load(*m_pFilter)) return FALSE;
  if (!thread.GetThreadAutoDelete()) return TRUE;
  // The answer only borrows the list inside daten, so it must be written out before this function
  // ends.
  QV_CListeSchicken answer(pProjekt, m_wListenerId, &daten.GetFiles());
  archiv_net::Send({archiv_net::Message::ListeSchicken, pProjekt, nullptr, m_strComputer, 0, &answer});
  return TRUE;
}

QV_CListeSchicken::QV_CListeSchicken(CProjekt* pProjekt, WORD wListenerId, const QV_CObList* pFiles)
    : QV_CArvNet(pProjekt), m_wListenerId(wListenerId), m_pSent(pFiles) {}

void QV_CListeSchicken::Serialize(CArchive& ar) {
  SerializeHead(ar, 1);
  if (ar.IsStoring()) {
    ar << m_wListenerId;
    // The sending side writes the borrowed list; a message without one writes m_files, the list
    // that loading fills.
    arv_oblist::InsertIntoArchive(ar, m_pSent != nullptr ? m_pSent : &m_files);
    return;
  }
  ar >> m_wListenerId;
  m_files.Freigeben();
  arv_oblist::ExtractFromArchive(ar, m_files, RUNTIME_CLASS(CArchDat));
}

BOOL QV_CListeSchicken::Execute(CArchivVerw& verw) {
  CProjektListener* pListener = TakeListener(verw.GetProjektRT(), m_wListenerId);
  if (pListener == nullptr) return FALSE;
  // A listener of another class still counts as handled: it has left the registry and TRUE comes
  // back, but the list is not delivered.
  if (auto* pDaten = dynamic_cast<CArchivDaten*>(pListener)) pDaten->TakeList(m_files);
  return TRUE;
}

// ---- the running loads ----------------------------------------------------------------------

CArvListLoads::~CArvListLoads() { EndAll(); }

BOOL CArvListLoads::Start(std::unique_ptr<QV_CListeAnfordern> pRequest) {
  // Earlier loads are cleared before the lock is taken, because deleting one can wait for its
  // thread.
  DeleteFinished();
  CSingleLock lock(&m_lock, TRUE);
  // The entry joins the list before the thread starts, since the thread is given its address. If
  // the start fails, the entry is still the last one, as the lock is held, and pop_back deletes
  // the request with it.
  CLoad& load = m_loads.emplace_back();
  load.pRequest = std::move(pRequest);
  load.pRequest->m_thread.SetThreadName(u"ArchivListLoad");
  if (load.pRequest->m_thread.BeginThread(&CArvListLoads::LoadThread, FALSE, &load)) return TRUE;
  m_loads.pop_back();
  return FALSE;
}

UINT CArvListLoads::LoadThread(LPVOID pThread) {
  // Held for the load's duration, as a modal loop is: a reload waits for it.
  const QV_CGlobalLockCounter busy;
  const auto* pQvThread = static_cast<const QV_CThread*>(pThread);
  auto* pLoad = pQvThread != nullptr ? static_cast<CLoad*>(pQvThread->m_pUserParam) : nullptr;
  if (pLoad == nullptr) return static_cast<UINT>(-1);
  pLoad->pRequest->LoadAndAnswer(*pQvThread);
  // Must stay the last use of pLoad: once it is set, DeleteFinished may take the entry away. It is
  // set after a failed load too.
  pLoad->bDone = true;
  return 0;
}

void CArvListLoads::DeleteFinished() {
  std::list<CLoad> finished;
  {
    CSingleLock lock(&m_lock, TRUE);
    for (auto it = m_loads.begin(); it != m_loads.end();) {
      // Taken before the splice, after which the iterator belongs to the other list and would step
      // on there.
      auto next = std::next(it);
      if (it->bDone) finished.splice(finished.end(), m_loads, it);
      it = next;
    }
  }
  // Each thread has returned; deleting its request waits for the thread's very end.
}

void CArvListLoads::EndAll() {
  std::list<CLoad> loads;
  {
    CSingleLock lock(&m_lock, TRUE);
    loads.splice(loads.end(), m_loads);
  }
  // The threads answer nobody once asked to end; the requests go after them.
  for (CLoad& load : loads) load.pRequest->m_thread.EndThread(INFINITE);
}

// Finished loads count too until they are cleared out.
std::size_t CArvListLoads::GetCount() const {
  CSingleLock lock(&m_lock, TRUE);
  return m_loads.size();
}

// ---- the file list of a folder --------------------------------------------------------------

QV_CNamenAnfordern::QV_CNamenAnfordern(CProjekt* pProjekt, WORD wListenerId, INT nKind,
                                       const CString& strComputer, const CArvFileQuery& query)
    : QV_CArvNet(pProjekt), m_wListenerId(wListenerId), m_nKind(nKind), m_strComputer(strComputer), m_query(query) {}

void QV_CNamenAnfordern::Serialize(CArchive& ar) {
  SerializeHead(ar, 1);
  if (ar.IsStoring())
    ar << m_wListenerId << m_nKind << m_strComputer;
  else
    ar >> m_wListenerId >> m_nKind >> m_strComputer;
  m_query.Serialize(ar);
}

BOOL QV_CNamenAnfordern::Execute(CArchivVerw& verw) {
  CProjektRT* pProjekt = verw.GetProjektRT();
  // Any non-zero kind becomes 1. The scan runs on the calling thread, and an empty list is sent as
  // well, so the requester still gets its answer.
  CArvFileList list(pProjekt, static_cast<WORD>(m_nKind != 0 ? 1 : 0));
  list.ScanFolder(m_query, nullptr);
  QV_CNamenSchicken answer(pProjekt, m_wListenerId);
  list.DetachList(answer.m_headers);
  archiv_net::Send({archiv_net::Message::NamenSchicken, pProjekt, nullptr, m_strComputer, 0, &answer});
  return TRUE;
}

QV_CNamenSchicken::QV_CNamenSchicken(CProjekt* pProjekt, WORD wListenerId)
    : QV_CArvNet(pProjekt), m_wListenerId(wListenerId) {
  m_headers.SetElementClass(RUNTIME_CLASS(CArvHdr));
}

void QV_CNamenSchicken::Serialize(CArchive& ar) {
  SerializeHead(ar, 1);
  if (ar.IsStoring()) {
    ar << m_wListenerId;
    arv_oblist::InsertIntoArchive(ar, &m_headers);
    return;
  }
  ar >> m_wListenerId;
  m_headers.Freigeben();
  arv_oblist::ExtractFromArchive(ar, m_headers, RUNTIME_CLASS(CArvHdr));
}

BOOL QV_CNamenSchicken::Execute(CArchivVerw& verw) {
  CProjektListener* pListener = TakeListener(verw.GetProjektRT(), m_wListenerId);
  if (pListener == nullptr) return FALSE;
  if (auto* pList = dynamic_cast<CArvFileList*>(pListener)) pList->SetList(m_headers);
  return TRUE;
}
