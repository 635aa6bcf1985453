// The framework's synchronisation objects and locks, its thread object and the application
// object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/afx_exception.h"
#include "platform/afx_object.h"
#include "platform/kernel_threads.h"
#include "platform/ui_message.h"

class CWnd;

// Base of the framework's synchronisation objects; m_hObject is the kernel object's handle
// (null for a critical section) and is closed with the object.
class CSyncObject : public CObject {
  DECLARE_DYNAMIC(CSyncObject)
 public:
  explicit CSyncObject(LPCTSTR pstrName);
  ~CSyncObject() override;

  operator HANDLE() const { return m_hObject; }

  // Waits for the object; TRUE when it was acquired (also when a mutex was abandoned).
  virtual BOOL Lock(DWORD dwTimeout = INFINITE);
  virtual BOOL Unlock() = 0;
  virtual BOOL Unlock(LONG lCount, LPLONG lpPrevCount = nullptr);

  HANDLE m_hObject = nullptr;
};

class CCriticalSection : public CSyncObject {
  DECLARE_DYNAMIC(CCriticalSection)
 public:
  CCriticalSection();
  ~CCriticalSection() override;

  operator CRITICAL_SECTION*() { return &m_sect; }
  BOOL Lock();
  BOOL Lock(DWORD dwTimeout) override;
  BOOL Unlock() override;
  using CSyncObject::Unlock;

  CRITICAL_SECTION m_sect;
};

class CEvent : public CSyncObject {
  DECLARE_DYNAMIC(CEvent)
 public:
  explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE, LPCTSTR lpszName = nullptr,
                  LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);

  BOOL SetEvent();
  BOOL PulseEvent();
  BOOL ResetEvent();
  BOOL Unlock() override;  // nothing to give back: TRUE
  using CSyncObject::Unlock;
};

class CMutex : public CSyncObject {
  DECLARE_DYNAMIC(CMutex)
 public:
  explicit CMutex(BOOL bInitiallyOwn = FALSE, LPCTSTR lpszName = nullptr, LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);
  BOOL Unlock() override;
  using CSyncObject::Unlock;
};

class CSemaphore : public CSyncObject {
  DECLARE_DYNAMIC(CSemaphore)
 public:
  explicit CSemaphore(LONG lInitialCount = 1, LONG lMaxCount = 1, LPCTSTR pstrName = nullptr,
                      LPSECURITY_ATTRIBUTES lpsaAttributes = nullptr);
  BOOL Unlock() override;  // gives back one count
  BOOL Unlock(LONG lCount, LPLONG lprevCount = nullptr) override;
};

// Holds one synchronisation object for a scope; the destructor gives it back.
class CSingleLock {
 public:
  explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE);
  ~CSingleLock();
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;

  BOOL Lock(DWORD dwTimeOut = INFINITE);
  BOOL Unlock();
  BOOL Unlock(LONG lCount, LPLONG lPrevCount = nullptr);
  BOOL IsLocked() const { return m_bAcquired; }

 protected:
  CSyncObject* m_pObject;
  HANDLE m_hObject;
  BOOL m_bAcquired = FALSE;
};

// Waits on several synchronisation objects for a scope (for one of them or for all), and
// gives back what it holds in the destructor. Critical sections have no handle and cannot
// take part: a wait that includes one fails.
class CMultiLock {
 public:
  CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock = FALSE);
  ~CMultiLock();
  CMultiLock(const CMultiLock&) = delete;
  CMultiLock& operator=(const CMultiLock&) = delete;

  // The wait's result (WAIT_OBJECT_0 + i, WAIT_ABANDONED_0 + i, WAIT_TIMEOUT, WAIT_FAILED).
  // Waking on window messages (a wake mask) needs the message queues, which this layer does
  // not have yet: a non-zero mask fails with ERROR_NOT_SUPPORTED.
  DWORD Lock(DWORD dwTimeOut = INFINITE, BOOL bWaitForAll = TRUE, DWORD dwWakeMask = 0);
  BOOL Unlock();
  // Gives back counts of the semaphores held; FALSE when none is held.
  BOOL Unlock(LONG lCount, LPLONG lPrevCount = nullptr);
  BOOL IsLocked(DWORD dwItem) const { return m_bLockedArray[dwItem]; }

 protected:
  CSyncObject* const* m_ppObjectArray;
  std::vector<HANDLE> m_pHandleArray;
  std::vector<BOOL> m_bLockedArray;
  DWORD m_dwCount;
};

typedef UINT (*AFX_THREADPROC)(LPVOID);

// A thread of the framework. The worker form runs a thread function; the other form (a class
// derived from CWinThread, started by its class record) runs InitInstance, then Run, or
// ExitInstance when InitInstance fails. With m_bAutoDelete the object deletes itself, and
// closes its handle, when the thread ends.
class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
 public:
  CWinThread();
  CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
  ~CWinThread() override;

  // Starts the thread (suspended with CREATE_SUSPENDED); m_hThread and m_nThreadID are set
  // before it runs.
  BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
  operator HANDLE() const { return m_hThread; }

  int GetThreadPriority();
  BOOL SetThreadPriority(int nPriority);
  DWORD SuspendThread();
  DWORD ResumeThread();

  virtual BOOL InitInstance();
  // The message loop of a user-interface thread: pumps messages, calling OnIdle while the
  // queue is empty, until WM_QUIT; then ExitInstance, whose result it returns.
  virtual int Run();
  // Retrieves and dispatches one message (after PreTranslateMessage); FALSE on WM_QUIT.
  virtual BOOL PumpMessage();
  // Idle work while the queue is empty; TRUE asks for another call before the next wait.
  virtual BOOL OnIdle(LONG lCount);
  // Gives the windows from the message's window up to the main window, then the main window,
  // a look at the message before it is dispatched; TRUE when one of them took it.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // The exit code of the loop: the WM_QUIT code.
  virtual int ExitInstance();
  // A framework exception that a window procedure of the thread let out: the answer to the
  // message. The default tells the operator the exception's message, fails a WM_CREATE (-1)
  // and answers 0 otherwise. The caller deletes the exception.
  virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
  BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Deletes the object when m_bAutoDelete is set.
  virtual void Delete();

  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  BOOL m_bAutoDelete = TRUE;
  AFX_THREADPROC m_pfnThreadProc = nullptr;
  LPVOID m_pThreadParams = nullptr;
  // The thread's main window; closing it ends the loop. The thread sets and clears it; other
  // threads read it through AfxGetMainWnd, which reads it as one value.
  CWnd* m_pMainWnd = nullptr;
  MSG m_msgCur{};              // the message being handled

 private:
  static DWORD ThreadEntry(LPVOID pThread);
};

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// pThreadClass must derive from CWinThread and have a creation function.
CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                           DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// Ends the calling framework thread; with bDelete its object goes as m_bAutoDelete says.
[[noreturn]] void AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);
// The calling thread's framework thread: its CWinThread, the application object on the thread
// that made it, null elsewhere.
CWinThread* AfxGetThread();
// The main window of the calling framework thread, else the application's; null when none.
CWnd* AfxGetMainWnd();

// The application object: one per program, registered while it exists; it stands for the
// thread that constructs it.
class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
 public:
  // The name defaults to the program's file name without its extension.
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  BOOL InitInstance() override;  // TRUE
  int ExitInstance() override;   // 0

  // Icons and cursors from the resource chain; the standard ones (IDI_*, IDC_*).
  HICON LoadIcon(LPCTSTR lpszResourceName) const;
  HICON LoadIcon(UINT nIDResource) const;
  HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
  HCURSOR LoadCursor(UINT nIDResource) const;
  HICON LoadStandardIcon(LPCTSTR lpszIconName) const;
  HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;

  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszExeName = nullptr;  // the program's (a library's) file name without folder and extension
  HINSTANCE m_hInstance = nullptr;  // the program's module (a library's own)

 protected:
  // The application object of a library, as a driver plug-in has one: a static object of the
  // library that is not the program's AfxGetApp. Once LoadLibrary has loaded the library,
  // m_hInstance becomes the library's module, the file name (and, without a name given, the
  // name) the library's file name without its extension, and InitInstance runs; ExitInstance
  // runs before FreeLibrary unloads it.
  struct LibraryApp {};
  explicit CWinApp(LibraryApp, LPCTSTR lpszAppName = nullptr);

 private:
  class LibraryLink;
  void AttachLibrary(HMODULE module);

  std::u16string m_appName;
  std::u16string m_exeName;
  bool m_bNamed = false;
  std::unique_ptr<LibraryLink> m_libraryLink;
};

CWinApp* AfxGetApp();
// The program's entry into its application object: InitInstance, then Run, whose result is the
// exit code; when InitInstance refuses, ExitInstance runs and the exit code is its result, or 1
// when that is 0, so that a refused start never reports success.
int AfxWinMain();
// Enters the program's thread into COM; TRUE on success.
BOOL AfxOleInit();
HINSTANCE AfxGetInstanceHandle();
LPCTSTR AfxGetAppName();
