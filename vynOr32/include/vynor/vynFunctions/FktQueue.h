// The function queue of a running project: FKT_QUEUE_ENTRY, one execution request, and
// CFktQueue, which the main thread works off at the end of every timer tick (0x50F).
#pragma once

#include <deque>
#include <memory>

#include "platform/framework.h"
#include "vynor/Users/TempLogin.h"


// The caller's text holds at most 36 characters; the 37th unit is always 0.
inline constexpr int FKT_QUEUE_TEXT_LEN = 37;

// Bits of ListFlags and of the queue's busy bits: the list an entry was taken from.
enum : BYTE { FKT_LIST_IMMEDIATE = 0x01, FKT_LIST_HIGH = 0x02, FKT_LIST_LOW = 0x04 };

// One queued execution. It lives in memory only; Execute reads the fields its type needs.
struct FKT_QUEUE_ENTRY {
  DWORD Size = sizeof(FKT_QUEUE_ENTRY);
  DWORD ID = 0;
  // Seconds since 1970 UTC, milliseconds and daylight-saving flag of the trigger.
  DWORD TriggerTime = 0;
  WORD TriggerMs = 0;
  WORD TriggerDst = 0;
  // The window the function was started from; none or an invalid one means the main window.
  HWND Window = nullptr;
  BYTE ListFlags = 0;
  SHORT Monitor = 0;
  POINT Point = {0, 0};
  RECT Rect = {0, 0, 0, 0};
  // 1 when Point and Rect were supplied.
  BYTE HasPosition = 0;
  DWORD Extra2 = 0;
  DWORD Extra1 = 0;
  WCHAR Text[FKT_QUEUE_TEXT_LEN] = {};
  // The acting user's temporary login, owned by the entry, or none.
  CTempLoginPtr pLogin;
};

class CProjektRT;

// Three lists, Immediate, High and Low, worked off strictly by priority and first in, first
// out within a list; one execution per list at a time (busy bits), also in nested runs.
class CFktQueue {
 public:
  explicit CFktQueue(CProjektRT* pProjekt) : m_pProjekt(pProjekt) {}
  CFktQueue(const CFktQueue&) = delete;
  CFktQueue& operator=(const CFktQueue&) = delete;
  ~CFktQueue() = default;

  // Appends an entry to the list of the priority (1 Immediate, 2 High, any other Low). A
  // trigger time of 0 is now; Point and Rect are taken only when both are given.
  // The entry keeps its own copy of the temporary login.
  BOOL Enqueue(int nPriority, HWND hWnd, DWORD dwFktNr, SHORT nMonitor, const POINT* pPoint, const RECT* pRect,
               DWORD dwTriggerTime, LPCWSTR pszText, DWORD dwExtra1, DWORD dwExtra2,
               const CTempLogin* pLogin = nullptr);
  BOOL EnqueueImmediate(HWND hWnd, DWORD dwFktNr, SHORT nMonitor = 0, const POINT* pPoint = nullptr,
                        const RECT* pRect = nullptr, DWORD dwTriggerTime = 0, LPCWSTR pszText = nullptr,
                        DWORD dwExtra1 = 0, DWORD dwExtra2 = 0) {
    return Enqueue(1, hWnd, dwFktNr, nMonitor, pPoint, pRect, dwTriggerTime, pszText, dwExtra1, dwExtra2);
  }
  BOOL EnqueueHigh(HWND hWnd, DWORD dwFktNr, SHORT nMonitor = 0, const POINT* pPoint = nullptr,
                   const RECT* pRect = nullptr, DWORD dwTriggerTime = 0, LPCWSTR pszText = nullptr, DWORD dwExtra1 = 0,
                   DWORD dwExtra2 = 0) {
    return Enqueue(2, hWnd, dwFktNr, nMonitor, pPoint, pRect, dwTriggerTime, pszText, dwExtra1, dwExtra2);
  }
  BOOL EnqueueLow(HWND hWnd, DWORD dwFktNr, SHORT nMonitor = 0, const POINT* pPoint = nullptr,
                  const RECT* pRect = nullptr, DWORD dwTriggerTime = 0, LPCWSTR pszText = nullptr, DWORD dwExtra1 = 0,
                  DWORD dwExtra2 = 0) {
    return Enqueue(3, hWnd, dwFktNr, nMonitor, pPoint, pRect, dwTriggerTime, pszText, dwExtra1, dwExtra2);
  }
  // Inserts an entry with the given trigger time at the head of the priority's list, so that
  // it runs before anything else queued there.
  BOOL EnqueueFront(int nPriority, HWND hWnd, DWORD dwFktNr, DWORD dwSeconds, WORD wMs, SHORT nMonitor,
                    const POINT* pPoint, const RECT* pRect, LPCWSTR pszText, DWORD dwExtra1, DWORD dwExtra2,
                    const CTempLogin* pLogin = nullptr);
  BOOL EnqueueImmediateFront(HWND hWnd, DWORD dwFktNr, DWORD dwSeconds, WORD wMs, SHORT nMonitor = 0,
                             const POINT* pPoint = nullptr, const RECT* pRect = nullptr, LPCWSTR pszText = nullptr,
                             DWORD dwExtra1 = 0, DWORD dwExtra2 = 0) {
    return EnqueueFront(1, hWnd, dwFktNr, dwSeconds, wMs, nMonitor, pPoint, pRect, pszText, dwExtra1, dwExtra2);
  }
  BOOL EnqueueHighFront(HWND hWnd, DWORD dwFktNr, DWORD dwSeconds, WORD wMs, SHORT nMonitor = 0,
                        const POINT* pPoint = nullptr, const RECT* pRect = nullptr, LPCWSTR pszText = nullptr,
                        DWORD dwExtra1 = 0, DWORD dwExtra2 = 0) {
    return EnqueueFront(2, hWnd, dwFktNr, dwSeconds, wMs, nMonitor, pPoint, pRect, pszText, dwExtra1, dwExtra2);
  }
  BOOL EnqueueLowFront(HWND hWnd, DWORD dwFktNr, DWORD dwSeconds, WORD wMs, SHORT nMonitor = 0,
                       const POINT* pPoint = nullptr, const RECT* pRect = nullptr, LPCWSTR pszText = nullptr,
                       DWORD dwExtra1 = 0, DWORD dwExtra2 = 0) {
    return EnqueueFront(3, hWnd, dwFktNr, dwSeconds, wMs, nMonitor, pPoint, pRect, pszText, dwExtra1, dwExtra2);
  }

  // The 0x50F work: one entry, and more only while Immediate entries wait and none runs.
  void RunQueue();
  // Executes a copy of the entry's function at once; the caller keeps the entry. Framework
  // exceptions are reported with the function's parameter text and give FALSE.
  BOOL ExecuteEntry(FKT_QUEUE_ENTRY* pEntry);
  // While an entry taken from the queue executes: its trigger time, TRUE.
  BOOL GetTriggerTime(DWORD* pSeconds, WORD* pMs) const;

  // The number of entries waiting in the list of the flag (FKT_LIST_*).
  INT_PTR GetWaiting(BYTE byList) const;
  DWORD GetBusyBits() const { return m_dwBusy; }
  CProjektRT* GetProjekt() const { return m_pProjekt; }

 private:
  typedef std::deque<std::unique_ptr<FKT_QUEUE_ENTRY>> List;
  // 0 Immediate, 1 High, 2 Low.
  static int ListIndex(int nPriority) { return nPriority == 1 ? 0 : nPriority == 2 ? 1 : 2; }
  static std::unique_ptr<FKT_QUEUE_ENTRY> MakeEntry(HWND hWnd, DWORD dwFktNr, SHORT nMonitor, const POINT* pPoint,
                                                    const RECT* pRect, LPCWSTR pszText, DWORD dwExtra1,
                                                    DWORD dwExtra2);
  // The next entry by the priority rules, its list's bit set; null when none may start.
  std::unique_ptr<FKT_QUEUE_ENTRY> Dequeue();
  void FinishEntry(const FKT_QUEUE_ENTRY& entry) { m_dwBusy &= ~static_cast<DWORD>(entry.ListFlags); }
  // The parameter text of the entry's function, or "UNBEKANNT".
  CString ReportText(const FKT_QUEUE_ENTRY& entry) const;
  void ExecuteCopy(FKT_QUEUE_ENTRY& entry, BOOL& bResult);

  CProjektRT* m_pProjekt;
  List m_lists[3];
  DWORD m_dwBusy = 0;
  DWORD m_dwTriggerSeconds = 0;
  WORD m_wTriggerMs = 0;
};
