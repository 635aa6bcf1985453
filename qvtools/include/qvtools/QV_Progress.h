// Progress objects: a long operation declares its progress with a CProgress on its own thread;
// each thread's progress engine shows the wait dialog on a user-interface thread of its own,
// one second after the operation started, and updates it every 100 ms.
#pragma once

#include "platform/afx_list.h"
#include "platform/afx_map.h"
#include "platform/afx_string.h"
#include "platform/framework_threads.h"
#include "platform/types.h"
#include "platform/afx_gdi.h"

class CProgressEngine;
class CProgressThread;
class CWaitDlg;

// Style bits: the dialog offers a cancel button; bit 1 also clears the engine's cancel flag
// when a progress nested in this one ends.
#define QV_PROGRESS_CANCEL 0x0001
#define QV_PROGRESS_CANCEL_NESTED 0x0002

class CProgress {
 public:
  explicit CProgress(bool bStart);
  CProgress(bool bStart, LPCTSTR lpszWndTitle, LPCTSTR lpszTitle, int nLower, int nUpper,
            LPCTSTR lpszSubTitle = nullptr, int nSubLower = 0, int nSubUpper = 0);
  CProgress(bool bStart, UINT nWndTitleID, UINT nTitleID, int nLower, int nUpper, UINT nSubTitleID = 0,
            int nSubLower = 0, int nSubUpper = 0);
  CProgress(const CProgress& other);
  CProgress& operator=(const CProgress& other);
  virtual ~CProgress();

  void Start();
  void Stop();
  void Restore() {}

  void SetWndTitel(LPCTSTR lpszText);
  void SetWndTitel(UINT nID);
  void SetTitel(LPCTSTR lpszText);
  void SetTitel(UINT nID);
  void SetSubTitel(LPCTSTR lpszText);
  void SetSubTitel(UINT nID);
  void SetRange(int nLower, int nUpper);
  void SetSubRange(int nLower, int nUpper);
  int SetPos(int nPos);
  int SetSubPos(int nPos);
  int SetStep(int nStep);
  int SetSubStep(int nStep);
  int Step();
  int SubStep();

  void GetRange(int& nLower, int& nUpper) const { nLower = m_nLower, nUpper = m_nUpper; }
  void GetSubRange(int& nLower, int& nUpper) const { nLower = m_nSubLower, nUpper = m_nSubUpper; }
  int GetPos() const { return m_nPos; }
  int GetSubPos() const { return m_nSubPos; }
  int GetStep() const { return m_nStep; }
  int GetSubStep() const { return m_nSubStep; }
  BYTE GetPriority() const { return m_nPriority; }
  UINT GetStyle() const { return m_nStyle; }
  UINT ModifyStyle(UINT nBits, bool bSet);
  DWORD GetProgressID() const { return m_nProgressID; }
  void SetProgressID(DWORD nID) { m_nProgressID = nID; }
  DWORD GetInitTime() const { return m_nInitTime; }
  void SetInitTime(DWORD nTime) { m_nInitTime = nTime; }
  bool IsEndless() const;
  bool IsStarted() const { return m_bStarted; }

  // The cancel flag of the calling thread's engine (made if the thread has none).
  static bool IsCancelled();
  // The application's wait cursor is on because of progress.
  static bool IsShielded();
  // Hides every progress window of every thread until as many Resume calls followed. The wait
  // for the windows to hide is bounded: a progress thread that does not answer cannot hold up
  // the caller (a message box, the crash report) for longer than QV_PROGRESS_SUSPEND_WAIT ms.
  static void Suspend();
  static void Resume();
  // Raises every visible progress window; 1 when every raise succeeded.
  static int BringOnTop();
  // Ends every engine and forgets every window.
  static void CleanupAll();

 protected:
  void GeneralInit(bool bStart, const CString& wndTitle, const CString& title, int nLower, int nUpper,
                   const CString& subTitle, int nSubLower, int nSubUpper);
  bool Push();
  void Pool();

 private:
  friend class CWaitDlg;
  void SetText(CString& text, bool& bChanged, const CString& value);

  CProgressEngine* m_pEngine = nullptr;
  CString m_strWndTitle;
  CString m_strTitle;
  CString m_strSubTitle;
  CString m_strCancel;
  int m_nLower = 0, m_nUpper = 0;
  int m_nSubLower = 0, m_nSubUpper = 0;
  int m_nPos = 0;
  int m_nSubPos = 0;
  int m_nStep = 10;
  int m_nSubStep = 10;
  BYTE m_nPriority = 3;
  bool m_bWndTitleChanged = false, m_bTitleChanged = false, m_bSubTitleChanged = false;
  bool m_bRangeChanged = false, m_bSubRangeChanged = false;
  bool m_bPosChanged = false, m_bSubPosChanged = false;
  bool m_bStepChanged = false, m_bSubStepChanged = false;
  DWORD m_nProgressID = 0;
  DWORD m_nInitTime = 0;
  UINT m_nStyle = 0;
  bool m_bStarted = false;
};

// The longest time Suspend waits for the progress windows to hide, in milliseconds.
#define QV_PROGRESS_SUSPEND_WAIT 2000

// The progress state of one thread: its stack of started progress objects (newest at the head)
// and the user-interface thread that shows them.
class CProgressEngine {
 public:
  CProgressEngine();
  virtual ~CProgressEngine();
  CProgressEngine(const CProgressEngine&) = delete;
  CProgressEngine& operator=(const CProgressEngine&) = delete;

  // The first progress from the head whose start time has come; null when none. Under m_cs.
  CProgress* DueProgress() const;
  // The progress on the stack with the id; null when none. Under m_cs.
  CProgress* FindProgress(DWORD nID) const;

  CCriticalSection m_cs;
  CPtrList m_stack{10};
  DWORD m_nNextID = 0;
  CProgressThread* m_pThread = nullptr;
  bool m_bCancel = false;
};

// The process-wide registry of engines (thread id to engine) and of wait dialogs.
class CThreadProgressMap : public CMapPtrToPtr {
 public:
  CThreadProgressMap();
  ~CThreadProgressMap() override;

  // The calling thread's engine, made when absent.
  CProgressEngine* CurrentEngine();
  // Deletes or keeps the idle engine of the calling thread (see Pool).
  void EngineIdle(CProgressEngine* pEngine);

  void AddWindow(CWaitDlg* pDlg);
  void RemoveWindow(CWaitDlg* pDlg);
  // Places a dialog that initialises: the first keeps its position, later ones cascade.
  void PlaceWindow(CWaitDlg* pDlg);
  bool AnyWindowVisible();
  int BringOnTop();

  void SetShield(bool bOn);
  void CleanupAll();

  CCriticalSection m_csMap;
  CCriticalSection m_csWindows;
  CPtrList m_windows{10};
  // The wait cursor of the main thread's progresses. Owner: the main thread; the engines of
  // other threads leave it alone.
  bool m_bShield = false;
  // Changed by the Interlocked functions from any thread; read through IsSuspended.
  LONG m_nSuspend = 0;
  bool IsSuspended() { return InterlockedCompareExchange(&m_nSuspend, 0, 0) > 0; }
};

// The process-wide registry, made on first use.
CThreadProgressMap& GetProgressMap();

// Suspends the progress windows while it is locked.
class CProgressLock {
 public:
  explicit CProgressLock(bool bLock = true);
  ~CProgressLock();
  CProgressLock(const CProgressLock& other) : m_bLocked(other.m_bLocked) {}
  CProgressLock& operator=(const CProgressLock& other);
  void Lock();
  void Unlock();

 private:
  bool m_bLocked = false;
};

// Lets the progress windows show while it lives, whatever suspensions are in force; gives back
// the suspension count and the shield state afterwards.
class CProgressLockRelease {
 public:
  CProgressLockRelease();
  ~CProgressLockRelease();
  CProgressLockRelease(const CProgressLockRelease& other) = default;
  CProgressLockRelease& operator=(const CProgressLockRelease& other) = default;

 private:
  LONG m_nSavedCount = 0;
  bool m_bSavedShield = false;
};
