// The reference file of exceptional states: the rule of each line worked out from a table of
// lines, values and statuses; the order of the rows; a name that leaves the project folder.
#include "ZustandTesting.h"

namespace {

using zustand_test::TestZustand;
using zustand_test::ZustandTest;

class ZustandReferenceTest : public ZustandTest {
 protected:
  CVariableRT* pV = nullptr;

  void SetUp() override {
    ZustandTest::SetUp();
    pV = &Valued(1, u"V", 0);
  }
  CZustPara Exceptional(const char16_t* pszFile = u"ref.txt") {
    CZustPara para = Para();
    para.m_nExceptionalMode = 1;
    para.m_strReferenceFile = pszFile;
    return para;
  }
  void WriteFile(const std::string& text) { root.write("Plant/ref.txt", text); }
  // The variable's value and status, as the screen's subscription hears them.
  void Set(TestZustand& screen, double dValue, ULONGLONG ullStatus) {
    W value(QV_TYPE_DINT, dValue);
    value.SetStatus(ullStatus);
    value.SetTimeSek(1000);
    pV->SetValueW(&value);
    screen.GetConnection()->OnNewValue(pV);
  }
};

TEST_F(ZustandReferenceTest, EachLineListsItsVariableWhenItsRuleFindsItExceptional) {
  struct Case {
    const char* pszLine;
    double dValue;
    ULONGLONG ullStatus;
    bool bListed;
  };
  const Case cases[] = {
      {"V", 5, 0, true},  // a name alone always lists
      {"V =1", 1, 0, true},
      {"V =1", 2, 0, false},
      {"V 0 1", 0, 0x1, true},  // the status mask lists whatever the value
      {"V 0 1", 0, 0x0, false},
      {"V 0 1", 3, 0x0, true},  // a number alone: exceptional when different
      {"V 0 1 4", 0, 0x5, false},  // the exclusion mask keeps the line out
      {"V 0 1 4", 0, 0x1, true},
      {"V;=5;1;0;2", 5, 0x3, true},  // the cancel mask gives the value condition the say
      {"V;=5;1;0;2", 6, 0x3, false},
      {"V <3", 2, 0, true},
      {"V <3", 3, 0, false},
      {"V >3", 4, 0, true},
      {"V !3", 3, 0, false},
      {"V !3", 4, 0, true},
      {"V =9 0x10", 1, 0x10, true},  // hexadecimal mask
      {"V =9 010", 1, 0x8, true},    // octal mask
      {"V =9 010", 1, 0x10, false},
      {"V abc", 5, 0, true},  // no number reads as 0
      {"V  ;; =2.5e0", 2.5, 0, true},
      {"Unknown", 5, 0, false},
      {"", 5, 0, false},
  };
  TestZustand& screen = Open(Exceptional());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszLine);
    WriteFile(std::string(c.pszLine) + "\r\n");
    Set(screen, c.dValue, c.ullStatus);
    screen.Command(ZUST_ID_REFRESH);
    EXPECT_EQ(screen.Names(), c.bListed ? std::vector<std::string>{"V"} : std::vector<std::string>{});
    EXPECT_EQ(screen.Text(ZUST_ID_COUNT), c.bListed ? "1" : "0");
  }
  screen.DestroyWindow();
}

TEST_F(ZustandReferenceTest, TheRowsStandInReverseFileOrderUnsorted) {
  Valued(2, u"A", 1);
  Valued(3, u"Z", 1);
  WriteFile("A\r\nV =7\r\nZ\nV\r\n");
  TestZustand& screen = Open(Exceptional());
  EXPECT_EQ(screen.Names(), (std::vector<std::string>{"V", "Z", "A"}));
  screen.DestroyWindow();
}

TEST_F(ZustandReferenceTest, AVariableWithoutSubscriptionOrAMissingFileAddsNoRow) {
  WriteFile("V\r\n");
  CZustPara para = Exceptional();
  // The name criterion keeps V out of the subscription.
  para.m_nNameCriterion = 1;
  para.m_strNamePattern = u"X*";
  Valued(2, u"X", 1);
  TestZustand& screen = Open(para);
  EXPECT_EQ(screen.GetList()->GetItemCount(), 0);
  screen.DestroyWindow();
  TestZustand& missing = Open(Exceptional(u"none.txt"));
  EXPECT_EQ(missing.GetList()->GetItemCount(), 0);
  EXPECT_EQ(missing.Text(ZUST_ID_COUNT), "0");
  missing.DestroyWindow();
}

TEST_F(ZustandReferenceTest, ANameThatLeavesTheProjectFolderIsRefusedAndLogged) {
  root.write("secret.txt", "V\r\n");
  const char16_t* names[] = {u"..\\secret.txt", u"../secret.txt", u"\\secret.txt", u"C:secret.txt",
                             u"a\\..\\..\\secret.txt"};
  for (const char16_t* pszName : names) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(pszName));
    projekt_test::ErrorLogCapture log;
    TestZustand& screen = Open(Exceptional(pszName));
    EXPECT_EQ(screen.GetList()->GetItemCount(), 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("Reference file outside the project folder refused: "), std::string::npos);
    screen.DestroyWindow();
  }
  for (const char16_t* pszName : {u"ref.txt", u"sub\\ref.txt", u"a..b.txt"})
    EXPECT_TRUE(ZustReferenceStaysInFolder(pszName)) << vyn::Utf16ToUtf8(pszName);
}

}  // namespace
