#include "vynor/vynFunctions/FktQueue.h"

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/vynFunctions/FktListe.h"

namespace {

constexpr BYTE kListFlags[3] = {FKT_LIST_IMMEDIATE, FKT_LIST_HIGH, FKT_LIST_LOW};

const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  CModuleEntry<CFktQueue, CProjektRT>& entry = modules.functionQueue;
  entry.pfnCreate = [](CProjektRT& projekt) { return new CFktQueue(&projekt); };
  entry.pfnDelete = [](CFktQueue* pQueue) { delete pQueue; };
});

}  // namespace

std::unique_ptr<FKT_QUEUE_ENTRY> CFktQueue::MakeEntry(HWND hWnd, DWORD dwFktNr, SHORT nMonitor, const POINT* pPoint,
                                                      const RECT* pRect, LPCWSTR pszText, DWORD dwExtra1,
                                                      DWORD dwExtra2) {
  auto pEntry = std::make_unique<FKT_QUEUE_ENTRY>();
  pEntry->ID = dwFktNr;
  pEntry->Window = hWnd;
  pEntry->Monitor = nMonitor;
  pEntry->Extra1 = dwExtra1;
  pEntry->Extra2 = dwExtra2;
  if (pszText != nullptr) {
    for (int i = 0; i < FKT_QUEUE_TEXT_LEN - 1 && pszText[i] != 0; ++i) pEntry->Text[i] = pszText[i];
  }
  if (pPoint != nullptr && pRect != nullptr) {
    pEntry->Point = *pPoint;
    pEntry->Rect = *pRect;
    pEntry->HasPosition = 1;
  }
  return pEntry;
}

BOOL CFktQueue::Enqueue(int nPriority, HWND hWnd, DWORD dwFktNr, SHORT nMonitor, const POINT* pPoint,
                        const RECT* pRect, DWORD dwTriggerTime, LPCWSTR pszText, DWORD dwExtra1, DWORD dwExtra2,
                        const CTempLogin* pLogin) {
  std::unique_ptr<FKT_QUEUE_ENTRY> pEntry =
      MakeEntry(hWnd, dwFktNr, nMonitor, pPoint, pRect, pszText, dwExtra1, dwExtra2);
  pEntry->pLogin = CTempLoginPtr(pLogin);
  if (dwTriggerTime != 0) {
    pEntry->TriggerTime = dwTriggerTime;
  } else {
    _timeb now{};
    dos_Zeit_ftime(&now);
    pEntry->TriggerTime = now.time;
    pEntry->TriggerMs = now.millitm;
    pEntry->TriggerDst = static_cast<WORD>(now.dstflag);
  }
  m_lists[ListIndex(nPriority)].push_back(std::move(pEntry));
  return TRUE;
}

BOOL CFktQueue::EnqueueFront(int nPriority, HWND hWnd, DWORD dwFktNr, DWORD dwSeconds, WORD wMs, SHORT nMonitor,
                             const POINT* pPoint, const RECT* pRect, LPCWSTR pszText, DWORD dwExtra1, DWORD dwExtra2,
                             const CTempLogin* pLogin) {
  std::unique_ptr<FKT_QUEUE_ENTRY> pEntry =
      MakeEntry(hWnd, dwFktNr, nMonitor, pPoint, pRect, pszText, dwExtra1, dwExtra2);
  pEntry->TriggerTime = dwSeconds;
  pEntry->TriggerMs = wMs;
  pEntry->pLogin = CTempLoginPtr(pLogin);
  m_lists[ListIndex(nPriority)].push_front(std::move(pEntry));
  return TRUE;
}

INT_PTR CFktQueue::GetWaiting(BYTE byList) const {
  for (int i = 0; i < 3; ++i)
    if (kListFlags[i] == byList) return static_cast<INT_PTR>(m_lists[i].size());
  return 0;
}

std::unique_ptr<FKT_QUEUE_ENTRY> CFktQueue::Dequeue() {
  // The first list that holds entries decides: when its entry may not start, nothing does.
  for (int i = 0; i < 3; ++i) {
    if (m_lists[i].empty()) continue;
    if ((m_dwBusy & kListFlags[i]) != 0) return nullptr;
    std::unique_ptr<FKT_QUEUE_ENTRY> pEntry = std::move(m_lists[i].front());
    m_lists[i].pop_front();
    pEntry->ListFlags |= kListFlags[i];
    m_dwBusy |= kListFlags[i];
    return pEntry;
  }
  return nullptr;
}

void CFktQueue::RunQueue() {
  do {
    std::unique_ptr<FKT_QUEUE_ENTRY> pEntry = Dequeue();
    if (!pEntry) return;
    m_dwTriggerSeconds = pEntry->TriggerTime;
    m_wTriggerMs = pEntry->TriggerMs;
    try {
      ExecuteEntry(pEntry.get());
    } catch (...) {
      // A fault that is no framework exception: reported, and the queue goes on.
      qv_ReportException(nullptr, ReportText(*pEntry).GetString(), FALSE);
    }
    FinishEntry(*pEntry);
  } while (!m_lists[0].empty() && (m_dwBusy & FKT_LIST_IMMEDIATE) == 0);
}

BOOL CFktQueue::ExecuteEntry(FKT_QUEUE_ENTRY* pEntry) {
  BOOL bResult = FALSE;
  try {
    ExecuteCopy(*pEntry, bResult);
  } catch (CException* e) {
    qv_ReportException(e, ReportText(*pEntry).GetString(), FALSE);
    e->Delete();
  }
  return bResult;
}

void CFktQueue::ExecuteCopy(FKT_QUEUE_ENTRY& entry, BOOL& bResult) {
  if (!::IsWindow(entry.Window)) {
    CWnd* pMain = AfxGetMainWnd();
    entry.Window = pMain != nullptr ? pMain->GetSafeHwnd() : nullptr;
  }
  if (entry.ID == 0) {
    qv_ErrorLog(u"FKTLISTE", 766,
                u"mit der betreffenden Aktion ist keine Funktion verknüpft (z.B: betätigen eines unverknüpften Buttons)");
    return;
  }
  CFktListe* pList = m_pProjekt != nullptr ? m_pProjekt->GetFktListe() : nullptr;
  CFktBase* pStored = pList != nullptr ? pList->GetFkt(entry.ID) : nullptr;
  if (pStored == nullptr) {
    qv_ErrorLog(u"FKTLISTE", 771,
                u"verknüpfte Funktion existiert nicht (z.B: die mit einem Button verknüpfte Funktion wurde gelöscht)");
    return;
  }
  QV_CSerialize context(m_pProjekt, m_pProjekt->GetGuid(), m_pProjekt->GetVersion());
  std::unique_ptr<CObject> pCopyObject(c_funktionKopiereObject(pStored, &context));
  auto* pCopy = dynamic_cast<CFktBase*>(pCopyObject.get());
  // A function that cannot be copied is not executed.
  if (pCopy == nullptr) return;
  bResult = static_cast<BYTE>(pCopy->Execute(entry.Window, &entry));
}

CString CFktQueue::ReportText(const FKT_QUEUE_ENTRY& entry) const {
  CFktListe* pList = m_pProjekt != nullptr ? m_pProjekt->GetFktListe() : nullptr;
  CFktBase* pFunction = pList != nullptr ? pList->GetFkt(entry.ID) : nullptr;
  CString strText(u"UNBEKANNT");
  if (pFunction != nullptr) pFunction->GetParamText(strText);
  return strText;
}

BOOL CFktQueue::GetTriggerTime(DWORD* pSeconds, WORD* pMs) const {
  if (m_dwBusy == 0 || pSeconds == nullptr) return FALSE;
  *pSeconds = m_dwTriggerSeconds;
  if (pMs != nullptr) *pMs = m_wTriggerMs;
  return TRUE;
}
