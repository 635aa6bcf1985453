// Wildcard name substitution: single patterns and pattern lists.
#include "vynor/Dynele32/WildcardReplace.h"

#include <gtest/gtest.h>

namespace {

std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

}  // namespace

TEST(WildcardReplace, PatternsKeepWhatTheirWildcardsStandFor) {
  struct Case {
    const char16_t* pattern;
    const char16_t* source;
    BOOL bCaseSensitive;
    BOOL bFits;
    const char* result;
  };
  const Case cases[] = {
      {u"*Pump", u"Plant1.Pump", TRUE, TRUE, "Plant1.Motor"},
      {u"Pump??", u"Pump12", TRUE, TRUE, "Motor12"},
      {u"Pump??", u"Pump1", TRUE, FALSE, ""},
      {u"Pump??", u"Pump123", TRUE, FALSE, ""},
      {u"??Pump", u"A.Pump", TRUE, TRUE, "A.Motor"},
      {u"??Pump", u"AB.Pump", TRUE, FALSE, ""},
      {u"Pump", u"XPump", TRUE, FALSE, ""},
      {u"Pump", u"PumpX", TRUE, TRUE, "MotorX"},
      {u"*pump", u"Plant1.PUMP", FALSE, TRUE, "Plant1.Motor"},
      {u"*pump", u"Plant1.PUMP", TRUE, FALSE, ""},
      {u"*", u"Plant1.Pump", TRUE, TRUE, "MotorPlant1.Pump"},
  };
  for (const Case& c : cases) {
    CString result;
    EXPECT_EQ(ReplaceWildcardPart(c.pattern, u"Motor", c.source, result, c.bCaseSensitive), c.bFits)
        << Utf8(c.pattern) << " " << Utf8(c.source);
    EXPECT_EQ(Utf8(result), c.result) << Utf8(c.pattern) << " " << Utf8(c.source);
  }
}

TEST(WildcardReplace, ListsTryTheirPairsInOrder) {
  for (BOOL bCaseSensitive : {TRUE, FALSE}) {
    CString result = u"old";
    EXPECT_TRUE(ReplaceWildcardPartList(u"A*;*Pump", u"X;Motor", u"Plant1.Pump", result, bCaseSensitive));
    EXPECT_EQ(Utf8(result), "Plant1.Motor");
  }
  CString result;
  EXPECT_FALSE(ReplaceWildcardPartList(u"A*;B*", u"X;Y", u"Plant1.Pump", result, TRUE));
  EXPECT_FALSE(ReplaceWildcardPartList(u"*Pump", u"", u"Plant1.Pump", result, TRUE));
}
