// The pointer instrument's record at every gate, with the defaults of older layouts.
#include "vynor/Dynele32/EleZeiger.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ProcessTesting.h"

using namespace dynele_test;
using namespace screens_test;

namespace {

Bytes Double(double d) {
  unsigned long long bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  return Dword(static_cast<DWORD>(bits)) + Dword(static_cast<DWORD>(bits >> 32));
}

}  // namespace

TEST(EleZeigerRecord, EachGateReadsItsFieldAndOlderLayoutsTakeTheLoadDefaults) {
  struct Case {
    const char* what;
    WORD wVersion, wSub;
    Bytes tail;
    WORD wFormat;
    BOOL bSuffix, bZeros, bState;
  } cases[] = {
      {"current", 6500, 10, Word(4) + Bytes{0, 1, 0}, 4, FALSE, TRUE, FALSE},
      {"before 6500/10", 6221, 9, Word(4) + Bytes{0, 1}, 4, FALSE, TRUE, TRUE},
      {"before 6221/9", 6220, 8, Word(4) + Bytes{0}, 4, FALSE, FALSE, TRUE},
      {"before 6220/8", 6200, 7, Word(4), 4, TRUE, FALSE, TRUE},
      {"before 6200/7", 6100, 10, Bytes{}, 0, TRUE, FALSE, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes record =
        Word(c.wVersion) + Word(c.wSub) + DynBaseRecord(c.wVersion) + Word(225) + Double(2.5) + Double(10.0) + c.tail;
    CEleZeiger element;
    element.m_wNumberFormat = 9;
    element.m_bBaseSuffix = FALSE;
    element.m_bLeadingZeros = TRUE;
    element.m_bUseStateColor = FALSE;
    LoadRecord(element, record, c.wVersion);
    EXPECT_EQ(element.m_wStartAngle, 225);
    EXPECT_EQ(element.m_dMinorInterval, 2.5);
    EXPECT_EQ(element.m_dMajorInterval, 10.0);
    EXPECT_EQ(element.m_wNumberFormat, c.wFormat);
    EXPECT_EQ(element.m_bBaseSuffix, c.bSuffix);
    EXPECT_EQ(element.m_bLeadingZeros, c.bZeros);
    EXPECT_EQ(element.m_bUseStateColor, c.bState);
    EXPECT_EQ(element.GetElementType(), 5);
    if (c.wSub == 10 && c.wVersion == 6500) {
      EXPECT_EQ(StoreRecord(element, 6500), record);
      ExpectEveryCutOf<CEleZeiger>(record, 6500);
    }
  }
}
