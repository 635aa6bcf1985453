// The functions a screen runs when it opens in its frame and when it closes: queued with the
// screen window and its monitor when they run here, handed on otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "BildTesting.h"
#include "FrameTesting.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktQueue.h"
#include "vynor/vynFunctions/QV_Bildumschaltung.h"

// Named, so that the serial classes' generated functions need not be used.
namespace screenfunctions_test {

using namespace frame_test;
using screens_test::KindScope;

// One queued run of a test function.
struct QueuedRun {
  std::string name;
  HWND hWnd;
  SHORT nMonitor;
};
std::vector<QueuedRun> g_runs;

// A function whose priority is its reserve word; its runs are recorded with their entry.
class CRecordingFkt : public CFktBase {
  DECLARE_SERIAL(CRecordingFkt)

 public:
  CRecordingFkt() = default;
  CRecordingFkt(CProjekt* pProjekt, LPCWSTR pszName, DWORD dwPriority) : CFktBase(pProjekt) {
    SetName(pszName);
    SetReserve(dwPriority);
  }
  int GetPriority() const override { return static_cast<int>(GetReserve()); }
  BOOL Execute(HWND, FKT_QUEUE_ENTRY* pEntry) override {
    g_runs.push_back({Utf8(GetName()), pEntry ? pEntry->Window : nullptr, pEntry ? pEntry->Monitor : SHORT(-1)});
    return TRUE;
  }
};

IMPLEMENT_SERIAL(CRecordingFkt, CFktBase, 0)

// The open and close function numbers the next screen window's document gets.
DWORD g_dwOpen = 0;
DWORD g_dwClose = 0;

// A test screen window whose document is the screen's own, with the two functions linked.
class FunctionView : public TestView {
 public:
  FunctionView(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt) : TestView(pFrame, header) {
    delete m_pDoc;
    m_pDoc = new CBildDoc(pProjekt, this, nullptr);
    m_pDoc->m_ScreenRecord = header;
    m_pDoc->m_FktOpen.SetFktNr(g_dwOpen);
    m_pDoc->m_FktClose.SetFktNr(g_dwClose);
    m_nMonitor = static_cast<CSchablonenWnd*>(pFrame)->GetMonitorId();
  }
};

CBildView* CreateFunctionView(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase*) {
  return new FunctionView(pFrame, header, pProjekt);
}

class ScreenFunctions : public FrameWindows {
 protected:
  ScreenFunctions() : m_fktList(m_projekt.get()), m_queue(m_projekt.get()) {
    m_types.Lookup(0)->m_pfnCreate = &CreateFunctionView;
    m_projekt->SetFktListe(&m_fktList);
    m_projekt->SetFktQueue(&m_queue);
    AddFrame(u"_Main", CRect(0, 0, 400, 300));
    g_runs.clear();
    g_dwOpen = g_dwClose = 0;
  }
  ~ScreenFunctions() override {
    m_map.CloseAllFrames();
    m_projekt->SetFktQueue(nullptr);
    m_projekt->SetFktListe(nullptr);
  }

  CRecordingFkt* Add(DWORD dwFktNr, LPCWSTR pszName, DWORD dwPriority, BYTE byExecFlags = 0) {
    auto* pFunction = new CRecordingFkt(m_projekt.get(), pszName, dwPriority);
    pFunction->SetFktNr(dwFktNr);
    pFunction->SetExecFlags(byExecFlags);
    m_fktList.AddFkt(dwFktNr, pFunction);
    return pFunction;
  }
  std::vector<QueuedRun> RunQueue() {
    g_runs.clear();
    for (int i = 0; i < 4; ++i) m_queue.RunQueue();
    return g_runs;
  }
  INT_PTR Waiting() const {
    return m_queue.GetWaiting(FKT_LIST_IMMEDIATE) + m_queue.GetWaiting(FKT_LIST_HIGH) +
           m_queue.GetWaiting(FKT_LIST_LOW);
  }

  KindScope m_kind{APPLICATION_KIND_RUNTIME};
  CFktListe m_fktList;
  CFktQueue m_queue;
};

}  // namespace screenfunctions_test
using namespace screenfunctions_test;

TEST_F(ScreenFunctions, OpeningQueuesTheOpenFunctionAndClosingTheCloseFunctionWithTheScreenWindow) {
  Add(1, u"Open", 2);
  Add(2, u"Close", 3);
  g_dwOpen = 1;
  g_dwClose = 2;
  CSchablonenWnd* pFrame = Open(u"A", u"_Main", 257);
  ASSERT_NE(pFrame, nullptr);
  const HWND hView = pFrame->GetView()->GetSafeHwnd();
  EXPECT_EQ(m_queue.GetWaiting(FKT_LIST_HIGH), 1);
  EXPECT_EQ(Waiting(), 1);
  std::vector<QueuedRun> runs = RunQueue();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].name, "Open");
  EXPECT_EQ(runs[0].hWnd, hView);
  EXPECT_EQ(runs[0].nMonitor, 257);

  pFrame->DestroyWindow();
  EXPECT_EQ(m_queue.GetWaiting(FKT_LIST_LOW), 1);
  EXPECT_EQ(Waiting(), 1);
  runs = RunQueue();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].name, "Close");
  // The screen window is gone when its close function runs: it runs for the main window.
  EXPECT_FALSE(::IsWindow(hView));
  EXPECT_NE(runs[0].hWnd, hView);
  EXPECT_EQ(runs[0].nMonitor, 257);
}

TEST_F(ScreenFunctions, OnlyFunctionsThatRunOnThisComputerAreQueuedWithTheScreenWindow) {
  // The others are triggered by number: without a network they are queued here, windowless.
  struct Case {
    BYTE byExecFlags;
    bool bWithWindow;
  };
  const Case cases[] = {{0, true},
                        {FKT_EXEC_ACTUAL, true},
                        {FKT_EXEC_ACTUAL | FKT_EXEC_SERVER, true},
                        {FKT_EXEC_SERVER, false},
                        {FKT_EXEC_CLIENT | FKT_EXEC_STANDBY, false}};
  DWORD dwFktNr = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byExecFlags));
    Add(++dwFktNr, u"Open", 1, c.byExecFlags);
    g_dwOpen = dwFktNr;
    CSchablonenWnd* pFrame = Open(u"A", u"_Main");
    ASSERT_NE(pFrame, nullptr);
    const HWND hView = pFrame->GetView()->GetSafeHwnd();
    EXPECT_EQ(m_queue.GetWaiting(FKT_LIST_IMMEDIATE), 1);
    const std::vector<QueuedRun> runs = RunQueue();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].hWnd == hView, c.bWithWindow);
    m_map.CloseAllFrames();
  }
}

TEST_F(ScreenFunctions, AScreenWithoutFunctionsOrOutsideTheRuntimeQueuesNothingAndClosesAllTheSame) {
  Add(1, u"Close", 1);
  g_dwOpen = 9;  // names no function
  g_dwClose = 1;
  {
    KindScope configuration(APPLICATION_KIND_CONFIGURATION);
    CSchablonenWnd* pFrame = Open(u"A", u"_Main");
    ASSERT_NE(pFrame, nullptr);
    pFrame->DestroyWindow();
    EXPECT_EQ(Waiting(), 0);
  }
  g_dwClose = 8;  // names no function
  CSchablonenWnd* pFrame = Open(u"B", u"_Main");
  ASSERT_NE(pFrame, nullptr);
  EXPECT_EQ(Waiting(), 0);
  EXPECT_TRUE(pFrame->DestroyWindow());
  EXPECT_EQ(Waiting(), 0);
  EXPECT_EQ(Events(), (std::vector<std::string>{"+A", "-A", "+B", "-B"}));
}

using SwitchParams = dynele_test::LinkTest;

TEST_F(SwitchParams, SubstituteTheScreensOpenAndCloseFunctionsAndItsVariable) {
  CVariableRT& motor = Variable(1, u"Motor1", u"Motor1");
  CVariableRT& second = Variable(2, u"Motor2", u"Motor2");
  QV_CBildumschaltung params(plant.get(), nullptr);
  params.AddSubstiFkt(1, 5);
  params.AddSubstiFkt(0, 7);
  params.AddSubstiVar(1, 2);

  CBildDoc doc(plant.get(), nullptr, nullptr);
  doc.m_FktOpen.SetFktNr(1);
  doc.m_FktClose.SetFktNr(2);  // no rule names it
  ASSERT_TRUE(doc.m_ScreenVar.SetVariable(&motor));
  doc.ApplySwitchParams(nullptr);
  EXPECT_EQ(doc.m_FktOpen.GetFktNr(), 1u);
  EXPECT_EQ(doc.m_ScreenVar.GetVariableRT(), &motor);

  doc.ApplySwitchParams(&params);
  EXPECT_EQ(doc.m_FktOpen.GetFktNr(), 5u);
  EXPECT_EQ(doc.m_FktClose.GetFktNr(), 2u);
  EXPECT_EQ(doc.m_ScreenVar.GetVariableRT(), &second);

  // A screen without functions or variable gets none from a rule for number 0.
  CBildDoc plain(plant.get(), nullptr, nullptr);
  plain.ApplySwitchParams(&params);
  EXPECT_EQ(plain.m_FktOpen.GetFktNr(), 0u);
  EXPECT_EQ(plain.m_FktClose.GetFktNr(), 0u);
  EXPECT_EQ(plain.m_ScreenVar.GetVariableRT(), nullptr);
}
