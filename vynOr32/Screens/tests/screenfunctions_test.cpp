// The functions a screen runs when it opens in its frame and when it closes: queued with the
// screen window and its monitor when they run here, handed on otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "BildTesting.h"
#include "FrameTesting.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/ScreenSubstitution.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktQueue.h"
#include "vynor/vynFunctions/FktVar.h"
#include "vynor/vynFunctions/QV_Bildumschaltung.h"

// Named, so that the serial classes' generated functions need not be used.
namespace screenfunctions_test {

using namespace frame_test;
using screens_test::KindScope;

// One run of a test function: a queued one has its entry's window and monitor, a direct one
// none and -1; and how many screen windows were made until then.
struct QueuedRun {
  std::string name;
  HWND hWnd;
  SHORT nMonitor;
  size_t nScreensMade = 0;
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
  DWORD GetFktType() const override { return m_dwType; }
  BOOL Execute(HWND, FKT_QUEUE_ENTRY* pEntry) override {
    g_runs.push_back({Utf8(GetName()), pEntry ? pEntry->Window : nullptr, pEntry ? pEntry->Monitor : SHORT(-1),
                      Events().size()});
    return TRUE;
  }
  void Assign(const CFktBase* pSource) override {
    CFktBase::Assign(pSource);
    if (const auto* pOther = dynamic_cast<const CRecordingFkt*>(pSource)) m_dwType = pOther->m_dwType;
  }
  using CFktBase::Assign;

  DWORD m_dwType = 0;
};

IMPLEMENT_SERIAL(CRecordingFkt, CFktBase, 0)

// The open and close function numbers and the screen variable the next screen window's
// document gets.
DWORD g_dwOpen = 0;
DWORD g_dwClose = 0;
CVariableRT* g_pScreenVar = nullptr;

// A test screen window whose document is the screen's own, with the two functions linked.
class FunctionView : public TestView {
 public:
  FunctionView(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt) : TestView(pFrame, header) {
    delete m_pDoc;
    m_pDoc = new CBildDoc(pProjekt, this, nullptr);
    m_pDoc->m_ScreenRecord = header;
    m_pDoc->m_FktOpen.SetFktNr(g_dwOpen);
    m_pDoc->m_FktClose.SetFktNr(g_dwClose);
    if (g_pScreenVar != nullptr) m_pDoc->m_ScreenVar.SetVariable(g_pScreenVar);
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

// The set-value events posted through the project's hook, each as "variable|old|new|flags".
std::vector<std::string> g_setValueEvents;

// A screen whose variable "Level" (one decimal) is linked, with the set-value events recorded.
class ScreenVariable : public ScreenFunctions {
 protected:
  ScreenVariable() : m_saved(GetProjektModules().setValues) {
    GetProjektModules().setValues.pfnLogSetValueEvent = [](CVariableRT& variable, const CString& strOld,
                                                           const CString& strNew, int n1, int n2, int n3, int n4) {
      CString event;
      event.Format(u"%s|%s|%s|%d %d %d %d", variable.GetName().GetString(), strOld.GetString(), strNew.GetString(),
                   n1, n2, n3, n4);
      g_setValueEvents.push_back(Utf8(event));
    };
    m_level.SetName(u"Level");
    m_level.SetDigits(1);
    g_pScreenVar = &m_level;
    g_setValueEvents.clear();
  }
  ~ScreenVariable() override {
    m_map.CloseAllFrames();
    g_pScreenVar = nullptr;
    GetProjektModules().setValues = m_saved;
  }

  const CSetValuesEntry m_saved;
  CVariableRT m_level{m_projekt.get(), 7, nullptr, 0, 0};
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

// With SET_VALUE_BEFORE_LOAD 1, an open function that sets a value runs at once before the
// screen window exists (after the switch's substitution), and is queued again once the screen
// shows; other settings and other function types only queue it.
TEST_F(ScreenFunctions, ASetValueOpenFunctionRunsBeforeTheScreenOpensWhenTheSettingAsks) {
  Add(1, u"Plain", 1);
  Add(2, u"SetValue", 1)->m_dwType = FKT_TYPE_SOLLWERT;
  Add(3, u"Other", 1)->m_dwType = FKT_TYPE_SOLLWERT;
  QV_CBildumschaltung params(m_projekt.get(), nullptr);
  params.AddSubstiFkt(2, 3);
  struct Case {
    INT nSetting;
    DWORD dwOpen;
    QV_CBildumschaltung* pParams;
    std::vector<std::string> direct;
  };
  const Case cases[] = {{1, 2, nullptr, {"SetValue"}}, {1, 2, &params, {"Other"}}, {1, 1, nullptr, {}},
                        {0, 2, nullptr, {}}, {2, 2, nullptr, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nSetting << " open " << c.dwOpen);
    CBildDoc screen(m_projekt.get(), nullptr, nullptr);
    screen.SetFileName(u"SV.ZPP");
    MakeHeader(screen, u"SV", u"_Main");
    screen.m_FktOpen.SetFktNr(c.dwOpen);
    ASSERT_TRUE(screen.Compile(TRUE));
    m_map.SetSetValueBeforeLoad(c.nSetting);
    g_dwOpen = c.dwOpen;
    g_runs.clear();
    Events().clear();
    ASSERT_NE(m_map.OpenBildInFrame(256, u"SV", m_projekt.get(), c.pParams, nullptr), nullptr);
    std::vector<std::string> direct;
    for (const QueuedRun& run : g_runs) {
      EXPECT_EQ(run.hWnd, nullptr);
      EXPECT_EQ(run.nScreensMade, 0u);  // before the screen window
      direct.push_back(run.name);
    }
    EXPECT_EQ(direct, c.direct);
    EXPECT_EQ(Waiting(), 1);  // queued once more for the screen shown
    RunQueue();
    m_map.CloseAllFrames();
  }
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

// An element that asks the screen's substitution, while it connects, for a variable, function
// 1 and the line name "Line1".
class AskingElement : public screens_test::TestElement {
 public:
  explicit AskingElement(CVariableRT* pAsked) : TestElement(1), m_pAsked(pAsked) {}
  BOOL ConnectVariables() override {
    CScreenSubstitution* pRules = GetDocument()->GetSubstitution();
    m_bHadRules = pRules != nullptr;
    if (pRules != nullptr) {
      m_pGot = pRules->SubstituteVariable(m_pAsked);
      m_dwFkt = pRules->SubstituteFunction(1, 0);
      m_strLine = pRules->TranslateName(u"Line1");
    }
    return TRUE;
  }
  CVariableRT* m_pAsked;
  CVariableRT* m_pGot = nullptr;
  DWORD m_dwFkt = 0;
  CString m_strLine;
  bool m_bHadRules = false;
};

TEST_F(SwitchParams, TheSwitchsRulesReachTheElementsWhileTheyConnect) {
  CVariableRT& motor = Variable(1, u"Motor1", u"Motor1");
  CVariableRT& second = Variable(2, u"Motor2", u"Motor2");
  QV_CBildumschaltung params(plant.get(), nullptr);
  params.AddSubstiVar(1, 2);
  params.AddSubstiFkt(1, 5);
  params.AddALCSubstitution(u"Line1", u"Line2");
  QV_CBildumschaltung empty(plant.get(), nullptr);
  struct Fall {
    const char* pszCase;
    const QV_CBildumschaltung* pParams;
    bool bRules;
    CVariableRT* pVariable;
    DWORD dwFkt;
    const char16_t* pszLine;
  };
  const Fall faelle[] = {
      {"no switch", nullptr, false, nullptr, 0, u""},
      {"a switch without rules", &empty, false, nullptr, 0, u""},
      {"a switch with rules", &params, true, &second, 5, u"Line2"},
  };
  for (const Fall& fall : faelle) {
    CBildDoc doc(plant.get(), nullptr, nullptr);
    auto* pElement = new AskingElement(&motor);
    pElement->SetDocument(&doc);
    doc.m_EleList.AddTail(pElement);
    doc.ApplySwitchParams(fall.pParams);
    doc.InitAfterCreate();
    EXPECT_EQ(pElement->m_bHadRules, fall.bRules) << fall.pszCase;
    EXPECT_EQ(pElement->m_pGot, fall.pVariable) << fall.pszCase;
    EXPECT_EQ(pElement->m_dwFkt, fall.dwFkt) << fall.pszCase;
    EXPECT_EQ(pElement->m_strLine, CString(fall.pszLine)) << fall.pszCase;
    EXPECT_EQ(doc.GetSubstitution(), nullptr) << fall.pszCase;
  }
}

TEST_F(ScreenVariable, OpeningPostsTheValueOneAndClosingTheValueZeroWithTheOldText) {
  CSchablonenWnd* pFrame = Open(u"A", u"_Main");
  ASSERT_NE(pFrame, nullptr);
  // Without a current value the old text is empty.
  EXPECT_EQ(g_setValueEvents, (std::vector<std::string>{"Level||1.0|1 0 1 0"}));
  EXPECT_TRUE(pFrame->DestroyWindow());
  ASSERT_EQ(g_setValueEvents.size(), 2u);
  EXPECT_EQ(g_setValueEvents[1], "Level||0.0|1 0 1 0");

  W value(QV_TYPE_REAL, 0.5);
  value.SetTimeSek(3);
  m_level.SetValueW(&value);
  CString current;
  m_level.GetValueText(current, 0);
  ASSERT_FALSE(current.IsEmpty());
  g_setValueEvents.clear();
  pFrame = Open(u"B", u"_Main");
  ASSERT_NE(pFrame, nullptr);
  EXPECT_TRUE(pFrame->DestroyWindow());
  const std::string old = Utf8(current);
  EXPECT_EQ(g_setValueEvents,
            (std::vector<std::string>{"Level|" + old + "|1.0|1 0 1 0", "Level|" + old + "|0.0|1 0 1 0"}));
}

TEST_F(ScreenVariable, NothingIsPostedWhenTheCheckRefusesOrNoVariableIsLinked) {
  // Without the interlocking module a variable naming a command group is refused.
  m_level.SetLocking(3);
  CSchablonenWnd* pFrame = Open(u"A", u"_Main");
  ASSERT_NE(pFrame, nullptr);
  EXPECT_TRUE(pFrame->DestroyWindow());
  g_pScreenVar = nullptr;
  pFrame = Open(u"B", u"_Main");
  ASSERT_NE(pFrame, nullptr);
  EXPECT_TRUE(pFrame->DestroyWindow());
  EXPECT_TRUE(g_setValueEvents.empty());
  EXPECT_EQ(Events(), (std::vector<std::string>{"+A", "-A", "+B", "-B"}));
}

TEST_F(ScreenVariable, AScreenClosedWhileTheProjectReloadsPostsNothing) {
  CSchablonenWnd* pFrame = Open(u"A", u"_Main");
  ASSERT_NE(pFrame, nullptr);
  ASSERT_EQ(g_setValueEvents.size(), 1u);
  CProjektListe::Get().SetReloading(TRUE);
  const BOOL bClosed = pFrame->DestroyWindow();
  CProjektListe::Get().SetReloading(FALSE);
  EXPECT_TRUE(bClosed);
  EXPECT_EQ(g_setValueEvents.size(), 1u);
}
