// The command dialogs on the headless display: a command screen and a status screen made in
// code with window elements of the fixed ids, over "Breaker" and its command group, and the
// lock evaluation, the command key, the set-value input and the parameter-set check.
#include "vynor/Energy/VaterMDIView.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "../../Projekt/tests/ProjektTesting.h"
#include "FrameTesting.h"
#include "PowerFlowTesting.h"
#include "platform/ui.h"
#include "qvtools/W.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Energy/LockEngine.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

using power_test::PowerFlowTest;

namespace {

std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

bool IsButton(DWORD dwId) {
  return (dwId >= MDI_ID_APPLY && dwId <= MDI_ID_CMD_LAST) || dwId == MDI_ID_CANCEL || dwId == MDI_ID_EXECUTE ||
         dwId == MDI_ID_UNLOCK || (dwId >= MDI_ID_FIRST_BIT && dwId <= MDI_ID_LAST_BIT);
}

// A command dialog of the elements given; the window deletes itself when it goes.
template <class View>
class TestView : public View {
 public:
  TestView(CWnd& frame, CProjekt* pProjekt, std::initializer_list<DWORD> ids) : View(pProjekt) {
    this->m_pDoc = new CBildDoc(pProjekt, this, nullptr);
    this->m_pFrameWnd = &frame;
    EXPECT_TRUE(this->CWnd::Create(nullptr, u"Commands", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 780, 580),
                                   &frame, 0));
    int n = 0;
    for (DWORD dwId : ids) {
      auto* pElement = new CEleFenst;
      pElement->m_dwControlId = dwId;
      pElement->m_dwWordC = static_cast<WORD>(dwId);
      pElement->m_nShortF = IsButton(dwId) ? 1 : 0;
      pElement->m_dwWindowStyle = WS_VISIBLE | (IsButton(dwId) ? BS_PUSHBUTTON : 0);
      const int x = 10 + (n % 6) * 120, y = 40 + (n / 6) * 40;
      pElement->m_rect = CRect(x, y, x + 110, y + 30);
      pElement->SetDocument(this->m_pDoc);
      this->m_pDoc->m_EleList.AddTail(pElement);
      ++n;
    }
    for (POSITION pos = this->m_pDoc->m_EleList.GetHeadPosition(); pos != nullptr;)
      this->m_pDoc->m_EleList.GetNext(pos)->ConnectVariables();
    this->ResetView();
  }
  CEleObj* Element(DWORD dwId) { return this->m_pDoc->FindElementById(dwId); }
  bool Shown(DWORD dwId) { return Element(dwId)->IsVisible() != FALSE; }
  bool Operable(DWORD dwId) { return Element(dwId)->IsOperable() != FALSE; }
  std::string Text(DWORD dwId) {
    CString text;
    Element(dwId)->GetWindowText(text);
    return Utf8(text);
  }
  void Click(DWORD dwId, UINT nCode = 0) { this->SendMessage(WM_COMMAND, MAKEWPARAM(dwId, nCode), 0); }
  void Changed(CVariableRT* pVariable) {
    this->SendMessage(WM_VERBINDUNG_NEW_VALUE, 1, reinterpret_cast<LPARAM>(pVariable));
  }
};

// The frame of the tests: it counts the requests to close instead of closing.
int nCloses = 0;
class TestFrame : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CLOSE) {
      ++nCloses;
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class VaterMDIViewTest : public PowerFlowTest {
 protected:
  projekt_test::Display display;
  CLockEngine engine{plant.get()};
  TestFrame frame;
  CVariableRT* pResponse = nullptr;
  CVariableRT* pLock = nullptr;
  BYTE bSwitch = 0;

  void SetUp() override {
    PowerFlowTest::SetUp();
    plant->SetLockEngine(&engine);
    bSwitch = GetInterlockSwitch();
    GetInterlockSwitch() = 1;
    pResponse = &Variable(20, u"Feedback", u"Q1 position", 0, 3);
    pLock = &Variable(21, u"Lock", u"L1", 0, 1);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  }
  void TearDown() override {
    // A screen whose destroy waits for a posted message goes before the project does.
    frame_test::Drain();
    frame.DestroyWindow();
    GetInterlockSwitch() = bSwitch;
    plant->SetLockEngine(nullptr);
    PowerFlowTest::TearDown();
  }
  // Breaker as command ON, the feedback as response, Lock as Lock1.
  CSollMDIFilter Parameters(WORD wDetailOn, WORD wDetail = MDI_DETAIL_BACK_TO_START) {
    CSollMDIFilter filter(plant.get());
    filter.GetLink(MDI_LINK_CMD_ON) = CProjektVariable(plant.get(), pBreaker);
    filter.GetLink(MDI_LINK_RI) = CProjektVariable(plant.get(), pResponse);
    filter.GetLink(MDI_LINK_LOCK_1) = CProjektVariable(plant.get(), pLock);
    filter.m_para.wCmdDetail[0] = wDetailOn;
    filter.m_para.wDetail = wDetail;
    return filter;
  }
  static void SetValue(CVariableRT& variable, double dValue, ULONGLONG ullStatus = 0) {
    W value(QV_TYPE_DINT);
    value.SetWert(dValue, false, 0);
    value.SetStatus(ullStatus);
    value.SetTimeSek(1000);
    ASSERT_TRUE(variable.SetValueW(&value));
  }
  template <class View>
  TestView<View>& Screen(std::initializer_list<DWORD> ids) {
    return *new TestView<View>(frame, plant.get(), ids);
  }
  // The command screen on the parameters, told of the lock's and the response's values.
  TestView<CSollMDIView>& CommandScreen(const CSollMDIFilter& filter);
};

const std::initializer_list<DWORD> kCommandIds = {MDI_ID_CMD_ON, MDI_ID_CMD_OFF, MDI_ID_NAME,
                                                  MDI_ID_IDENTIFICATION, MDI_ID_RESPONSE_TEXT, MDI_ID_EXECUTE,
                                                  MDI_ID_LOCK_TEXT, MDI_ID_UNLOCK, MDI_ID_CANCEL,
                                                  MDI_ID_COMMAND_LINE};

TestView<CSollMDIView>& VaterMDIViewTest::CommandScreen(const CSollMDIFilter& filter) {
  auto& screen = Screen<CSollMDIView>(kCommandIds);
  screen.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter));
  screen.Changed(pLock);
  screen.Changed(pResponse);
  return screen;
}

TEST(CommandKey, TheKeyOfTheSettingFromATable) {
  const std::pair<const char16_t*, UINT> cases[] = {
      {u"", 0},        {u"f10", 121}, {u"F2", 113},    {u"F12", 123}, {u"F1", 13},  {u"F13", 13},
      {u"a", 65},      {u"7", 55},    {u"#", 13},      {u"enter", 13}, {u"Space", 32}, {u"F02", 13},
      {u"anything", 13}};
  for (const auto& [pszKey, nKey] : cases) EXPECT_EQ(CommandKeyOf(pszKey), nKey) << Utf8(pszKey);
}

TEST(CommandScroll, TheScrollCodesMoveWithinTheRange) {
  struct Case {
    UINT nCode;
    int nPosition;
    int nExpected;
  };
  // A range of 0..250: a line is 2, a page 25.
  const Case cases[] = {{SB_LINEUP, 1, 0},       {SB_LINEUP, 10, 8},     {SB_LINEDOWN, 249, 250},
                        {SB_LINEDOWN, 10, 12},   {SB_PAGEUP, 10, 0},     {SB_PAGEDOWN, 10, 35},
                        {SB_PAGEDOWN, 240, 250}, {SB_THUMBTRACK, 3, 77}, {SB_THUMBPOSITION, 3, 77},
                        {SB_TOP, 30, 0},         {SB_BOTTOM, 30, 250},   {SB_ENDSCROLL, 30, 30}};
  for (const Case& c : cases) EXPECT_EQ(CVaterMDIView::ScrollStep(0, 250, c.nPosition, c.nCode, 77), c.nExpected) << c.nCode;
  // A small range still moves by one.
  EXPECT_EQ(CVaterMDIView::ScrollStep(0, 5, 2, SB_LINEDOWN, 0), 3);
  EXPECT_EQ(CVaterMDIView::ScrollStep(0, 5, 2, SB_PAGEUP, 0), 1);
}

TEST_F(VaterMDIViewTest, TheCommandScreenStartsWithTheResponseAndItsCommands) {
  SetValue(*pResponse, 1);
  auto& screen = Screen<CSollMDIView>(kCommandIds);
  CSollMDIFilter filter = Parameters(MDI_CMD_TWO_STEP);
  EXPECT_EQ(screen.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter)), 1);
  EXPECT_EQ(screen.GetViewState(), 1);
  EXPECT_EQ(screen.GetResponse(), pResponse);
  EXPECT_EQ(screen.Text(MDI_ID_NAME), "Feedback");
  EXPECT_EQ(screen.Text(MDI_ID_IDENTIFICATION), "Q1 position");
  EXPECT_TRUE(screen.Shown(MDI_ID_CMD_ON));
  EXPECT_FALSE(screen.Shown(MDI_ID_CMD_OFF));
  EXPECT_FALSE(screen.Shown(MDI_ID_EXECUTE));
  // The lock variables lock until their first value has come.
  EXPECT_EQ(screen.GetLockValue(1), 1);
  EXPECT_TRUE(screen.IsResponsePending());
  ASSERT_NE(screen.GetSelection(), nullptr);
  EXPECT_TRUE(screen.GetSelection()->IsSelected());
  // A filter of another class is refused.
  CBildFilter other(plant.get());
  EXPECT_EQ(screen.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&other)), 0);
  screen.DestroyWindow();
}

// A screen closed while its response is reserved goes after the messages waiting now; it gives
// the reservation, its connection and its check up at once, as its project may go before it.
TEST_F(VaterMDIViewTest, AScreenClosedWhileReservedGivesUpWhatItHoldsOfItsProjectUntilItGoes) {
  SetValue(*pResponse, 0);
  SetValue(*pLock, 0);
  auto& screen = Screen<CSollMDIView>(kCommandIds);
  CSollMDIFilter filter = Parameters(MDI_CMD_TWO_STEP);
  ASSERT_EQ(screen.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter)), 1);
  screen.Changed(pLock);
  screen.Changed(pResponse);
  screen.Click(MDI_ID_CMD_ON);
  ASSERT_NE(screen.GetCheck(), nullptr);
  ASSERT_TRUE(screen.GetSelection()->IsSelected());
  ASSERT_TRUE(screen.HasConnection());
  const HWND hWnd = screen.GetSafeHwnd();
  const int nBefore = nSelects;
  EXPECT_FALSE(screen.DestroyWindow());
  ASSERT_TRUE(::IsWindow(hWnd));
  EXPECT_TRUE(screen.IsDestroyPending());
  EXPECT_EQ(screen.GetSelection(), nullptr);
  EXPECT_FALSE(screen.HasConnection());
  EXPECT_EQ(screen.GetCheck(), nullptr);
  // The deselection has gone to the driver.
  EXPECT_EQ(nSelects, nBefore + 1);
  frame_test::Drain();
  EXPECT_FALSE(::IsWindow(hWnd));
}

// The locks of a command from its detail word: the response state, the response's first
// value, the lock variable, the response's double state.
TEST_F(VaterMDIViewTest, TheLockOfACommandFollowsItsDetailWord) {
  struct Case {
    const char* what;
    WORD wDetailOn;
    DWORD dwRIStateLock, dwRIStateLockMask;
    double dResponse;
    ULONGLONG ullResponseStatus;
    bool bResponseValue;
    double dLock;
    bool bLocked;
  };
  const Case cases[] = {
      {"nothing asked", 0, 0, 0, 1, 0, true, 0, false},
      {"first lock index 0 ignores the second and the operator", 0x0020 | 0x0080, 0, 0, 1, 0, true, 1, false},
      {"lock 1 set", 0x0008, 0, 0, 1, 0, true, 1, true},
      {"lock 1 clear", 0x0008, 0, 0, 1, 0, true, 0, false},
      {"response state lock matches", 0x0001, 0x4, 0x4, 1, 0x4, true, 0, true},
      {"response state lock differs", 0x0001, 0x4, 0x4, 1, 0x0, true, 0, false},
      {"mask 0 never locks", 0x0001, 0x4, 0, 1, 0x4, true, 0, false},
      {"waiting for the response", 0x0200, 0, 0, 0, 0, false, 0, true},
      {"the response has come", 0x0200, 0, 0, 0, 0, true, 0, false},
      // The command screen derives bit 11 from bits 9 and 1: the double state 1 locks ON.
      {"double state 1 locks ON", 0x0002, 0, 0, 1, 0, true, 0, true},
      {"double state 0 leaves ON free", 0x0002, 0, 0, 0, 0, true, 0, false},
      {"bit 11 alone is cleared", 0x0800, 0, 0, 1, 0, true, 0, false},
      {"double state 2 is no position", 0x0400, 0, 0, 2, 0, true, 0, true},
      {"double state unchecked", 0x0400, 0, 0, 2, 1ULL << 9, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetValue(*pResponse, c.dResponse, c.ullResponseStatus);
    SetValue(*pLock, c.dLock);
    auto& screen = Screen<CSollMDIView>(kCommandIds);
    CSollMDIFilter filter = Parameters(c.wDetailOn);
    filter.m_para.dwRIStateLock = c.dwRIStateLock;
    filter.m_para.dwRIStateLockMask = c.dwRIStateLockMask;
    screen.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter));
    screen.Changed(pLock);
    if (c.bResponseValue) screen.Changed(pResponse);
    EXPECT_EQ(screen.EvaluateLock(MDI_ID_CMD_ON, 0), c.bLocked);
    EXPECT_EQ(screen.Operable(MDI_ID_CMD_ON), !c.bLocked);
    screen.DestroyWindow();
  }
}

// A two-step command is selected, shows its command line and Execute; Cancel goes back to the
// start with Detail bit 1.
TEST_F(VaterMDIViewTest, ATwoStepCommandIsSelectedThenCancelledBackToTheStart) {
  SetValue(*pResponse, 0);
  SetValue(*pLock, 0);
  CSollMDIFilter filter = Parameters(MDI_CMD_TWO_STEP);
  auto& screen = CommandScreen(filter);
  ASSERT_TRUE(screen.Operable(MDI_ID_CMD_ON));
  screen.Click(MDI_ID_CMD_ON);
  EXPECT_EQ(screen.GetViewState(), 2);
  EXPECT_EQ(screen.GetSelected(), 0);
  EXPECT_TRUE(screen.Shown(MDI_ID_EXECUTE));
  EXPECT_FALSE(screen.Shown(MDI_ID_CMD_ON));
  EXPECT_TRUE(screen.Shown(MDI_ID_COMMAND_LINE));
  ASSERT_NE(screen.GetCheck(), nullptr);
  EXPECT_EQ(screen.GetCheck()->GetAction(), 1u);
  EXPECT_EQ(screen.GetCheck()->GetVariable(), pBreaker);
  screen.Click(MDI_ID_CANCEL);
  EXPECT_EQ(screen.GetViewState(), 1);
  EXPECT_TRUE(screen.Shown(MDI_ID_CMD_ON));
  EXPECT_FALSE(screen.Shown(MDI_ID_COMMAND_LINE));
  EXPECT_EQ(screen.GetCheck(), nullptr);
  screen.DestroyWindow();
}

// A direct command (detail bit 2 clear) is written on the press; an interlocked one shows the
// selection with its interlocking text instead. In direct mode (Detail bit 6) the check does not
// compare with the response's global interlocking, which the feedback here has none of.
TEST_F(VaterMDIViewTest, ADirectCommandIsWrittenOnThePressUnlessItIsInterlocked) {
  SetValue(*pResponse, 0);
  SetValue(*pLock, 0);
  // The check of the screen's command has the group's response variable as its own.
  group->m_response = CProjektVariable(plant.get(), pResponse);
  for (bool bInterlocked : {false, true}) {
    SCOPED_TRACE(bInterlocked);
    if (bInterlocked) Interlock(*pOn, 1);
    CSollMDIFilter filter = Parameters(0, MDI_DETAIL_BACK_TO_START | MDI_DETAIL_DIRECT);
    auto& screen = CommandScreen(filter);
    ASSERT_TRUE(screen.Operable(MDI_ID_CMD_ON));
    const DWORD dwBefore = Written();
    screen.Click(MDI_ID_CMD_ON, 0x201);
    if (!bInterlocked) {
      EXPECT_EQ(Written(), dwBefore + 1);
      EXPECT_EQ(screen.GetViewState(), 1);
      screen.Click(MDI_ID_CMD_ON, 0x202);
      EXPECT_EQ(screen.GetCheck(), nullptr);
    } else {
      EXPECT_EQ(Written(), dwBefore);
      EXPECT_EQ(screen.GetViewState(), 2);
      EXPECT_EQ(screen.Text(MDI_ID_LOCK_TEXT), "A is on");
      EXPECT_TRUE(screen.Operable(MDI_ID_UNLOCK));
      EXPECT_FALSE(screen.Operable(MDI_ID_EXECUTE));
    }
    screen.DestroyWindow();
  }
}

// The set-point entry makes its check when the screen opens; a data-point lock of the response
// set afterwards stops the Apply.
TEST_F(VaterMDIViewTest, ALockSetAfterTheSetPointEntryOpenedStopsItsApply) {
  pBreaker->SetRangeMin(0);
  pBreaker->SetRangeMax(100);
  pBreaker->SetSignalMin(0);
  pBreaker->SetSignalMax(100);
  pBreaker->SetValueMin(0);
  pBreaker->SetValueMax(100);
  SetValue(*pResponse, 0);
  SetValue(*pLock, 0);
  SetValue(*pBreaker, 10);
  group->m_response = CProjektVariable(plant.get(), pResponse);
  for (bool bLocked : {false, true}) {
    SCOPED_TRACE(bLocked);
    CSollMDIFilter filter = Parameters(0);
    filter.GetLink(MDI_LINK_SETPOINT) = CProjektVariable(plant.get(), pBreaker);
    auto& screen = Screen<CSollMDIView>({MDI_ID_CMD_ON, MDI_ID_EDIT, MDI_ID_APPLY, MDI_ID_LOCK_TEXT, MDI_ID_UNLOCK});
    screen.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter));
    screen.Changed(pLock);
    screen.Changed(pResponse);
    ASSERT_EQ(screen.GetViewState(), 1);
    ASSERT_NE(screen.GetCheck(), nullptr);
    if (bLocked) {
      CLockList* pList = new CLockList;
      pList->AddTail(new CLockObj(u"0001", u""));
      const_cast<CLockMap&>(engine.GetMap()).SetAt(u"Feedback", pList);
      ASSERT_TRUE(engine.SaveMap());
    }
    screen.GetDoc()->SetElementText(MDI_ID_EDIT, u"20");
    screen.Click(MDI_ID_EDIT, EN_KILLFOCUS);
    const DWORD dwBefore = Written();
    screen.Click(MDI_ID_APPLY);
    EXPECT_EQ(Written(), dwBefore + (bLocked ? 0 : 1));
    if (bLocked) { EXPECT_EQ(screen.GetCheck()->GetState(), 23u); }
    screen.DestroyWindow();
  }
  engine.RemoveAll();
  ASSERT_TRUE(engine.SaveMap());
}

// A command screen that clicks its ON button once while it evaluates its locks (busy).
class ClickingView : public CSollMDIView {
 public:
  using CSollMDIView::CSollMDIView;
  void UpdateEnables() override {
    CSollMDIView::UpdateEnables();
    if (!bClick) return;
    bClick = false;
    SendMessage(WM_COMMAND, MAKEWPARAM(MDI_ID_CMD_ON, 0), 0);
    nStateAfterClick = GetViewState();
  }
  bool bClick = false;
  int nStateAfterClick = -2;
};

// A click that arrives while the screen is busy waits in the queue; when its button has
// become inoperable meanwhile it is dropped, else it runs after the handler.
TEST_F(VaterMDIViewTest, QueuedClicksRunAfterTheHandlerUnlessTheirButtonIsLocked) {
  for (double dLock : {1.0, 0.0}) {
    SCOPED_TRACE(dLock);
    SetValue(*pResponse, 0);
    SetValue(*pLock, 0);
    auto& screen = Screen<ClickingView>(kCommandIds);
    CSollMDIFilter filter = Parameters(MDI_CMD_TWO_STEP | 0x0008);
    screen.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter));
    screen.Changed(pLock);
    screen.Changed(pResponse);
    ASSERT_TRUE(screen.Operable(MDI_ID_CMD_ON));
    SetValue(*pLock, dLock);
    screen.bClick = true;
    screen.Changed(pLock);
    EXPECT_EQ(screen.nStateAfterClick, 1) << "the click waited";
    EXPECT_EQ(screen.GetViewState(), dLock != 0 ? 1 : 2);
    screen.DestroyWindow();
  }
}

// The status screen lists the offered bits in the order 27, 9, 0..7 on its free elements, and
// a single offered bit is selected at once.
TEST_F(VaterMDIViewTest, TheStatusScreenOffersItsBitsInItsOwnOrder) {
  SetValue(*pResponse, 0, 1u << 2);
  auto& screen = Screen<CStatMDIView>({MDI_ID_FIRST_BIT, MDI_ID_FIRST_BIT + 1, MDI_ID_FIRST_BIT + 3, MDI_ID_CMD_ON,
                                       MDI_ID_CMD_OFF, MDI_ID_BIT_TEXT, MDI_ID_CANCEL, MDI_ID_EXECUTE});
  CStatMDIFilter filter(plant.get());
  filter.GetLink(MDI_LINK_RI) = CProjektVariable(plant.get(), pResponse);
  filter.m_para.dwModifyStatusBits = (1u << 2) | (1u << 27) | (1u << 9) | (1u << 8) | (1u << 5);
  screen.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter));
  const std::map<WORD, WORD> expected = {{27, MDI_ID_FIRST_BIT}, {9, MDI_ID_FIRST_BIT + 1}, {2, MDI_ID_FIRST_BIT + 3},
                                         {5, 0}};
  EXPECT_EQ(screen.GetEntries(), expected);
  EXPECT_EQ(screen.GetViewState(), 1);
  EXPECT_TRUE(screen.Shown(MDI_ID_FIRST_BIT));
  EXPECT_FALSE(screen.Shown(MDI_ID_CMD_ON));
  // Bit 2 is set: only OFF is operable.
  screen.Click(MDI_ID_FIRST_BIT + 3);
  EXPECT_EQ(screen.GetViewState(), 2);
  EXPECT_EQ(screen.GetSelected(), 2);
  // Untranslated language texts go to the element marked for its own translation.
  EXPECT_EQ(screen.Text(MDI_ID_CMD_ON), "@ON");
  EXPECT_FALSE(screen.Operable(MDI_ID_CMD_ON));
  EXPECT_TRUE(screen.Operable(MDI_ID_CMD_OFF));
  EXPECT_FALSE(screen.Shown(MDI_ID_FIRST_BIT));
  screen.DestroyWindow();

  auto& single = Screen<CStatMDIView>({MDI_ID_FIRST_BIT, MDI_ID_CMD_ON, MDI_ID_CMD_OFF, MDI_ID_BIT_TEXT});
  filter.m_para.dwModifyStatusBits = 1u << 4;
  single.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter));
  EXPECT_EQ(single.GetViewState(), 2);
  EXPECT_EQ(single.GetSelected(), 4);
  EXPECT_TRUE(single.Operable(MDI_ID_CMD_ON));
  single.DestroyWindow();

  // With Detail bit 1 a list goes back to its start on Cancel, a single entry closes instead.
  filter.m_para.wDetail = MDI_DETAIL_BACK_TO_START;
  for (DWORD dwBits : {(1u << 4) | (1u << 5), 1u << 4}) {
    SCOPED_TRACE(dwBits);
    nCloses = 0;
    auto& cancelled = Screen<CStatMDIView>({MDI_ID_FIRST_BIT, MDI_ID_FIRST_BIT + 1, MDI_ID_CMD_ON, MDI_ID_CMD_OFF,
                                            MDI_ID_BIT_TEXT, MDI_ID_CANCEL});
    filter.m_para.dwModifyStatusBits = dwBits;
    cancelled.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter));
    if (cancelled.GetViewState() == 1) cancelled.Click(MDI_ID_FIRST_BIT);
    ASSERT_EQ(cancelled.GetViewState(), 2);
    cancelled.Click(MDI_ID_CANCEL);
    const bool bSingle = dwBits == 1u << 4;
    EXPECT_EQ(nCloses, bSingle ? 1 : 0);
    EXPECT_EQ(cancelled.GetViewState(), bSingle ? 2 : 1);
    cancelled.DestroyWindow();
  }
}

// ON of a status bit: written on the feedback (no command group), after which the single-entry
// screen asks its frame to close; refused on Breaker (its command group has no status action),
// which shows the result: state 3, the check's action text and the repeat button.
TEST_F(VaterMDIViewTest, AStatusBitIsWrittenOrItsRefusalShown) {
  SetValue(*pResponse, 0);
  SetValue(*pBreaker, 0);
  for (CVariableRT* pVariable : {pResponse, pBreaker}) {
    SCOPED_TRACE(Utf8(pVariable->GetName()));
    nCloses = 0;
    auto& screen = Screen<CStatMDIView>({MDI_ID_FIRST_BIT, MDI_ID_CMD_ON, MDI_ID_CMD_OFF, MDI_ID_BIT_TEXT,
                                         MDI_ID_EXECUTE, MDI_ID_LOCK_TEXT, MDI_ID_UNLOCK, MDI_ID_CANCEL});
    CStatMDIFilter filter(plant.get());
    filter.GetLink(MDI_LINK_RI) = CProjektVariable(plant.get(), pVariable);
    filter.m_para.dwModifyStatusBits = 1u << 3;
    screen.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter));
    ASSERT_EQ(screen.GetViewState(), 2);
    screen.Click(MDI_ID_CMD_ON);
    if (pVariable == pResponse) {
      EXPECT_EQ(nCloses, 1);
    } else {
      EXPECT_EQ(nCloses, 0);
      EXPECT_EQ(screen.GetViewState(), 3);
      ASSERT_NE(screen.GetCheck(), nullptr);
      EXPECT_EQ(screen.GetCheck()->GetAction(), 8u);
      CString action;
      screen.GetCheck()->GetActionText(action, 2);
      EXPECT_EQ(screen.Text(MDI_ID_BIT_TEXT), Utf8(action));
      EXPECT_TRUE(screen.Shown(MDI_ID_EXECUTE));
    }
    screen.DestroyWindow();
  }
}

// A language switch writes the selected command's line again: the design label (none here) and
// the command's state text, both translated.
TEST_F(VaterMDIViewTest, ALanguageSwitchWritesTheCommandLineAgain) {
  SetValue(*pResponse, 0);
  SetValue(*pLock, 0);
  CSollMDIFilter filter = Parameters(MDI_CMD_TWO_STEP);
  auto& screen = CommandScreen(filter);
  screen.Click(MDI_ID_CMD_ON);
  ASSERT_EQ(screen.GetViewState(), 2);
  EXPECT_EQ(screen.Text(MDI_ID_COMMAND_LINE), "? ? ?");
  screen.GetDoc()->SetElementText(MDI_ID_COMMAND_LINE, u"stale");
  screen.SendMessage(WM_BILD_LANGUAGE, 0, 0);
  EXPECT_EQ(screen.Text(MDI_ID_COMMAND_LINE), "? ? ?");
  screen.DestroyWindow();
}

const std::initializer_list<DWORD> kSetValueStatusIds = {
    MDI_ID_FIRST_BIT, MDI_ID_FIRST_BIT + 1, MDI_ID_CMD_ON,       MDI_ID_CMD_OFF, MDI_ID_BIT_TEXT,
    MDI_ID_CANCEL,    MDI_ID_EXECUTE,       MDI_ID_LOCK_TEXT,    MDI_ID_UNLOCK,  MDI_ID_EDIT,
    MDI_ID_APPLY,     MDI_ID_SCROLL,        MDI_ID_SETVALUE_UNIT, MDI_ID_LOWER,  MDI_ID_UPPER};

// With Detail bit 2 the status screen offers the set-value entry first, under the language text
// of the manual correction. Selected, it offers the response's state texts for 1 and 0 as ON and
// OFF; ON writes 1 to the response and the list starts again.
TEST_F(VaterMDIViewTest, TheStatusScreensSetValueEntryWritesOneByOn) {
  SetValue(*pResponse, 0);
  // A response of a double-state driver type is not set numerically.
  pResponse->SetIdDriverTyp(64);
  auto& screen = Screen<CStatMDIView>(kSetValueStatusIds);
  CStatMDIFilter filter(plant.get());
  filter.GetLink(MDI_LINK_RI) = CProjektVariable(plant.get(), pResponse);
  filter.m_para.dwModifyStatusBits = 1u << 4;
  filter.m_para.wDetail = MDI_DETAIL_SETVALUE | MDI_DETAIL_BACK_TO_START;
  screen.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter));
  EXPECT_FALSE(screen.Operable(MDI_ID_FIRST_BIT)) << "locked until the response's first value";
  screen.Changed(pResponse);
  const std::map<WORD, WORD> expected = {{32, MDI_ID_FIRST_BIT}, {4, MDI_ID_FIRST_BIT + 1}};
  EXPECT_EQ(screen.GetEntries(), expected);
  EXPECT_EQ(screen.GetViewState(), 1);
  EXPECT_EQ(screen.Text(MDI_ID_FIRST_BIT), "@Manual correction to the setpoint");
  EXPECT_TRUE(screen.Shown(MDI_ID_FIRST_BIT));
  EXPECT_TRUE(screen.Operable(MDI_ID_FIRST_BIT));
  EXPECT_FALSE(screen.Shown(MDI_ID_EDIT));
  screen.Click(MDI_ID_FIRST_BIT);
  ASSERT_EQ(screen.GetViewState(), 2);
  EXPECT_EQ(screen.GetSelected(), 32);
  EXPECT_EQ(screen.Text(MDI_ID_BIT_TEXT), "@Manual correction to the setpoint");
  EXPECT_TRUE(screen.Shown(MDI_ID_BIT_TEXT));
  EXPECT_EQ(screen.Text(MDI_ID_CMD_ON), "? ? ?");
  EXPECT_EQ(screen.Text(MDI_ID_CMD_OFF), "? ? ?");
  EXPECT_TRUE(screen.Shown(MDI_ID_CMD_ON));
  EXPECT_TRUE(screen.Shown(MDI_ID_CMD_OFF));
  EXPECT_TRUE(screen.Operable(MDI_ID_CMD_ON));
  EXPECT_TRUE(screen.Operable(MDI_ID_CMD_OFF));
  EXPECT_FALSE(screen.Shown(MDI_ID_EDIT));
  EXPECT_FALSE(screen.Shown(MDI_ID_FIRST_BIT));
  // ON replaces the response's value by 1: written, and the list starts again.
  const DWORD dwBefore = Written();
  screen.Click(MDI_ID_CMD_ON);
  EXPECT_GT(Written(), dwBefore);
  EXPECT_DOUBLE_EQ(screen.GetSetValue(), 1.0);
  EXPECT_EQ(screen.GetViewState(), 1);
  EXPECT_TRUE(screen.Shown(MDI_ID_FIRST_BIT));
  screen.DestroyWindow();
}

// With Detail bits 2 and 3 alone the set-value entry is selected at once and takes a number:
// Apply writes the response's corrected value. Refused (the Breaker's command group has no such action)
// the result shows; a language switch then writes the result line as the manual correction with
// the state text of the value.
TEST_F(VaterMDIViewTest, TheStatusScreensNumberIsAppliedOrItsRefusalShownAndWrittenAgainOnALanguageSwitch) {
  for (CVariableRT* pVariable : {pResponse, pBreaker}) {
    SCOPED_TRACE(Utf8(pVariable->GetName()));
    pVariable->SetRangeMin(0);
    pVariable->SetRangeMax(10);
    pVariable->SetSignalMin(0);
    pVariable->SetSignalMax(10);
    pVariable->SetValueMin(0);
    pVariable->SetValueMax(10);
    SetValue(*pVariable, 0);
    auto& screen = Screen<CStatMDIView>(kSetValueStatusIds);
    CStatMDIFilter filter(plant.get());
    filter.GetLink(MDI_LINK_RI) = CProjektVariable(plant.get(), pVariable);
    filter.m_para.wDetail = MDI_DETAIL_SETVALUE | MDI_DETAIL_NUMERIC;
    screen.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter));
    screen.Changed(pVariable);
    ASSERT_EQ(screen.GetViewState(), 2);
    EXPECT_EQ(screen.GetSelected(), 32);
    EXPECT_TRUE(screen.Shown(MDI_ID_EDIT));
    EXPECT_TRUE(screen.Shown(MDI_ID_APPLY));
    EXPECT_TRUE(screen.Operable(MDI_ID_APPLY));
    // No language switch changes the selection's text before there is a result.
    screen.SendMessage(WM_BILD_LANGUAGE, 0, 0);
    EXPECT_EQ(screen.Text(MDI_ID_BIT_TEXT), "@Manual correction to the setpoint");
    screen.GetDoc()->SetElementText(MDI_ID_EDIT, u"2");
    screen.Click(MDI_ID_EDIT, EN_KILLFOCUS);
    EXPECT_DOUBLE_EQ(screen.GetSetValue(), 2.0);
    const DWORD dwBefore = Written();
    screen.Click(MDI_ID_APPLY);
    if (pVariable == pResponse) {
      EXPECT_EQ(Written(), dwBefore + 1);
      EXPECT_EQ(screen.GetViewState(), 2);
    } else {
      EXPECT_EQ(Written(), dwBefore);
      ASSERT_EQ(screen.GetViewState(), 3);
      ASSERT_NE(screen.GetCheck(), nullptr);
      EXPECT_EQ(screen.GetCheck()->GetAction(), 10u);
      CString action;
      screen.GetCheck()->GetActionText(action, 2);
      EXPECT_EQ(screen.Text(MDI_ID_BIT_TEXT), Utf8(action));
      EXPECT_FALSE(screen.Shown(MDI_ID_EDIT));
      screen.SendMessage(WM_BILD_LANGUAGE, 0, 0);
      EXPECT_EQ(screen.Text(MDI_ID_BIT_TEXT), "Manual correction to the setpoint: ? ? ?");
    }
    screen.DestroyWindow();
  }
}

// The status marker at the top right corner of the response text: blue for a substituted
// value, red for a disturbed one, nothing otherwise.
TEST_F(VaterMDIViewTest, TheStatusMarkerShowsTheResponsesStatus) {
  auto& screen = Screen<CSollMDIView>({MDI_ID_RESPONSE_TEXT, MDI_ID_CMD_ON});
  CSollMDIFilter filter = Parameters(0);
  screen.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter));
  // The response text lies at (10, 40)-(120, 70).
  EXPECT_EQ(screen.GetMarker(), CRect(120, 32, 128, 40));
  HDC hScreen = GetDC(nullptr);
  CDC dc;
  dc.Attach(CreateCompatibleDC(hScreen));
  HBITMAP hBitmap = CreateCompatibleBitmap(hScreen, 200, 100);
  HGDIOBJ hOld = SelectObject(dc.GetSafeHdc(), hBitmap);
  const std::pair<ULONGLONG, COLORREF> cases[] = {{1ULL << 29, 0xFF0000}, {1ULL << 9, 0x0000FF}, {1ULL << 27, 0x0000FF},
                                                  {1ULL << 29 | 1ULL << 9, 0xFF0000}, {1ULL << 1, 0x00FF00}};
  for (const auto& [ullStatus, colour] : cases) {
    SCOPED_TRACE(ullStatus);
    dc.FillSolidRect(CRect(0, 0, 200, 100), 0x00FF00);
    SetValue(*pResponse, 1, ullStatus);
    screen.DrawOverlay(nullptr, &dc);
    EXPECT_EQ(dc.GetPixel(120, 32), colour);
    EXPECT_EQ(dc.GetPixel(127, 39), colour);
    EXPECT_EQ(dc.GetPixel(128, 39), 0x00FF00u);
  }
  SelectObject(dc.GetSafeHdc(), hOld);
  DeleteObject(hBitmap);
  DeleteDC(dc.Detach());
  ReleaseDC(nullptr, hScreen);
  screen.DestroyWindow();
}

// The set-value limits come from the variable's ranges; the text must be a number inside.
TEST_F(VaterMDIViewTest, TheSetValueInputTakesNumbersWithinTheLimits) {
  pBreaker->SetRangeMin(0);
  pBreaker->SetRangeMax(100);
  pBreaker->SetSignalMin(0);
  pBreaker->SetSignalMax(100);
  pBreaker->SetValueMin(10);
  pBreaker->SetValueMax(80);
  SetValue(*pBreaker, 5);
  auto& screen = Screen<CSollMDIView>({MDI_ID_EDIT, MDI_ID_LOWER, MDI_ID_UPPER, MDI_ID_SETVALUE_UNIT});
  screen.InitSetValueInput(pBreaker);
  EXPECT_DOUBLE_EQ(screen.GetLowerLimit(), 10);
  EXPECT_DOUBLE_EQ(screen.GetUpperLimit(), 80);
  EXPECT_DOUBLE_EQ(screen.GetSetValue(), 10) << "clamped to the lower limit";
  EXPECT_EQ(screen.Text(MDI_ID_LOWER), "10");
  const std::pair<const char16_t*, bool> cases[] = {{u"10", true},  {u"80", true},  {u"45.5", true}, {u"9.99", false},
                                                    {u"80.01", false}, {u"12abc", false}, {u"", false}};
  for (const auto& [pszText, bValid] : cases) {
    double dValue = 0;
    EXPECT_EQ(screen.ParseSetValue(pszText, dValue) != FALSE, bValid) << Utf8(pszText);
  }
  screen.DestroyWindow();
}

// The parameter check: unknown drivers and read-only command variables, the response's use.
TEST_F(VaterMDIViewTest, TheParameterSetCheckFindsItsProblems) {
  CSollMDIFilter filter = Parameters(1u << 9, 0);
  std::array<CVariableRT*, MDI_LINK_COUNT> variables{};
  variables[MDI_LINK_CMD_ON] = pBreaker;
  variables[MDI_LINK_RI] = pResponse;
  WORD wMask = 0;
  // No driver of the three command drivers: bits of links 0 and 6.
  EXPECT_TRUE(CheckParameterSet(filter, variables.data(), &wMask));
  EXPECT_EQ(wMask, (1u << 0) | (1u << 6));
  EXPECT_NE(filter.m_para.wDetail & MDI_DETAIL_NUMERIC, 0) << "a response of another driver type is numeric";
  // Direct mode: no driver test, links 3..5 emptied, only the read-only command variable.
  filter.m_para.wDetail = MDI_DETAIL_DIRECT;
  filter.GetLink(MDI_LINK_CMD_3) = CProjektVariable(plant.get(), pA);
  pA->SetFlag(VARPAR_IN_OUT, FALSE);
  variables[MDI_LINK_CMD_ON] = pA;
  EXPECT_TRUE(CheckParameterSet(filter, variables.data(), &wMask));
  EXPECT_EQ(wMask, 1u << 0);
  EXPECT_EQ(filter.GetLink(MDI_LINK_CMD_3).GetVariable(), nullptr);
}

}  // namespace
