/*
 * Checks how framework threads start, run and end, both from a plain function and from a class
 * record, and how the application object registers itself. A thread object normally deletes itself
 * when its thread ends. Tests that need the exit code therefore start it suspended, turn
 * m_bAutoDelete off, resume it and leave waiting and deletion to Finish. What a thread did is
 * passed back through atomics that the test thread reads.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "kthreads_helpers.h"
#include "platform/framework_threads.h"
#include "platform/kernel_module.h"

using kthreads_test::Eventually;
using kthreads_test::Join;
using kthreads_test::StartThread;

// A thread class started through its class record; records what ran.
class CRecordingThread : public CWinThread {
  // Lets AfxBeginThread create the object from the class record alone, which needs a constructor
  // without arguments.
  DECLARE_DYNCREATE(CRecordingThread)
 public:
  CRecordingThread() { ++s_alive; }
  ~CRecordingThread() override { --s_alive; }
  BOOL InitInstance() override { return s_initSucceeds; }
  int ExitInstance() override {
    ++s_exits;
    // Becomes the thread's exit code, after a failed InitInstance as well as after the message
    // loop.
    return 4;
  }

  // Counts the living objects, so a return to 0 shows that a thread object deleted itself.
  static std::atomic<int> s_alive;
  static std::atomic<int> s_exits;
  static std::atomic<bool> s_initSucceeds;
};
IMPLEMENT_DYNCREATE(CRecordingThread, CWinThread)
std::atomic<int> CRecordingThread::s_alive{0};
std::atomic<int> CRecordingThread::s_exits{0};
std::atomic<bool> CRecordingThread::s_initSucceeds{false};

// Replaces Run, so no messages are pumped and its return value, 5, is the exit code.
class CRunningThread : public CWinThread {
  DECLARE_DYNCREATE(CRunningThread)
 public:
  BOOL InitInstance() override { return TRUE; }
  int Run() override { return 5; }
};
IMPLEMENT_DYNCREATE(CRunningThread, CWinThread)

namespace {

struct WorkerRecord {
  std::atomic<CWinThread*> seen{nullptr};
  std::atomic<DWORD> id{0};
};

UINT RecordingWorker(LPVOID param) {
  auto* record = static_cast<WorkerRecord*>(param);
  record->seen = AfxGetThread();
  // Stored last, so a test that sees a nonzero id knows that the worker no longer needs the
  // record, which lives on the test's stack.
  record->id = GetCurrentThreadId();
  return 17;
}

UINT EndingWorker(LPVOID) {
  // Ends the thread without returning, so the function needs no return statement; 23 becomes the
  // exit code.
  AfxEndThread(23);
}

// Waits for a framework thread kept by the caller (m_bAutoDelete off) and returns its code.
DWORD Finish(CWinThread* thread) {
  // Preset to a value that no thread here returns, so a failed query cannot pass for an exit code.
  DWORD code = 0xDEAD;
  EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
  GetExitCodeThread(thread->m_hThread, &code);
  // Only after the wait and the query, since both use the handle held by the object.
  delete thread;
  return code;
}

TEST(FwThreadsWinThread, WorkerFunctionRunsWithItsThreadObject) {
  WorkerRecord record;
  CWinThread* thread = AfxBeginThread(RecordingWorker, &record, THREAD_PRIORITY_LOWEST, 0, CREATE_SUSPENDED);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(thread->m_hThread, nullptr);
  EXPECT_NE(thread->m_nThreadID, 0u);
  EXPECT_EQ(thread->GetThreadPriority(), THREAD_PRIORITY_LOWEST);
  EXPECT_EQ(record.seen, nullptr);  // still suspended
  thread->m_bAutoDelete = FALSE;
  // Copied now because Finish deletes the object before the id is compared.
  const DWORD id = thread->m_nThreadID;
  // Returns the suspend count before the call: 1 means that the thread starts running now.
  EXPECT_EQ(thread->ResumeThread(), 1u);
  EXPECT_EQ(Finish(thread), 17u);
  EXPECT_EQ(record.seen, thread);
  EXPECT_EQ(record.id, id);
  EXPECT_EQ(AfxGetThread(), nullptr);  // no framework thread here
}

TEST(FwThreadsWinThread, AutoDeleteAndAfxEndThread) {
  WorkerRecord record;
  ASSERT_NE(AfxBeginThread(RecordingWorker, &record), nullptr);  // deletes itself (the leak check sees it)
  EXPECT_TRUE(Eventually([&] { return record.id != 0; }));

  // Created suspended so that m_bAutoDelete is off before the thread can end and delete its own
  // object.
  CWinThread* ending = AfxBeginThread(EndingWorker, nullptr, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(ending, nullptr);
  ending->m_bAutoDelete = FALSE;
  ending->ResumeThread();
  EXPECT_EQ(Finish(ending), 23u);
}

TEST(FwThreadsWinThread, StartedByClassRecord) {
  CRecordingThread::s_initSucceeds = false;
  // The counters are static and outlast a test, so they are reset before the exits are counted.
  CRecordingThread::s_exits = 0;
  CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CRecordingThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(thread->IsKindOf(RUNTIME_CLASS(CRecordingThread)));
  thread->m_bAutoDelete = FALSE;
  thread->ResumeThread();
  EXPECT_EQ(Finish(thread), 4u);  // InitInstance failed: ExitInstance's code
  EXPECT_EQ(CRecordingThread::s_exits, 1);

  // With InitInstance succeeding the base Run pumps messages until WM_QUIT; the thread takes
  // posted messages once its loop has made its queue.
  CRecordingThread::s_initSucceeds = true;
  CWinThread* looping = AfxBeginThread(RUNTIME_CLASS(CRecordingThread));
  ASSERT_NE(looping, nullptr);
  // Reading the object is possible although it deletes itself, because its loop runs until the
  // WM_QUIT posted below.
  const DWORD loopingId = looping->m_nThreadID;
  // Posting fails as long as the thread has no message queue, so it is repeated until it succeeds.
  EXPECT_TRUE(Eventually([&] { return ::PostThreadMessage(loopingId, WM_QUIT, 0, 0) != FALSE; }));
  EXPECT_TRUE(Eventually([] { return CRecordingThread::s_alive == 0; }));  // deleted itself
  EXPECT_EQ(CRecordingThread::s_exits, 2);

  CWinThread* running = AfxBeginThread(RUNTIME_CLASS(CRunningThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(running, nullptr);
  running->m_bAutoDelete = FALSE;
  running->ResumeThread();
  EXPECT_EQ(Finish(running), 5u);

  EXPECT_EQ(AfxBeginThread(RUNTIME_CLASS(CEvent)), nullptr);  // not a thread class
}

TEST(FwThreadsWinThread, ThreadMembersOnTheObject) {
  CWinThread thread(RecordingWorker, nullptr);
  EXPECT_EQ(static_cast<HANDLE>(thread), nullptr);
  WorkerRecord record;
  thread.m_pThreadParams = &record;
  // The object lives on the stack and must not delete itself when the thread ends.
  thread.m_bAutoDelete = FALSE;
  ASSERT_TRUE(thread.CreateThread(CREATE_SUSPENDED));
  EXPECT_EQ(static_cast<HANDLE>(thread), thread.m_hThread);
  EXPECT_TRUE(thread.SetThreadPriority(THREAD_PRIORITY_HIGHEST));
  EXPECT_EQ(thread.GetThreadPriority(), THREAD_PRIORITY_HIGHEST);
  // Both calls return the count before the change: suspending goes from 1 to 2, the two resumes
  // from 2 to 1 and from 1 to 0, and only then does the worker run.
  EXPECT_EQ(thread.SuspendThread(), 1u);
  EXPECT_EQ(thread.ResumeThread(), 2u);
  EXPECT_EQ(thread.ResumeThread(), 1u);
  // The wait also keeps the thread object and the record alive until the worker is done with them.
  EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(record.seen, &thread);
}

class CTestApp : public CWinApp {
 public:
  explicit CTestApp(LPCTSTR name) : CWinApp(name) {}
};

TEST(FwThreadsWinApp, TheApplicationObjectIsRegistered) {
  EXPECT_EQ(AfxGetApp(), nullptr);
  {
    // Without a name the application takes that of the executable, so both names are the same.
    CTestApp app(nullptr);
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(std::u16string(app.m_pszExeName), u"platform_test");
    EXPECT_EQ(std::u16string(AfxGetAppName()), u"platform_test");
    EXPECT_NE(AfxGetInstanceHandle(), nullptr);
    EXPECT_EQ(AfxGetInstanceHandle(), GetModuleHandle(nullptr));
    EXPECT_EQ(AfxGetThread(), &app);
    EXPECT_EQ(app.m_nThreadID, GetCurrentThreadId());
    EXPECT_TRUE(app.InitInstance());
    EXPECT_EQ(app.ExitInstance(), 0);
    // The application object is visible to the whole process, but it is the current framework
    // thread only where it was constructed.
    HANDLE t = StartThread([] { return AfxGetThread() == nullptr && AfxGetApp() != nullptr ? 0u : 1u; });
    EXPECT_EQ(Join(t), 0u);
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
  EXPECT_EQ(AfxGetThread(), nullptr);
  // A name given here changes what AfxGetAppName returns, while m_pszExeName keeps the
  // executable's name.
  CTestApp named(u"Named");
  EXPECT_EQ(std::u16string(AfxGetAppName()), u"Named");
  EXPECT_EQ(std::u16string(named.m_pszExeName), u"platform_test");
}

}  // namespace
