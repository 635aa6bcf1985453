// The scripted command-input screen on the headless display: a screen made in code with its
// buttons and texts, running the built-in switching command over "Breaker" and a feedback.
#include "vynor/Energy/BefQuelmView.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "../../Projekt/tests/ProjektTesting.h"
#include "PowerFlowTesting.h"
#include "platform/ui.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Energy/VaterMDIView.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

using power_test::PowerFlowTest;

namespace {

// A scripted screen of the elements given; the window deletes itself when it goes.
class TestScreen : public CBefQuelmView {
 public:
  TestScreen(CWnd& frame, CProjekt* pProjekt, std::initializer_list<DWORD> ids) : CBefQuelmView(pProjekt) {
    m_pDoc = new CBildDoc(pProjekt, this, nullptr);
    m_pFrameWnd = &frame;
    EXPECT_TRUE(CWnd::Create(nullptr, u"Script", WS_CHILD | WS_VISIBLE, CRect(0, 0, 780, 580), &frame, 0));
    int n = 0;
    for (DWORD dwId : ids) {
      auto* pElement = new CEleFenst;
      pElement->m_dwControlId = dwId;
      pElement->m_dwWordC = static_cast<WORD>(dwId);
      pElement->m_dwWindowStyle = WS_VISIBLE;
      pElement->m_rect = CRect(10 + (n % 6) * 120, 10 + (n / 6) * 40, 120 + (n % 6) * 120, 40 + (n / 6) * 40);
      pElement->SetDocument(m_pDoc);
      m_pDoc->m_EleList.AddTail(pElement);
      ++n;
    }
    for (POSITION pos = m_pDoc->m_EleList.GetHeadPosition(); pos != nullptr;)
      m_pDoc->m_EleList.GetNext(pos)->ConnectVariables();
  }
  CEleObj* Element(DWORD dwId) { return m_pDoc->FindElementById(dwId); }
  bool Shown(DWORD dwId) { return Element(dwId)->IsVisible() != FALSE; }
  std::string Text(DWORD dwId) {
    CString text;
    Element(dwId)->GetWindowText(text);
    return vyn::Utf16ToUtf8(text.GetString());
  }
};

class BefQuelmViewTest : public PowerFlowTest {
 protected:
  projekt_test::Display display;
  CWnd frame;
  CVariableRT* pFeedback = nullptr;
  BYTE bSwitch = 0;

  void SetUp() override {
    PowerFlowTest::SetUp();
    DefineOskoBefehl();
    bSwitch = GetInterlockSwitch();
    GetInterlockSwitch() = 1;
    pFeedback = &Variable(20, u"Feedback", u"Q1 position", 0, 3);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  }
  void TearDown() override {
    frame.DestroyWindow();
    GetInterlockSwitch() = bSwitch;
    PowerFlowTest::TearDown();
  }
  CDQuelmParameter Parameters(LONG nType, DWORD dwTransformer) {
    CDQuelmParameter parameters(plant.get());
    parameters.m_nCommandType = nType;
    parameters.m_variables[0] = CProjektVariable(plant.get(), pBreaker);
    parameters.m_variables[5] = CProjektVariable(plant.get(), pFeedback);
    parameters.m_params[0] = 5;
    parameters.m_params[1] = dwTransformer;
    return parameters;
  }
  TestScreen& Screen() {
    std::initializer_list<DWORD> ids = {10010, 10019, 10050, 10051, 10052, 10053, 10054, 10055, 10056, 10057,
                                        10058, 10059, 10120, 10121, 10122, 10123, 10124, 10125, 10126};
    return *new TestScreen(frame, plant.get(), ids);
  }
};

// A transformer's command goes from state 0 to the raise and lower state (600): the feedback is
// named, its selection held, the raise, lower and emergency buttons shown.
TEST_F(BefQuelmViewTest, ATransformersSwitchingCommandOffersRaiseAndLower) {
  TestScreen& screen = Screen();
  CDQuelmParameter parameters = Parameters(BEFSKRIPT_TYPE_OSKO, 1);
  EXPECT_EQ(screen.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&parameters)), 1);
  EXPECT_EQ(screen.GetRun().GetState(), 11);
  EXPECT_EQ(screen.Text(10010), "Feedback");
  EXPECT_EQ(screen.Text(10019), "Q1 position");
  EXPECT_FALSE(screen.Shown(10050));
  EXPECT_EQ(screen.Text(10053), "Abbruch");
  EXPECT_EQ(screen.Text(10054), "höher");
  EXPECT_EQ(screen.Text(10057), "NOT-AUS");
  EXPECT_FALSE(screen.Shown(10056));
  EXPECT_FALSE(screen.Shown(10058));
  EXPECT_TRUE(screen.Element(10054)->m_bSecondEnabled) << "a button with steps";
  EXPECT_EQ(screen.GetRun().GetWait(), 1u);
  // "höher" starts the timed wait of five seconds (parameter 0); a second press beeps.
  screen.SendMessage(WM_COMMAND, MAKEWPARAM(10054, 0), 0);
  EXPECT_GT(screen.GetRun().GetWait(), 1u);
  EXPECT_EQ(screen.GetRun().GetWaitIndex(), 4u);
  const DWORD dwWait = screen.GetRun().GetWait();
  screen.SendMessage(WM_COMMAND, MAKEWPARAM(10054, 0), 0);
  EXPECT_EQ(screen.GetRun().GetWait(), dwWait);
  // A screen switch back to the screen carries its parameters.
  CFktBild function(plant.get());
  ASSERT_TRUE(screen.GetBildFkt(&function));
  auto* pCarried = dynamic_cast<CDQuelmParameter*>(function.GetFilter());
  ASSERT_NE(pCarried, nullptr);
  EXPECT_EQ(pCarried->m_params[1], 1u);
  screen.DestroyWindow();
}

// A breaker's command goes to state 1; a type outside the table, an invalid one or one taken
// with the interlocking switch off leaves the screen without script.
TEST_F(BefQuelmViewTest, ABreakersCommandGoesToStateOneAndOtherTypesLeaveNoScript) {
  TestScreen& screen = Screen();
  CDQuelmParameter breaker = Parameters(BEFSKRIPT_TYPE_OSKO, 0);
  screen.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&breaker));
  EXPECT_EQ(screen.GetRun().GetState(), 1);
  EXPECT_EQ(screen.Text(10050), "? ? ?") << "Breaker has no state texts";
  EXPECT_NE(screen.GetRun().GetType(), nullptr);

  g_aBefSkriptTyp[7].Clear();
  g_aBefSkriptTyp[7].AddState(CBefSkriptZustand{}, 1);
  g_aBefSkriptTyp[7].AddState(CBefSkriptZustand{}, 1);
  for (LONG nType : {LONG{10}, LONG{-1}, LONG{7}}) {
    SCOPED_TRACE(nType);
    CDQuelmParameter other = Parameters(nType, 0);
    screen.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(screen.GetParameters()->m_nCommandType, DQUELM_NO_TYPE);
    EXPECT_EQ(screen.GetRun().GetType(), nullptr);
    screen.SendMessage(WM_COMMAND, MAKEWPARAM(10050, 0), 0);
  }
  g_aBefSkriptTyp[7].Clear();
  GetInterlockSwitch() = 0;
  screen.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&breaker));
  EXPECT_EQ(screen.GetParameters()->m_nCommandType, 0) << "the defaults of a new set";
  EXPECT_EQ(screen.GetParameters()->m_params[1], 0u);
  screen.DestroyWindow();
}

}  // namespace
