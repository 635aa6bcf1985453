// The state list's refresh: the columns and their widths, the cells of a row, the criteria that
// the refresh tests and the sorting by a column.
#include "ZustandTesting.h"

namespace {

using zustand_test::StateTable;
using zustand_test::TestZustand;
using zustand_test::ZustandTest;

// Fills the recorder with variables of known value, status, time and limit state and compares the
// list that a screen builds from them. A test creates its variables first and opens the screen
// afterwards, because opening already fills the list. SetUp stores a three-state table as matrix
// 5, and Bind ties a variable to one of its states. From then on a refresh command, a column click
// or a direct AddRow changes the rows, which are read back as text.
class ZustandRefreshTest : public ZustandTest {
 protected:
  // Borrowed pointer: rec.matrices owns the table. It is taken before the move, which hands over
  // ownership without moving the object.
  StateTable* pTable = nullptr;

  void SetUp() override {
    ZustandTest::SetUp();
    auto pOwn = std::make_unique<StateTable>(3);
    pTable = pOwn.get();
    rec.matrices[5] = std::move(pOwn);
    const struct {
      WORD wGroup, wClass;
      const char16_t* pszText;
    } states[] = {{0, 0, u"Normal"}, {2, 1, u"High"}, {1, 3, u"Low"}};
    for (int n = 0; n < 3; ++n) {
      pTable->State(n).wAlarmGroup = states[n].wGroup;
      pTable->State(n).SetClassIndex(states[n].wClass);
      pTable->State(n).SetText(states[n].pszText);
    }
  }
  // The variable's current limit state becomes the table's state n.
  void Bind(CVariableRT& variable, int nState) {
    // The 5 must match the key under which SetUp stored the table.
    variable.SetRema(5);
    variable.SetFlag(VARPAR_IS_REMA_ACTIV, TRUE);
    variable.GetMatrixState()->AttachMatrix(&variable);
    // The state number stands in the upper 16 bits, so state 2 is passed as 0x20000. The table's
    // own choice for this variable id is set to the same number, and the two must agree.
    variable.GetMatrixState()->SetCurrentState(static_cast<LONG>(nState) << 16);
    pTable->chosen[variable.GetId()] = nState;
  }
  static DWORD Now() { return static_cast<DWORD>(CTime::GetCurrentTime().GetTime()); }
};

TEST_F(ZustandRefreshTest, TheDefaultColumnsShareTheListWidthLessTwelvePixelsByTheirWeights) {
  Valued(1, u"A", 1);
  TestZustand& screen = Open(Para());
  CRect client;
  screen.GetList()->GetClientRect(&client);
  const int nWidth = client.Width() - 12;
  const int weights[] = {30, 60, 30, 17};
  ASSERT_EQ(screen.GetColumnCount(), 4);
  // The weights add up to 137, and the product is formed before the division because 30 / 137
  // alone would be 0. With 800 pixels left the columns get 175, 350, 175 and 99, so rounding down
  // leaves one pixel over.
  for (int n = 0; n < 4; ++n) EXPECT_EQ(screen.GetList()->GetColumnWidth(n), nWidth * weights[n] / 137) << n;
  EXPECT_EQ(screen.GetColumnIndex(ZUST_COL_TTA), 0);
  EXPECT_EQ(screen.GetColumnIndex(ZUST_COL_STATUS_BITS), 1);
  EXPECT_EQ(screen.GetColumnIndex(ZUST_COL_LIMIT_TEXT), 2);
  EXPECT_EQ(screen.GetColumnIndex(ZUST_COL_TIME), 3);
  EXPECT_EQ(screen.GetColumnIndex(ZUST_COL_VALUE), -1);
  screen.DestroyWindow();
}

TEST_F(ZustandRefreshTest, AnIdThatNamesNoColumnMakesNoneAndTheOthersKeepTheirOrder) {
  Valued(1, u"A", 1);
  CZustPara para = Para();
  para.m_shown = {1, 1, 1, 1, 0, 0, 0};
  // Ids 7 and 9 name no column. An index counts only the columns made, so the value column, sixth
  // in this order, gets index 3.
  para.m_columnOrder = {4, 7, 2, 9, 1, 3};
  TestZustand& screen = Open(para);
  EXPECT_EQ(screen.Headers(), (std::vector<std::string>{"Unit", "Identification", "TTA", "Value"}));
  EXPECT_EQ(screen.GetColumnIndex(ZUST_COL_UNIT), 0);
  EXPECT_EQ(screen.GetColumnIndex(ZUST_COL_VALUE), 3);
  screen.DestroyWindow();
}

TEST_F(ZustandRefreshTest, ARowShowsNameIdentificationValueUnitStatusBitsAndLimitText) {
  CVariableRT& variable = Valued(1, u"Pump", 12.5, (1ULL << 0) | (1ULL << 17) | (1ULL << 26), 1000);
  variable.SetDigits(1);
  variable.SetUnit(u"bar");
  Bind(variable, 1);
  CZustPara para = Para();
  para.m_shown = {1, 1, 1, 1, 1, 1, 1};
  para.m_columnOrder = {1, 2, 3, 4, 5, 6, 8};
  TestZustand& screen = Open(para);
  // Bit 26 has no short text.
  EXPECT_EQ(screen.Rows(),
            (std::vector<std::vector<std::string>>{{"Pump", "Pump", "12.5", "bar", "M1 SPONT ", "High", ""}}));
  // A value that has not arrived shows "?" in the value, unit, status and limit-text cells.
  screen.AddRow(variable, W());
  // AddRow places the new row at index 0, ahead of the one from the refresh. Name and
  // identification come from the variable, so they appear even without a value.
  EXPECT_EQ(screen.Rows()[0], (std::vector<std::string>{"Pump", "Pump", "?", "?", "?", "?", ""}));
  screen.DestroyWindow();
}

TEST_F(ZustandRefreshTest, TheRefreshListsTheVariablesThatPassEverySwitchedOnCriterion) {
  // A: recent, group 2 class 1 "High"; B: old, group 0 "Normal"; C: in the future, group 1 class 3 "Low".
  Bind(Valued(1, u"A", 10, 0x1, Now() - 10), 1);
  Bind(Valued(2, u"B", 20, 0x2, Now() - 100000), 0);
  // A time stamp in the future does not count as too old, so C passes a maximum age of 3600
  // seconds while B, 100000 seconds old, fails.
  Bind(Valued(3, u"C", 10, 0x3, Now() + 1000), 2);
  struct Case {
    const char* pszName;
    std::function<void(CZustPara&)> set;
    std::vector<std::string> listed;
  };
  // The first number in the group and class lists is a count: {1, 2} means one group, number 2, so
  // C with group 1 stays out, and {2, 1, 3} means the two classes 1 and 3. Without a list, a group
  // or class other than 0 passes. Status compares the masked bits: with mask 3 and pattern 1 only
  // A's 0x1 fits, while mask 0 lets all three through. Exclusion with 2 and 2 drops B (0x2) and C
  // (0x3). Criteria are joined by AND: time leaves A and C, value 20 only B, so nothing remains.
  const Case cases[] = {
      {"no criterion", [](CZustPara&) {}, {"A", "B", "C"}},
      {"any alarm group", [](CZustPara& p) { p.m_nAlarmGroupCriterion = 1; }, {"A", "C"}},
      {"alarm group 2", [](CZustPara& p) { p.m_nAlarmGroupCriterion = 1, p.m_alarmGroups = {1, 2}; }, {"A"}},
      {"any alarm class", [](CZustPara& p) { p.m_nAlarmClassCriterion = 1; }, {"A", "C"}},
      {"alarm class 1 or 3", [](CZustPara& p) { p.m_nAlarmClassCriterion = 1, p.m_alarmClasses = {2, 1, 3}; },
       {"A", "C"}},
      {"limit text", [](CZustPara& p) { p.m_nLimitTextCriterion = 1, p.m_strLimitTextPattern = u"H*"; }, {"A"}},
      {"limit text without case",
       [](CZustPara& p) { p.m_nLimitTextCriterion = 1, p.m_strLimitTextPattern = u"?o*", p.m_nCaseSensitive = 0; },
       {"B", "C"}},
      {"value", [](CZustPara& p) { p.m_nValueCriterion = 1, p.m_dValue = 10; }, {"A", "C"}},
      {"status", [](CZustPara& p) { p.m_nStatusCriterion = 1, p.m_ullStatusMask = 3, p.m_ullStatusPattern = 1; }, {"A"}},
      {"status without mask", [](CZustPara& p) { p.m_nStatusCriterion = 1, p.m_ullStatusPattern = 1; }, {"A", "B", "C"}},
      {"exclusion", [](CZustPara& p) { p.m_nExclStatusCriterion = 1, p.m_ullExclMask = 2, p.m_ullExclPattern = 2; },
       {"A"}},
      {"time", [](CZustPara& p) { p.m_nTimeCriterion = 1, p.m_nMaxAge = 3600; }, {"A", "C"}},
      {"two criteria", [](CZustPara& p) { p.m_nTimeCriterion = 1, p.m_nMaxAge = 3600, p.m_nValueCriterion = 1,
                                          p.m_dValue = 20; },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    CZustPara para = Para();
    c.set(para);
    TestZustand& screen = Open(para);
    EXPECT_EQ(screen.Names(), c.listed);
    EXPECT_EQ(screen.Text(ZUST_ID_COUNT), std::to_string(c.listed.size()));
    screen.DestroyWindow();
  }
}

TEST_F(ZustandRefreshTest, AValueWithoutTimeStampFailsTheTimeCriterion) {
  Valued(1, u"A", 1, 0, Now());
  CZustPara para = Para();
  para.m_nTimeCriterion = 1;
  para.m_nMaxAge = 60;
  TestZustand& screen = Open(para);
  EXPECT_EQ(screen.Names(), (std::vector<std::string>{"A"}));
  CVariableRT& variable = *static_cast<CVariableRT*>(rec.GetVariableById(1));
  // AddRow does not test the criteria, so the list holds two rows until the refresh builds it
  // anew.
  screen.AddRow(variable, W());  // no time stamp
  EXPECT_EQ(screen.GetList()->GetItemCount(), 2);
  screen.Command(ZUST_ID_REFRESH);
  EXPECT_EQ(screen.Names(), (std::vector<std::string>{"A"}));
  screen.DestroyWindow();
}

TEST_F(ZustandRefreshTest, AColumnClickSortsItAscendingAndASecondClickTurnsTheDirection) {
  Valued(1, u"b", 1, 0x2);
  Valued(2, u"A", 2, 0x1);
  Valued(3, u"C", 3, 0x3);
  CZustPara para = Para();
  para.m_shown = {1, 0, 1, 0, 0, 0, 0};
  para.m_columnOrder = {1, 3};
  TestZustand& screen = Open(para);
  // The name order ignores case: by character code "b" would come after "C". Column 0 is already
  // sorted ascending after opening, which is why the first click on it gives descending.
  EXPECT_EQ(screen.Names(), (std::vector<std::string>{"A", "b", "C"}));
  screen.OnColumnClick(0);
  EXPECT_EQ(CZustandView::GetSortDirection(), ZUST_SORT_DESCENDING);
  EXPECT_EQ(screen.Names(), (std::vector<std::string>{"C", "b", "A"}));
  screen.OnColumnClick(0);
  EXPECT_EQ(screen.Names(), (std::vector<std::string>{"A", "b", "C"}));
  // Another column: ascending by its texts.
  screen.OnColumnClick(0);
  // The click before left the direction descending, so this shows that a change of column starts
  // again with ascending. The values 1, 2 and 3 give b, A, C.
  screen.OnColumnClick(1);
  EXPECT_EQ(CZustandView::GetSortDirection(), ZUST_SORT_ASCENDING);
  EXPECT_EQ(screen.GetSortColumn(), 1);
  EXPECT_EQ(screen.Names(), (std::vector<std::string>{"b", "A", "C"}));
  screen.DestroyWindow();
}

TEST_F(ZustandRefreshTest, ASortColumnBeyondTheLastColumnIsLimitedToIt) {
  Valued(1, u"b", 3);
  Valued(2, u"a", 1);
  CZustPara para = Para();
  para.m_shown = {1, 0, 1, 0, 0, 0, 0};
  para.m_columnOrder = {1, 3};
  TestZustand& screen = Open(para);
  // Only indexes 0 and 1 exist here. The refresh brings 6 down to 1 before it sorts by the values.
  screen.SetSortColumn(6);
  screen.Command(ZUST_ID_REFRESH);
  EXPECT_EQ(screen.GetSortColumn(), 1);
  EXPECT_EQ(screen.Names(), (std::vector<std::string>{"a", "b"}));
  screen.DestroyWindow();
}

TEST_F(ZustandRefreshTest, WithoutCaseALowerCasePatternFindsUpperCaseNames) {
  Valued(1, u"PUMP1", 1);
  Valued(2, u"Valve", 1);
  for (LONG nCase : {0, 1}) {
    SCOPED_TRACE(nCase);
    CZustPara para = Para();
    para.m_nNameCriterion = 1;
    para.m_strNamePattern = u"pu*";
    // 0 switches case off, so "pu*" finds PUMP1; with 1 it finds nothing.
    para.m_nCaseSensitive = nCase;
    TestZustand& screen = Open(para);
    EXPECT_EQ(screen.Names(), nCase == 0 ? std::vector<std::string>{"PUMP1"} : std::vector<std::string>{});
    screen.DestroyWindow();
  }
}

}  // namespace
