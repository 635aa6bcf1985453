#include "qvtools/QV_Progress.h"

#include "platform/kernel_sync.h"
#include "platform/kernel_threads.h"
#include "platform/ui_cursor.h"
#include "platform/ui_window.h"
#include "qvtools/QV_ProgressIds.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_WaitDlg.h"

namespace {

CString LoadText(UINT nID) {
  CString text;
  if (nID) text.LoadString(nID);
  return text;
}

// The given text, or the default string when it is empty; a text of its own lowers the
// priority number to 2.
CString TextOrDefault(const CString& text, UINT nDefaultID, BYTE& priority) {
  if (text.IsEmpty()) return LoadText(nDefaultID);
  if (priority > 2) priority = 2;
  return text;
}

struct WindowEntry {
  CWaitDlg* pDlg;
  CRect rcPlace;
};

void* ThreadKey(DWORD nThreadID) { return reinterpret_cast<void*>(static_cast<UINT_PTR>(nThreadID)); }

}  // namespace

// ---- CProgress -----------------------------------------------------------------------------

CProgress::CProgress(bool bStart) { GeneralInit(bStart, CString(), CString(), 0, 0, CString(), 0, 0); }

CProgress::CProgress(bool bStart, LPCTSTR lpszWndTitle, LPCTSTR lpszTitle, int nLower, int nUpper,
                     LPCTSTR lpszSubTitle, int nSubLower, int nSubUpper) {
  GeneralInit(bStart, CString(lpszWndTitle ? lpszWndTitle : u""), CString(lpszTitle ? lpszTitle : u""), nLower,
              nUpper, CString(lpszSubTitle ? lpszSubTitle : u""), nSubLower, nSubUpper);
}

CProgress::CProgress(bool bStart, UINT nWndTitleID, UINT nTitleID, int nLower, int nUpper, UINT nSubTitleID,
                     int nSubLower, int nSubUpper) {
  GeneralInit(bStart, LoadText(nWndTitleID), LoadText(nTitleID), nLower, nUpper, LoadText(nSubTitleID), nSubLower,
              nSubUpper);
}

CProgress::CProgress(const CProgress& other) { *this = other; }

CProgress& CProgress::operator=(const CProgress& other) = default;

CProgress::~CProgress() { Stop(); }

void CProgress::GeneralInit(bool bStart, const CString& wndTitle, const CString& title, int nLower, int nUpper,
                            const CString& subTitle, int nSubLower, int nSubUpper) {
  m_pEngine = GetProgressMap().CurrentEngine();
  m_nPriority = 3;
  m_strWndTitle = TextOrDefault(wndTitle, IDS_QV_WAIT_WNDTITLE, m_nPriority);
  m_strTitle = TextOrDefault(title, IDS_QV_WAIT_TITLE, m_nPriority);
  m_strSubTitle = TextOrDefault(subTitle, IDS_QV_WAIT_SUBTITLE, m_nPriority);
  m_strCancel = LoadText(IDS_QV_WAIT_CANCEL);
  m_nStyle = 0;
  m_nLower = nLower, m_nUpper = nUpper;
  m_nSubLower = nSubLower, m_nSubUpper = nSubUpper;
  if (nLower != 0 || nUpper != 0) m_nPriority = 1;
  if (bStart) Start();
}

void CProgress::Start() {
  if (!Push()) return;
  m_bStarted = true;
  CThreadProgressMap& map = GetProgressMap();
  if (IsMainThread(nullptr) && !map.IsSuspended()) map.SetShield(true);
}

void CProgress::Stop() {
  if (!m_bStarted) return;
  Pool();
  m_bStarted = false;
}

bool CProgress::Push() {
  CSingleLock lock(&m_pEngine->m_cs, TRUE);
  if (!m_pEngine->m_stack.IsEmpty()) {
    const auto* top = static_cast<const CProgress*>(m_pEngine->m_stack.GetHead());
    if (top->m_nPriority == 3 && m_nPriority == 3) return false;
    for (UINT bit : {UINT{QV_PROGRESS_CANCEL}, UINT{QV_PROGRESS_CANCEL_NESTED}})
      if ((top->m_nStyle & bit) && !(m_nStyle & bit)) ModifyStyle(bit, true);
  }
  m_nProgressID = m_pEngine->m_nNextID++;
  m_nInitTime = GetTickCount() + 1000;
  m_pEngine->m_stack.AddHead(this);
  return true;
}

void CProgress::Pool() {
  CProgressEngine* engine = m_pEngine;
  {
    CSingleLock lock(&engine->m_cs, TRUE);
    if (!engine->m_stack.IsEmpty()) engine->m_stack.RemoveHead();
    --engine->m_nNextID;
    if (!engine->m_stack.IsEmpty()) {
      const auto* top = static_cast<const CProgress*>(engine->m_stack.GetHead());
      if (top->m_bStarted && (top->m_nStyle & QV_PROGRESS_CANCEL_NESTED)) engine->m_bCancel = false;
      return;
    }
  }
  GetProgressMap().EngineIdle(engine);
}

void CProgress::SetText(CString& text, bool& bChanged, const CString& value) {
  CSingleLock lock(&m_pEngine->m_cs, TRUE);
  text = value;
  bChanged = true;
}

void CProgress::SetWndTitel(LPCTSTR lpszText) { SetText(m_strWndTitle, m_bWndTitleChanged, CString(lpszText)); }
void CProgress::SetWndTitel(UINT nID) { SetText(m_strWndTitle, m_bWndTitleChanged, LoadText(nID)); }
void CProgress::SetTitel(LPCTSTR lpszText) { SetText(m_strTitle, m_bTitleChanged, CString(lpszText)); }
void CProgress::SetTitel(UINT nID) { SetText(m_strTitle, m_bTitleChanged, LoadText(nID)); }
void CProgress::SetSubTitel(LPCTSTR lpszText) { SetText(m_strSubTitle, m_bSubTitleChanged, CString(lpszText)); }
void CProgress::SetSubTitel(UINT nID) { SetText(m_strSubTitle, m_bSubTitleChanged, LoadText(nID)); }

void CProgress::SetRange(int nLower, int nUpper) {
  CSingleLock lock(&m_pEngine->m_cs, TRUE);
  m_nLower = nLower, m_nUpper = nUpper;
  m_bRangeChanged = true;
}

void CProgress::SetSubRange(int nLower, int nUpper) {
  CSingleLock lock(&m_pEngine->m_cs, TRUE);
  m_nSubLower = nLower, m_nSubUpper = nUpper;
  m_bSubRangeChanged = true;
}

namespace {
int Exchange(CCriticalSection& cs, int& field, bool& bChanged, int value) {
  CSingleLock lock(&cs, TRUE);
  const int previous = field;
  field = value;
  bChanged = true;
  return previous;
}
}  // namespace

int CProgress::SetPos(int nPos) { return Exchange(m_pEngine->m_cs, m_nPos, m_bPosChanged, nPos); }
int CProgress::SetSubPos(int nPos) { return Exchange(m_pEngine->m_cs, m_nSubPos, m_bSubPosChanged, nPos); }
int CProgress::SetStep(int nStep) { return Exchange(m_pEngine->m_cs, m_nStep, m_bStepChanged, nStep); }
int CProgress::SetSubStep(int nStep) { return Exchange(m_pEngine->m_cs, m_nSubStep, m_bSubStepChanged, nStep); }

int CProgress::Step() {
  CSingleLock lock(&m_pEngine->m_cs, TRUE);
  const int previous = m_nPos;
  m_nPos += m_nStep;
  m_bPosChanged = true;
  return previous;
}

int CProgress::SubStep() {
  CSingleLock lock(&m_pEngine->m_cs, TRUE);
  const int previous = m_nSubPos;
  m_nSubPos += m_nSubStep;
  m_bSubPosChanged = true;
  return previous;
}

UINT CProgress::ModifyStyle(UINT nBits, bool bSet) {
  CSingleLock lock(&m_pEngine->m_cs, TRUE);
  const UINT previous = m_nStyle;
  m_nStyle = bSet ? (m_nStyle | nBits) : (m_nStyle & ~nBits);
  if (m_nStyle & (QV_PROGRESS_CANCEL | QV_PROGRESS_CANCEL_NESTED)) m_nPriority = 1;
  return previous;
}

bool CProgress::IsEndless() const {
  CSingleLock lock(&m_pEngine->m_cs, TRUE);
  return m_nLower == 0 && m_nUpper == 0;
}

bool CProgress::IsCancelled() {
  CProgressEngine* engine = GetProgressMap().CurrentEngine();
  CSingleLock lock(&engine->m_cs, TRUE);
  return engine->m_bCancel;
}

bool CProgress::IsShielded() { return GetProgressMap().m_bShield; }

void CProgress::Suspend() {
  CThreadProgressMap& map = GetProgressMap();
  InterlockedIncrement(&map.m_nSuspend);
  const DWORD start = GetTickCount();
  while (map.AnyWindowVisible() && GetTickCount() - start < QV_PROGRESS_SUSPEND_WAIT) Sleep(10);
  map.SetShield(false);
}

void CProgress::Resume() {
  CThreadProgressMap& map = GetProgressMap();
  if (InterlockedDecrement(&map.m_nSuspend) > 0) return;
  {
    CSingleLock lock(&map.m_csMap, TRUE);
    CWinThread* thread = AfxGetThread();
    void* value = nullptr;
    if (thread && thread->m_nThreadID == GetCurrentThreadId() && map.Lookup(ThreadKey(thread->m_nThreadID), value)) {
      auto* engine = static_cast<CProgressEngine*>(value);
      CSingleLock engineLock(&engine->m_cs, TRUE);
      if (!engine->m_stack.IsEmpty()) map.SetShield(true);
    }
  }
  BringOnTop();
}

int CProgress::BringOnTop() { return GetProgressMap().BringOnTop(); }

void CProgress::CleanupAll() { GetProgressMap().CleanupAll(); }

// ---- CProgressEngine -----------------------------------------------------------------------

CProgressEngine::CProgressEngine() {
  m_pThread = new CProgressThread(this);
  m_pThread->Start();
}

CProgressEngine::~CProgressEngine() { delete m_pThread; }

CProgress* CProgressEngine::DueProgress() const {
  const DWORD now = GetTickCount();
  for (POSITION pos = m_stack.GetHeadPosition(); pos;) {
    auto* progress = static_cast<CProgress*>(m_stack.GetNext(pos));
    if (static_cast<LONG>(progress->GetInitTime() - now) <= 0) return progress;
  }
  return nullptr;
}

CProgress* CProgressEngine::FindProgress(DWORD nID) const {
  for (POSITION pos = m_stack.GetHeadPosition(); pos;) {
    auto* progress = static_cast<CProgress*>(m_stack.GetNext(pos));
    if (progress->GetProgressID() == nID) return progress;
  }
  return nullptr;
}

// ---- CThreadProgressMap --------------------------------------------------------------------

CThreadProgressMap::CThreadProgressMap() : CMapPtrToPtr(10) { InitHashTable(17); }

CThreadProgressMap::~CThreadProgressMap() { CleanupAll(); }

CProgressEngine* CThreadProgressMap::CurrentEngine() {
  CSingleLock lock(&m_csMap, TRUE);
  void* key = ThreadKey(GetCurrentThreadId());
  void* value = nullptr;
  if (Lookup(key, value)) return static_cast<CProgressEngine*>(value);
  auto* engine = new CProgressEngine;
  SetAt(key, engine);
  return engine;
}

void CThreadProgressMap::EngineIdle(CProgressEngine* pEngine) {
  CSingleLock lock(&m_csMap, TRUE);
  CWinThread* thread = AfxGetThread();
  if (thread && thread->m_nThreadID == GetCurrentThreadId()) {
    {
      CSingleLock engineLock(&pEngine->m_cs, TRUE);
      pEngine->m_bCancel = false;
    }
    if (IsMainThread(nullptr)) SetShield(false);
    return;
  }
  RemoveKey(ThreadKey(GetCurrentThreadId()));
  delete pEngine;
}

void CThreadProgressMap::AddWindow(CWaitDlg* pDlg) {
  CSingleLock lock(&m_csWindows, TRUE);
  m_windows.AddTail(new WindowEntry{pDlg, CRect()});
}

void CThreadProgressMap::RemoveWindow(CWaitDlg* pDlg) {
  CSingleLock lock(&m_csWindows, TRUE);
  for (POSITION pos = m_windows.GetHeadPosition(); pos;) {
    const POSITION at = pos;
    auto* entry = static_cast<WindowEntry*>(m_windows.GetNext(pos));
    if (entry->pDlg != pDlg) continue;
    m_windows.RemoveAt(at);
    delete entry;
    return;
  }
}

void CThreadProgressMap::PlaceWindow(CWaitDlg* pDlg) {
  CSingleLock lock(&m_csWindows, TRUE);
  const CRect* previous = nullptr;
  for (POSITION pos = m_windows.GetHeadPosition(); pos;) {
    auto* entry = static_cast<WindowEntry*>(m_windows.GetNext(pos));
    if (entry->pDlg != pDlg) {
      if (!entry->rcPlace.IsRectEmpty()) previous = &entry->rcPlace;
      continue;
    }
    if (!entry->rcPlace.IsRectEmpty()) return;
    CRect rc;
    pDlg->GetWindowRect(&rc);
    if (previous) {
      const int caption = GetSystemMetrics(SM_CYCAPTION);
      rc.OffsetRect(previous->left + caption - rc.left, previous->top + caption - rc.top);
      if (rc.right > GetSystemMetrics(SM_CXSCREEN) || rc.bottom > GetSystemMetrics(SM_CYSCREEN))
        rc.OffsetRect(-rc.left, -rc.top);
    }
    entry->rcPlace = rc;
    pDlg->MoveWindow(&rc, FALSE);
    return;
  }
}

bool CThreadProgressMap::AnyWindowVisible() {
  CSingleLock lock(&m_csWindows, TRUE);
  for (POSITION pos = m_windows.GetHeadPosition(); pos;) {
    auto* entry = static_cast<WindowEntry*>(m_windows.GetNext(pos));
    if (entry->pDlg->GetSafeHwnd() && ::IsWindowVisible(entry->pDlg->GetSafeHwnd())) return true;
  }
  return false;
}

int CThreadProgressMap::BringOnTop() {
  CSingleLock lock(&m_csWindows, TRUE);
  int result = 1;
  for (POSITION pos = m_windows.GetHeadPosition(); pos;) {
    auto* entry = static_cast<WindowEntry*>(m_windows.GetNext(pos));
    const HWND hwnd = entry->pDlg->GetSafeHwnd();
    if (!hwnd || !::IsWindowVisible(hwnd)) continue;
    constexpr UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    if (!::SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, flags) ||
        !::SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, flags))
      result = 0;
  }
  return result;
}

void CThreadProgressMap::SetShield(bool bOn) {
  if (m_bShield == bOn) return;
  m_bShield = bOn;
  if (bOn)
    vyn::BeginWaitCursor();
  else
    vyn::EndWaitCursor();
}

void CThreadProgressMap::CleanupAll() {
  {
    CSingleLock lock(&m_csMap, TRUE);
    SetShield(false);
    for (POSITION pos = GetStartPosition(); pos;) {
      void* key = nullptr;
      void* value = nullptr;
      GetNextAssoc(pos, key, value);
      delete static_cast<CProgressEngine*>(value);
    }
    RemoveAll();
  }
  CSingleLock lock(&m_csWindows, TRUE);
  while (!m_windows.IsEmpty()) delete static_cast<WindowEntry*>(m_windows.RemoveHead());
}

// Never destroyed: at process exit the platform's thread records are gone before this
// library's statics, so the progress threads cannot be ended then; they end with the process.
// CleanupAll ends them while the process still runs.
CThreadProgressMap& GetProgressMap() {
  static auto* map = new CThreadProgressMap;
  return *map;
}

// ---- CProgressLock, CProgressLockRelease ---------------------------------------------------

CProgressLock::CProgressLock(bool bLock) {
  if (bLock) Lock();
}

CProgressLock::~CProgressLock() { Unlock(); }

CProgressLock& CProgressLock::operator=(const CProgressLock& other) {
  m_bLocked = other.m_bLocked;
  return *this;
}

void CProgressLock::Lock() {
  if (m_bLocked) return;
  m_bLocked = true;
  CProgress::Suspend();
}

void CProgressLock::Unlock() {
  if (!m_bLocked) return;
  m_bLocked = false;
  CProgress::Resume();
}

CProgressLockRelease::CProgressLockRelease() {
  CThreadProgressMap& map = GetProgressMap();
  m_nSavedCount = InterlockedExchange(&map.m_nSuspend, 0);
  m_bSavedShield = map.m_bShield;
}

CProgressLockRelease::~CProgressLockRelease() {
  CThreadProgressMap& map = GetProgressMap();
  InterlockedExchange(&map.m_nSuspend, m_nSavedCount);
  map.SetShield(m_bSavedShield);
}
