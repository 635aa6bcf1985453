// Calls through IDispatch from other threads while the application's thread switch exists:
// they run on the main thread while the caller waits, and one that cannot be handed over runs
// nothing and fails.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "../../../qvtools/tests/QvUiTesting.h"
#include "diagclient/LogTransfer.h"
#include "qvtools/QV_Thread.h"
#include "vynor/App/VynorApp.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/RiDira32/VBProject.h"

namespace {

// While it lives, log sinks have no transport: they neither wait for a log server nor start one.
class NoLogServer {
 public:
  NoLogServer() : m_previous(CLogTransfer::SetTransportFactory({})) {}
  ~NoLogServer() { CLogTransfer::SetTransportFactory(m_previous); }
  NoLogServer(const NoLogServer&) = delete;
  NoLogServer& operator=(const NoLogServer&) = delete;

 private:
  LogTransportFactory m_previous;
};

// An application whose start-up made its thread switch on this thread, the main thread.
class AppWithThreadSwitch : public CVynorApp {
 public:
  AppWithThreadSwitch() { StartupRoutine(); }
  ~AppWithThreadSwitch() override { ReleaseStartupObjects(); }
};

// An object whose member tells on which thread it ran.
class CWhereObject : public QV_VBABaseCmdTarget {
 public:
  CWhereObject() { InitAutomation(0, nullptr); }
  std::atomic<int> m_nCalls{0};

 protected:
  BOOL OnMainThread() {
    ++m_nCalls;
    return IsMainThread(nullptr);
  }
  DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(CWhereObject, QV_VBABaseCmdTarget)
DISP_FUNCTION_ID(CWhereObject, "OnMainThread", 1, OnMainThread, VT_BOOL, VTS_NONE)
END_DISPATCH_MAP()

HRESULT CallOnMainThread(CWhereObject& object, VARIANT* pResult) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VariantInit(pResult);
  return object.GetIDispatch(FALSE)->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &none, pResult, nullptr, nullptr);
}

class VBABaseThreads : public ::testing::Test {
 protected:
  NoLogServer m_noLogServer;
  AppWithThreadSwitch m_app;
  CWhereObject m_object;
};

struct WorkerCall {
  CWhereObject* pObject;
  std::atomic<bool> bCalling{false};
  HRESULT hr = S_OK;
};

UINT WorkerCallsTheObject(LPVOID pThread) {
  auto* pCall = static_cast<WorkerCall*>(static_cast<QV_CThread*>(pThread)->m_pUserParam);
  pCall->bCalling = true;
  VARIANT result;
  pCall->hr = CallOnMainThread(*pCall->pObject, &result);
  return 0;
}

}  // namespace

TEST_F(VBABaseThreads, ACallFromAnotherThreadRunsOnTheMainThread) {
  ASSERT_NE(m_app.GetThreadSwitch(), nullptr);
  VARIANT result;
  ASSERT_EQ(CallOnMainThread(m_object, &result), S_OK);  // the main thread calls directly
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);

  std::atomic<bool> bDone{false};
  HRESULT hr = E_FAIL;
  VARIANT fromThread;
  VariantInit(&fromThread);
  std::thread caller([&] {
    hr = CallOnMainThread(m_object, &fromThread);
    bDone = true;
  });
  EXPECT_TRUE(qvui_test::PumpUntil([&] { return bDone.load(); }));
  caller.join();
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(fromThread.vt, VT_BOOL);
  EXPECT_EQ(fromThread.boolVal, VARIANT_TRUE);
  EXPECT_EQ(m_object.m_nCalls.load(), 2);
}

// The main thread does not serve the switch and ends the worker: the worker's call is not
// handed over, fails, and never runs, not even when the main thread pumps again.
TEST_F(VBABaseThreads, ACallThatCannotBeHandedOverRunsNothingAndFails) {
  WorkerCall call{&m_object};
  QV_CThread worker;
  ASSERT_TRUE(worker.BeginThread(&WorkerCallsTheObject, FALSE, &call));
  while (!call.bCalling) std::this_thread::yield();
  worker.EndThread(INFINITE);
  EXPECT_EQ(call.hr, RPC_E_CALL_REJECTED);
  qvui_test::Drain();
  EXPECT_EQ(m_object.m_nCalls.load(), 0);
}

TEST_F(VBABaseThreads, AProjectObjectFiresItsEventsThroughTheApplicationsThreadSwitch) {
  auto* pObject = new CVB_CProject(nullptr, nullptr);
  EXPECT_NE(m_app.GetThreadSwitch(), nullptr);
  EXPECT_EQ(pObject->GetThreadSwitch(), m_app.GetThreadSwitch());
  pObject->ExternalRelease();
}
