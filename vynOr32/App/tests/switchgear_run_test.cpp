// The demo project's switchgear in the running application: SimBreaker's command group from
// "verriegel.cmp" refuses the start screen's switch while SimBit is 1, and the start screen's
// button "Commands" opens the command-input screen "BreakerCommands" on SimBreaker, which
// reserves the breaker at the simulation driver; with SimBit 0 its double command closes the
// breaker. The line colouring of "alc.cmp" colours the start screen's line "Line1" red while the
// closed breaker connects it to the fed bus, and gives it its own colour back when the breaker
// opens. The demo's time function "FeedCycle" holds SimFeed, which feeds the bus, at 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "demo/SwitchgearDemo.h"
#include "platform/kernel_paths.h"
#include "platform/ui_display.h"
#include "qvtools/QV_Profile.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Dynele32/EleShapes.h"
#include "vynor/Energy/ALCEngine.h"
#include "vynor/Energy/PowerMDI.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Treiber/ValueWrite.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegCheck.h"
#include "vynor/ZeitFkt/ZeitFkt.h"
#include "vynor/vynFunctions/FktQueue.h"

namespace {

using app_test::PumpUntil;
using projekt_test::Display;
using projekt_test::RTRoot;

class SwitchgearRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the start screen's open function no other frame covers the start screen.
    CDemoProject demo = MakeDemoProject(m_folder);
    demo.screens.front().dwOpenFunction = 0;
    ASSERT_TRUE(WriteProjectFolder(demo));
    const std::string ini = vyn::ProgramFolder() + "/VYNOR6.INI";
    ASSERT_TRUE(WriteDemoSettings(ini, m_folder));
    // The ramps are off, so that SimBit keeps what the test writes.
    ASSERT_TRUE(QV_WritePrivateProfileString(u"SIM", u"Rampe", u"0", CString(vyn::Utf8ToUtf16(ini).c_str())));
    ASSERT_TRUE(m_app.InitInstance());
    m_pProjekt = m_app.GetMainMember();
    ASSERT_NE(m_pProjekt, nullptr);
    for (auto [ppVariable, pszName] : {std::pair{&m_pBit, u"SimBit"}, std::pair{&m_pBreaker, u"SimBreaker"},
                                       std::pair{&m_pFeed, u"SimFeed"}}) {
      *ppVariable = app_test::FindVariableRT(*m_pProjekt, pszName);
      ASSERT_NE(*ppVariable, nullptr) << vyn::Utf16ToUtf8(pszName);
      ASSERT_TRUE(app_test::WatchVariable(*m_pProjekt, **ppVariable));
    }
    ASSERT_TRUE(PumpUntil([&] { return (m_pStart = app_test::FindScreenView(u"Start")) != nullptr; }));
    ASSERT_TRUE(PumpUntil([&] { return Read(*m_pBit) && Read(*m_pBreaker) && Read(*m_pFeed); }));
    // The feeder feeds the bus: the demo's "FeedCycle" sets SimFeed within its first 10 s.
    ASSERT_TRUE(PumpUntil([&] { return HasValue(*m_pFeed, 1); })) << "the demo sets SimFeed";
  }
  void TearDown() override {
    app_test::CloseApp(m_app);
  }

  static bool Read(CVariableRT& variable) { return variable.GetWert()->GetTimeSek() != 0; }
  static bool HasValue(CVariableRT& variable, double dValue) { return Read(variable) && app_test::ValueOf(variable) == dValue; }
  bool Write(CVariableRT& variable, const char16_t* pszValue, double dValue) {
    return WriteValueFromText(VALUE_TEXT_SET, pszValue, variable, 0, 0, 0, FALSE, FALSE) &&
           PumpUntil([&] { return HasValue(variable, dValue); });
  }
  // The texts of the events entered for the variable.
  std::vector<std::string> EventsOf(const CVariableRT* pVariable) const {
    std::vector<std::string> texts;
    CEintragListeAllg* pList = m_pProjekt->GetEvents()->GetListe();
    for (POSITION pos = pList != nullptr ? pList->GetHeadPosition() : nullptr; pos != nullptr;) {
      auto* pEvent = dynamic_cast<CCel*>(pList->GetNext(pos));
      if (pEvent != nullptr && pEvent->GetVariable() == pVariable)
        texts.push_back(vyn::Utf16ToUtf8(pEvent->m_strText.GetString()));
    }
    return texts;
  }
  std::vector<std::string> BreakerEvents() const { return EventsOf(m_pBreaker); }
  CEleLinie* Line() const {
    for (POSITION pos = m_pStart->GetDoc()->m_EleList.GetHeadPosition(); pos != nullptr;)
      if (auto* pLine = dynamic_cast<CEleLinie*>(m_pStart->GetDoc()->m_EleList.GetNext(pos));
          pLine != nullptr && pLine->m_strTopologyName == DEMO_LINE_NAME)
        return pLine;
    return nullptr;
  }
  // The line's colour as it draws it.
  COLORREF LineColour() const {
    CEleLinie* pLine = Line();
    if (pLine == nullptr) return CLR_INVALID;
    COLORREF colour = pLine->m_attr.ForeColor();
    pLine->GetVectLineColor(colour, FALSE);
    return colour;
  }
  // The command-input screen, opened by the start screen's button, once it shows its choice.
  CPowerMDI* OpenCommands() {
    app_test::ClickScreenRect(*m_pStart, DEMO_COMMANDS_BUTTON_RECT);
    CPowerMDI* pScreen = nullptr;
    PumpUntil([&] {
      pScreen = dynamic_cast<CPowerMDI*>(app_test::FindScreenView(DEMO_COMMAND_SCREEN));
      return pScreen != nullptr && pScreen->IsScreenMode(POWERMDI_MODE_CHOOSE);
    });
    return pScreen;
  }

  Display m_display;
  RTRoot m_root;
  const CString m_folder = u"\\DEMO\\";
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
  CVynorApp m_app;
  CProjektRT* m_pProjekt = nullptr;
  CBildView* m_pStart = nullptr;
  CVariableRT* m_pBit = nullptr;
  CVariableRT* m_pBreaker = nullptr;
  CVariableRT* m_pFeed = nullptr;
};

TEST_F(SwitchgearRun, WhileSimBitIsOneTheSwitchIsRefusedAndTheButtonOpensTheCommandInputScreenReserved) {
  ASSERT_NE(m_pBreaker->GetInterlock(), nullptr) << "verriegel.cmp gives SimBreaker its command group";
  ASSERT_TRUE(Write(*m_pBit, u"1", 1));
  ASSERT_TRUE(HasValue(*m_pBreaker, 0));
  app_test::ClickScreenRect(*m_pStart, DEMO_BREAKER_SWITCH_RECT);
  app_test::PumpFor(std::chrono::seconds(2));
  EXPECT_TRUE(HasValue(*m_pBreaker, 0)) << "the switch's value is refused and not written";
  // The refusal comes from the condition on SimBit's current value, not from missing values.
  auto* pCheck = new CVerriegCheck(WORD{1}, m_pBreaker, 1.0, nullptr);
  EXPECT_TRUE(pCheck->Check());
  EXPECT_EQ(pCheck->GetState(), 21u);
  ASSERT_NE(pCheck->GetBlockingCondition(), nullptr);
  EXPECT_EQ(vyn::Utf16ToUtf8(pCheck->GetBlockingCondition()->m_strText.GetString()), "SimBit is 1");
  pCheck->Destroy();

  CPowerMDI* pScreen = OpenCommands();
  ASSERT_NE(pScreen, nullptr);
  EXPECT_EQ(pScreen->GetResponseVariable(), m_pBreaker);
  EXPECT_EQ(pScreen->GetCommandGroup(), m_pBreaker->GetInterlock());
  EXPECT_TRUE(pScreen->IsSelected()) << "the driver reserved the breaker for this station";
  CEleObj* pOn = pScreen->GetDoc()->FindElementById(DEMO_BREAKER_ON_BUTTON);
  ASSERT_NE(pOn, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return pOn->IsOperable() != FALSE; })) << "the double command may be chosen";
  app_test::KeepScreenshot("command-input-screen.png");
}

// The screen reserves the breaker; the driver's answer marks it selected in the network, which
// enables the double command "On". While SimBit is 0 the command is free: it closes the breaker,
// enters its events and the line colours.
TEST_F(SwitchgearRun, WithSimBitZeroTheScreensDoubleCommandClosesTheBreakerAndEntersItsEvents) {
  constexpr ULONGLONG kSelectedInTheNetwork = 1ull << 8;
  ASSERT_TRUE(Write(*m_pBit, u"0", 0));
  ASSERT_TRUE(HasValue(*m_pBreaker, 0));
  EXPECT_EQ(m_pBreaker->GetWert()->GetStatus() & kSelectedInTheNetwork, 0u);
  CPowerMDI* pScreen = OpenCommands();
  ASSERT_NE(pScreen, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return (m_pBreaker->GetWert()->GetStatus() & kSelectedInTheNetwork) != 0; }))
      << "the driver's selection reaches the breaker's status";
  CEleObj* pOn = pScreen->GetDoc()->FindElementById(DEMO_BREAKER_ON_BUTTON);
  ASSERT_NE(pOn, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return pOn->IsOperable() != FALSE; })) << "the double command may be given";
  ASSERT_TRUE(BreakerEvents().empty());
  pScreen->SendMessage(WM_COMMAND, MAKEWPARAM(DEMO_BREAKER_ON_BUTTON, BN_CLICKED), 0);
  EXPECT_TRUE(PumpUntil([&] { return HasValue(*m_pBreaker, 1); })) << "the command closes the breaker";
  EXPECT_TRUE(PumpUntil([&] { return !BreakerEvents().empty(); }));
  EXPECT_EQ(BreakerEvents(), std::vector<std::string>{"Command: ON"}) << "the command enters its event";
  EXPECT_TRUE(PumpUntil([&] { return LineColour() == DEMO_FEED_COLOR; })) << "the fed line is red";
}

// While SimBit is 1 the double command is interlocked; the screen shows the condition, and the
// operator's unlock gives the command, which enters the unlocking's event.
TEST_F(SwitchgearRun, WhileSimBitIsOneTheUnlockedDoubleCommandClosesTheBreaker) {
  ASSERT_TRUE(Write(*m_pBit, u"1", 1));
  ASSERT_TRUE(HasValue(*m_pBreaker, 0));
  CPowerMDI* pScreen = OpenCommands();
  ASSERT_NE(pScreen, nullptr);
  CEleObj* pOn = pScreen->GetDoc()->FindElementById(DEMO_BREAKER_ON_BUTTON);
  CEleObj* pUnlock = pScreen->GetDoc()->FindElementById(PWRMDI_ID_UNLOCK);
  ASSERT_NE(pOn, nullptr);
  ASSERT_NE(pUnlock, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return pOn->IsOperable() != FALSE; }));
  ASSERT_TRUE(BreakerEvents().empty());
  pScreen->SendMessage(WM_COMMAND, MAKEWPARAM(DEMO_BREAKER_ON_BUTTON, BN_CLICKED), 0);
  ASSERT_TRUE(PumpUntil([&] { return pUnlock->IsOperable() != FALSE; })) << "the interlocked command may be unlocked";
  EXPECT_TRUE(HasValue(*m_pBreaker, 0)) << "nothing is written before the unlock";
  pScreen->SendMessage(WM_COMMAND, MAKEWPARAM(PWRMDI_ID_UNLOCK, BN_CLICKED), 0);
  EXPECT_TRUE(PumpUntil([&] { return HasValue(*m_pBreaker, 1); })) << "the unlocked command closes the breaker";
  EXPECT_TRUE(PumpUntil([&] { return BreakerEvents().size() >= 2; }));
  EXPECT_EQ(BreakerEvents(), (std::vector<std::string>{"No interlocking: Command: ON : SimBit is 1", "Command: ON"}));
}

TEST_F(SwitchgearRun, TheClosedBreakerColoursTheLineRedAndTheOpenOneGivesItsOwnColourBack) {
  ASSERT_NE(m_pProjekt->GetALCEngine(), nullptr);
  ASSERT_NE(Line(), nullptr);
  ASSERT_NE(Line()->GetTopologyLink(), nullptr) << "the line is the topology's node \"Line1\"";
  EXPECT_TRUE(PumpUntil([&] { return LineColour() == DEMO_LINE_COLOR; })) << "the open breaker leaves the line dead";
  ASSERT_TRUE(Write(*m_pBreaker, u"1", 1));
  EXPECT_TRUE(PumpUntil([&] { return LineColour() == DEMO_FEED_COLOR; })) << "the fed line is red";
  app_test::KeepScreenshot("line-fed.png");
  ASSERT_TRUE(Write(*m_pBreaker, u"0", 0));
  EXPECT_TRUE(PumpUntil([&] { return LineColour() == DEMO_LINE_COLOR; })) << "the dead line has its own colour";
  app_test::KeepScreenshot("line-dead.png");
}

// The demo holds the feed: once the operator has written SimFeed 0, which leaves the closed
// breaker's line dead, the time function's next run writes 1 again and the line is red again;
// the cycle's set values enter no event.
TEST_F(SwitchgearRun, FeedCycleWritesSimFeedBackToOneAfterTheOperatorsZero) {
  CZeitFktVerw* pTimeFunctions = m_pProjekt->GetTimeFunctionModule();
  ASSERT_NE(pTimeFunctions, nullptr);
  CZeitFkt* pCycle = pTimeFunctions->FindById(DEMO_FEED_CYCLE_ID);
  ASSERT_NE(pCycle, nullptr);
  EXPECT_EQ(vyn::Utf16ToUtf8(pCycle->GetName().GetString()), "FeedCycle");
  ASSERT_TRUE(Write(*m_pBreaker, u"1", 1));
  EXPECT_TRUE(PumpUntil([&] { return LineColour() == DEMO_FEED_COLOR; })) << "the fed line is red";

  // The cycle rests while the zero is written, and a run it queued before has ended.
  pCycle->SetNextExecution(0);
  CFktQueue& queue = *m_pProjekt->GetFktQueue();
  ASSERT_TRUE(PumpUntil([&] {
    for (BYTE byList : {FKT_LIST_IMMEDIATE, FKT_LIST_HIGH, FKT_LIST_LOW})
      if (queue.GetWaiting(byList) != 0) return false;
    return queue.GetBusyBits() == 0;
  }));
  ASSERT_TRUE(Write(*m_pFeed, u"0", 0));
  EXPECT_TRUE(PumpUntil([&] { return LineColour() == DEMO_LINE_COLOR; })) << "without the feed the line is dead";

  // Back on its 10 s grid, the cycle writes SimFeed 1 at its next point.
  pTimeFunctions->RecomputeAll();
  EXPECT_NE(pCycle->GetNextExecution(), 0u);
  EXPECT_TRUE(PumpUntil([&] { return HasValue(*m_pFeed, 1); })) << "the cycle writes the feed again";
  EXPECT_TRUE(PumpUntil([&] { return LineColour() == DEMO_FEED_COLOR; })) << "the fed line is red again";
  EXPECT_TRUE(EventsOf(m_pFeed).empty());
}

}  // namespace
