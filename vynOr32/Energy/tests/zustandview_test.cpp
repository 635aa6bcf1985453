// The state-list screen on the headless display: the hand-over of its parameters, the first
// fill, the subscription of the variables, the configuration, navigation and keys.
#include "ZustandTesting.h"


namespace {

using zustand_test::TestZustand;
using zustand_test::ZustandTest;

// Opens the state-list screen over prepared variables and checks what it subscribes, shows and
// does on commands and keys. Variables must exist before the screen opens, because opening hands
// over the parameters, subscribes the variables that pass the name, identification and driver
// criteria, waits for their values and fills the list. Most tests go through Open; those that need
// another filter or their own frame create the screen directly. A confirmed configuration runs the
// subscription again, and the sort direction is shared by all screens.
TEST_F(ZustandTest, TheFirstFillListsEverySubscribedVariableWithTheDefaultColumns) {
  Valued(1, u"Gamma", 3);
  Valued(2, u"Alpha", 1);
  Valued(3, u"Beta", 2);
  // Variables marked not to be offered to state lists are left out.
  Valued(4, u"Hidden", 4).SetFlag(VARPAR_IS_KDA_ACTIV, TRUE);
  TestZustand& screen = Open(Para());
  EXPECT_EQ(screen.GetValueCount(), 3u);
  EXPECT_EQ(screen.GetValuesReceived(), 3);
  EXPECT_EQ(screen.Headers(), (std::vector<std::string>{"TTA", "Status", "Status", "Time"}));
  EXPECT_EQ(screen.Names(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(screen.Text(ZUST_ID_COUNT), "3");
  for (DWORD dwId : {ZUST_ID_CONFIGURE, ZUST_ID_NO_ACTION_1, ZUST_ID_NO_ACTION_2, ZUST_ID_REFRESH, ZUST_ID_COUNT})
    EXPECT_TRUE(screen.Operable(dwId)) << dwId;
  // Row 0 is selected and focused.
  EXPECT_EQ(screen.Selected(), (std::vector<int>{0}));
  EXPECT_EQ(screen.GetList()->GetItemState(0, LVIS_FOCUSED), UINT{LVIS_FOCUSED});
  EXPECT_EQ(screen.GetList()->GetExtendedStyle() & (LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP),
            DWORD{LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP});
  screen.DestroyWindow();
}

TEST_F(ZustandTest, TheSubscriptionTakesOnlyVariablesOfTheNameIdentificationAndDriverCriteria) {
  struct Case {
    const char* pszName;
    std::function<void(CZustPara&)> set;
    std::vector<std::string> listed;
  };
  Valued(1, u"Pump1", 1);
  Valued(2, u"pump2", 1);
  CVariableRT& other = Valued(3, u"Valve", 1);
  // Valve is moved to a second CTrb with driver id 8, so the criterion for driver 7 leaves it out.
  other.SetTrbId(8);
  auto* pOther = new CTrb(plant.get(), u"INTERN", u"Line 2");
  pOther->SetDriverId(8);
  // The object is handed to rec and not deleted here.
  rec.AddTrb(pOther);
  // Case counts unless a row switches it off, so "Pump*" misses pump2. The last row's pattern fits
  // no variable, yet all three are listed because its criterion is off.
  const Case cases[] = {
      {"case-sensitive name", [](CZustPara& p) { p.m_nNameCriterion = 1, p.m_strNamePattern = u"Pump*"; }, {"Pump1"}},
      {"case-free name",
       [](CZustPara& p) { p.m_nNameCriterion = 1, p.m_strNamePattern = u"pump*", p.m_nCaseSensitive = 0; },
       {"Pump1", "pump2"}},
      {"identification", [](CZustPara& p) { p.m_nIdentCriterion = 1, p.m_strIdentPattern = u"?alve"; }, {"Valve"}},
      {"driver", [](CZustPara& p) { p.m_nDriverCriterion = 1, p.m_dwDriverId = 7; }, {"Pump1", "pump2"}},
      {"pattern while the criterion is off", [](CZustPara& p) { p.m_strNamePattern = u"x"; },
       {"Pump1", "pump2", "Valve"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    CZustPara para = Para();
    c.set(para);
    TestZustand& screen = Open(para);
    // The value count equals the listed names: a variable that fails one of these criteria is not
    // subscribed at all, rather than subscribed and then hidden.
    EXPECT_EQ(screen.GetValueCount(), c.listed.size());
    EXPECT_EQ(screen.Names(), c.listed);
    screen.DestroyWindow();
  }
}

TEST_F(ZustandTest, WithoutAnyVariableTheSubscriptionFailsAndTheButtonsStayLocked) {
  TestZustand& screen = Open(Para());
  // An empty recorder leaves no connection, and the count field stays blank. This differs from a
  // subscription in which no variable passes, where the connection exists and the count reads "0".
  EXPECT_EQ(screen.GetConnection(), nullptr);
  for (DWORD dwId : {ZUST_ID_CONFIGURE, ZUST_ID_NO_ACTION_1, ZUST_ID_NO_ACTION_2}) EXPECT_FALSE(screen.Operable(dwId));
  EXPECT_TRUE(screen.Operable(ZUST_ID_REFRESH));
  EXPECT_EQ(screen.Text(ZUST_ID_COUNT), "");
  screen.DestroyWindow();
}

TEST_F(ZustandTest, WhenNoVariablePassesTheWaitEndsAtOnceAndTheCountIsZero) {
  Valued(1, u"Pump1", 1);
  CZustPara para = Para();
  para.m_nNameCriterion = 1;
  para.m_strNamePattern = u"zzz";
  const DWORD dwStart = GetTickCount();
  TestZustand& screen = Open(para);
  // No value can arrive for an empty subscription, so waiting for one would only run into the time
  // limit. The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to
  // 0x10 gives 32 milliseconds.
  EXPECT_LT(GetTickCount() - dwStart, 30000u);
  EXPECT_NE(screen.GetConnection(), nullptr);
  EXPECT_EQ(screen.GetList()->GetItemCount(), 0);
  EXPECT_EQ(screen.Text(ZUST_ID_COUNT), "0");
  EXPECT_TRUE(screen.Operable(ZUST_ID_CONFIGURE));
  screen.DestroyWindow();
}

TEST_F(ZustandTest, AValueThatArrivesDuringTheWaitIsTakenOver) {
  // The last argument leaves the variable without a value for now, which the next line makes sure
  // of. Time 2000 later shows that the value taken over is the one that came during the wait.
  CVariableRT& late = Valued(1, u"Late", 42, 0, 2000, false);
  ASSERT_FALSE(late.HasValue());
  TestZustand& screen = Open(Para());
  EXPECT_EQ(screen.GetValuesReceived(), 1);
  ASSERT_NE(screen.FindValue(&late), nullptr);
  EXPECT_EQ(screen.FindValue(&late)->GetTimeSek(), 2000u);
  EXPECT_EQ(screen.Names(), (std::vector<std::string>{"Late"}));
  screen.DestroyWindow();
}

TEST_F(ZustandTest, AScreenWithoutTheListOpensAndFillsNothing) {
  Valued(1, u"Pump1", 1);
  TestZustand& screen = Open(Para(), {ZUST_ID_CONFIGURE, ZUST_ID_COUNT});
  EXPECT_EQ(screen.GetList(), nullptr);
  EXPECT_EQ(screen.GetConnection(), nullptr);
  EXPECT_EQ(screen.GetValueCount(), 0u);
  // Without the list control GetList returns null, so both commands must cope with that. The test
  // only needs them to return.
  screen.Command(ZUST_ID_REFRESH);
  screen.Command(ZUST_ID_ROW_DOWN);
  screen.DestroyWindow();
}

TEST_F(ZustandTest, AFilterOfAnotherClassGivesDefaultParametersAndNoFill) {
  Valued(1, u"Pump1", 1);
  auto* pScreen = new TestZustand(frame, plant.get(), zustand_test::kAllIds);
  // Set to 1 as a marker: finding 0 again later proves that the parameters were replaced by
  // defaults and not just left alone.
  pScreen->GetPara()->m_nNameCriterion = 1;
  CBildFilter other(plant.get());
  EXPECT_EQ(pScreen->SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&other)), 0);
  EXPECT_EQ(pScreen->SendMessage(WM_BILD_SET_FILTER, 0, 0), 0);
  // The queue is emptied before the checks, so a fill still waiting there would show up in the
  // counts.
  Drain();
  EXPECT_EQ(pScreen->GetPara()->m_nNameCriterion, 0);
  EXPECT_EQ(pScreen->GetValueCount(), 0u);
  EXPECT_EQ(pScreen->GetList()->GetItemCount(), 0);
  pScreen->DestroyWindow();
}

TEST_F(ZustandTest, ConfigureAtOpenRunsTheSheetAndACancelledSheetStillFills) {
  Valued(1, u"Pump1", 1);
  CZustPara para = Para();
  para.m_nConfigureAtOpen = 1;
  TestZustand& screen = Open(para, zustand_test::kAllIds, [](TestZustand& s) {
    s.configure = [](CZustPara& edited) {
      edited.m_nNameCriterion = 1;  // the working copy, discarded by the cancel
      return FALSE;
    };
  });
  EXPECT_EQ(screen.nConfigured, 1);
  EXPECT_EQ(screen.GetPara()->m_nNameCriterion, 0);
  EXPECT_EQ(screen.Names(), (std::vector<std::string>{"Pump1"}));
  screen.DestroyWindow();
}

TEST_F(ZustandTest, AConfirmedConfigurationSubscribesAgainAndRebuildsTheColumns) {
  Valued(1, u"Pump1", 1);
  Valued(2, u"Valve", 2);
  TestZustand& screen = Open(Para());
  // Returning TRUE confirms the sheet, and the edited copy becomes the screen's parameters. "V*"
  // then leaves one subscribed value instead of two.
  screen.configure = [](CZustPara& edited) {
    edited.m_nNameCriterion = 1;
    edited.m_strNamePattern = u"V*";
    edited.m_shown = {1, 1, 1, 0, 0, 0, 0};
    edited.m_columnOrder = {1, 2, 3};
    return TRUE;
  };
  screen.Command(ZUST_ID_CONFIGURE);
  EXPECT_EQ(screen.nConfigured, 1);
  EXPECT_EQ(screen.GetValueCount(), 1u);
  EXPECT_EQ(screen.Headers(), (std::vector<std::string>{"TTA", "Identification", "Value"}));
  EXPECT_EQ(screen.Rows(), (std::vector<std::vector<std::string>>{{"Valve", "Valve", "2"}}));
  // A cancelled sheet changes nothing.
  screen.configure = [](CZustPara& edited) {
    edited.m_strNamePattern = u"P*";
    return FALSE;
  };
  screen.Command(ZUST_ID_CONFIGURE);
  // Had the cancelled "P*" been taken over, Pump1 would stand here.
  EXPECT_EQ(screen.Names(), (std::vector<std::string>{"Valve"}));
  screen.DestroyWindow();
}

TEST_F(ZustandTest, TheFunctionOfTheScreenCarriesItsParameters) {
  Valued(1, u"Pump1", 1);
  CZustPara para = Para();
  para.m_nExclStatusCriterion = 1;
  para.m_strOutputFile = u"out.csv";
  TestZustand& screen = Open(para);
  CFktBild function(plant.get());
  EXPECT_TRUE(screen.GetBildFkt(&function));
  const auto* pCarried = dynamic_cast<const CZustPara*>(function.GetFilter());
  // The cast gives null if the function carries a filter of another class, so the test must stop
  // here before reading the fields.
  ASSERT_NE(pCarried, nullptr);
  EXPECT_EQ(pCarried->m_nExclStatusCriterion, 1);
  EXPECT_EQ(zustand_test::Utf8(pCarried->m_strOutputFile), "out.csv");
  // Compares addresses: the filter is the screen's own parameter object, not a copy.
  EXPECT_EQ(screen.GetFilter(), screen.GetPara());
  EXPECT_EQ(std::u16string(screen.GetFilterKey()), u"zustand");
  screen.DestroyWindow();
}

TEST_F(ZustandTest, TheNavigationButtonsMoveASingleSelectionWithinTheRows) {
  const char16_t* names[] = {u"A", u"B", u"C", u"D", u"E"};
  for (DWORD n = 1; n <= 5; ++n) Valued(n, names[n - 1], n);
  TestZustand& screen = Open(Para());
  // A page step is one row less than fits on a page, so one row stays in view.
  const int nPage = screen.GetList()->GetCountPerPage() - 1;
  struct Case {
    UINT nCommand;
    int nFrom;
    int nTo;
  };
  // Moves stop at the first and last row: up from 0 stays at 0, down from 4 stays at 4. With 3
  // rows to a page, page down goes from 0 to 2; with 20 the step of 19 is cut to row 4.
  const Case cases[] = {{ZUST_ID_ROW_DOWN, 0, 1}, {ZUST_ID_ROW_UP, 1, 0},       {ZUST_ID_ROW_UP, 0, 0},
                        {ZUST_ID_ROW_DOWN, 4, 4}, {ZUST_ID_PAGE_UP, 2, 0},      {ZUST_ID_PAGE_DOWN, 0, std::min(nPage, 4)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nCommand);
    screen.Select({c.nFrom});
    screen.Command(c.nCommand);
    EXPECT_EQ(screen.Selected(), (std::vector<int>{c.nTo}));
  }
  // Two selected rows: nothing moves.
  screen.Select({1, 2});
  screen.Command(ZUST_ID_ROW_DOWN);
  EXPECT_EQ(screen.Selected(), (std::vector<int>{1, 2}));
  screen.DestroyWindow();
}

TEST_F(ZustandTest, ControlThenASelectsEveryRowAndAAloneDoesNothing) {
  Valued(1, u"A", 1);
  Valued(2, u"B", 2);
  Valued(3, u"C", 3);
  TestZustand& screen = Open(Para());
  screen.Select({1});
  screen.OnListKeyDown('A');
  EXPECT_EQ(screen.Selected(), (std::vector<int>{1}));
  // The handler gets one key code per call, so the screen has to remember Ctrl until the A
  // arrives.
  screen.OnListKeyDown(VK_CONTROL);
  screen.OnListKeyDown('A');
  EXPECT_EQ(screen.Selected(), (std::vector<int>{0, 1, 2}));
  screen.DestroyWindow();
}

TEST_F(ZustandTest, EveryNewStateListResetsTheSharedSortDirection) {
  Valued(1, u"A", 1);
  TestZustand& first = Open(Para());
  first.OnColumnClick(0);
  EXPECT_EQ(CZustandView::GetSortDirection(), ZUST_SORT_DESCENDING);
  // The direction belongs to the class, not to one screen. Opening the second list therefore also
  // resets it for the first, which is still open.
  TestZustand& second = Open(Para());
  EXPECT_EQ(CZustandView::GetSortDirection(), ZUST_SORT_ASCENDING);
  second.DestroyWindow();
  first.DestroyWindow();
}

TEST_F(ZustandTest, TheCloseButtonClosesTheFrame) {
  Valued(1, u"A", 1);
  struct Frame : CWnd {
    int nClosed = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_CLOSE) {
        // Counts the message and swallows it. The default handling of WM_CLOSE would destroy the
        // frame while the screen in it is still needed.
        ++nClosed;
        return 0;
      }
      return CWnd::WindowProc(message, wParam, lParam);
    }
  } own;
  ASSERT_TRUE(own.CreateEx(0, nullptr, u"own", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  auto* pScreen = new TestZustand(own, plant.get(), zustand_test::kAllIds);
  pScreen->Command(ZUST_ID_CLOSE);
  // No messages are pumped in between, so the close has to reach the frame during the command
  // itself.
  EXPECT_EQ(own.nClosed, 1);
  // The screen goes before its frame, which is a local object of this test.
  pScreen->DestroyWindow();
  own.DestroyWindow();
}

}  // namespace
