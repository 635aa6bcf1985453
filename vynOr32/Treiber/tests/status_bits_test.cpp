// Status bits as text: the list of the bits' short names, and one bit read back from a text
// by whole words.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "vynor/Treiber/StatusBits.h"

namespace {

class StatusBitsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(projekt->ReadStatusTexts()); }

  projekt_test::RTRoot root;
  // Bit 5 is renamed; bit 30 has a name that bit 13's is a part of.
  projekt_test::RTRoot::ProjektRT projekt = root.Make(projekt_test::RTRoot::Demo(
      {{u"STATUS", u"STATUS5", u"ALARM_X;Alarm"}, {u"STATUS", u"STATUS30", u"MAN;Manual"}}));
};

}  // namespace

TEST_F(StatusBitsTest, FormatListsTheShortNamesOfTheSetBits) {
  const auto bit = [](int n) { return 1ULL << n; };
  struct Case {
    ULONGLONG ullStatus;
    BOOL bWithValues;
    const char* text;
  } cases[] = {
      {0, TRUE, ""},
      {bit(0) | bit(5), FALSE, "M1,ALARM_X"},
      {bit(0) | bit(5), TRUE, "M1=1,ALARM_X=1"},
      // 21 and 22 are never listed, 26 has no text; 16 and 63 carry no value.
      {bit(21) | bit(22) | bit(26), TRUE, ""},
      {bit(16) | bit(20) | bit(27) | bit(63), TRUE, "GI,OFF=1,ALT_VAL=1,RES63"},
      {bit(15) | bit(18), TRUE, "M16=1,INVALID"},
  };
  for (const Case& c : cases) {
    CString text(u"old");
    FormatStatusBits(projekt.get(), c.ullStatus, text, c.bWithValues);
    EXPECT_EQ(projekt_test::Utf8(text), c.text) << c.ullStatus;
  }
}

TEST_F(StatusBitsTest, ParseFindsTheBitAsAWholeWord) {
  struct Case {
    int bit;
    const char16_t* text;
    BOOL bFound;
    int value;
  } cases[] = {
      {0, u"M1=1", TRUE, 1},
      {0, u"m1:0", TRUE, 0},
      {0, u"M1 1", TRUE, 1},
      {0, u"M14=1,M1=0", TRUE, 0},  // the first whole word, not the start of M14
      {13, u"M14=1,M1=0", TRUE, 1},
      {0, u"XM1=1", FALSE, 0},      // part of another word
      {0, u"_M1=1", FALSE, 0},
      {0, u"M1=10", FALSE, 0},      // the digit starts a longer word
      {0, u"M1=2", FALSE, 0},
      {0, u"M1=", FALSE, 0},
      {0, u"M1", FALSE, 0},
      {0, u"", FALSE, 0},
      {0, u"M1==1", FALSE, 0},
      {0, u"M1=1x,M1=0", TRUE, 0},  // the first occurrence is no whole word
      {12, u"MAN=1", FALSE, 0},     // MAN_VAL is not MAN
      {30, u"MAN_VAL=1,MAN=0", TRUE, 0},
      {5, u"alarm_x=1", TRUE, 1},
      {26, u"INFO=1", FALSE, 0},    // a bit without text
  };
  for (const Case& c : cases) {
    int nValue = 7;
    EXPECT_EQ(ParseStatusBit(projekt.get(), c.bit, c.text, nValue), c.bFound)
        << c.bit << " " << vyn::Utf16ToUtf8(c.text);
    EXPECT_EQ(nValue, c.value) << c.bit << " " << vyn::Utf16ToUtf8(c.text);
  }
  int nValue = 7;
  EXPECT_FALSE(ParseStatusBit(nullptr, 0, u"M1=1", nValue));
  EXPECT_EQ(nValue, 0);
}
