// The text: its record at every gate, the links it takes, and the text it shows before the
// first value, for a string variable and for a number.
#include "vynor/Dynele32/EleText.h"

#include <gtest/gtest.h>

#include "PictureTesting.h"
#include "ProcessTesting.h"
#include "qvtools/W.h"
#include "vynor/Variablen/VariableRT.h"

using namespace dynele_test;
using namespace screens_test;

// The two flags at the end came one at a time: the state colour flag is read from 6500/7 on, the
// string value flag from 6500/8 on. A flag the record lacks becomes TRUE, also for version 6400,
// where the subversion 8 does not help.
TEST(EleTextRecord, TheTagComesFirstThenBothTextsAndEachGateReadsItsFlag) {
  struct Case {
    const char* what;
    WORD wVersion, wSub;
    Bytes tail;
    BOOL bState, bString;
    bool bStoredSo;  // a record stored for this version has exactly these fields
  } cases[] = {
      {"current", 6500, 8, Bytes{0, 0}, FALSE, FALSE, true},
      {"before 6500/8", 6500, 7, Bytes{0}, FALSE, TRUE, false},
      {"before 6500/7", 6500, 6, Bytes{}, TRUE, TRUE, false},
      {"older project", 6400, 8, Bytes{}, TRUE, TRUE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes fields = DynBaseRecord(c.wVersion) + Wide(u"Pump %N") + Wide(u"second") + c.tail;
    CEleText element;
    // Set to the opposite of what a missing flag must give, so TRUE afterwards can only come from
    // loading.
    element.m_bUseStateColor = FALSE;
    LoadRecord(element, Word(c.wVersion) + Word(c.wSub) + fields, c.wVersion);
    EXPECT_EQ(element.m_strText, CString(u"Pump %N"));
    CString second;
    EXPECT_TRUE(element.GetDisplayText(second));
    EXPECT_EQ(second, CString(u"second"));
    EXPECT_EQ(element.m_bUseStateColor, c.bState);
    EXPECT_EQ(element.m_bShowStringValue, c.bString);
    // Storing writes the current subversion, so a record with an older one can be read but never
    // reproduced byte for byte.
    if (!c.bStoredSo) continue;
    const Bytes stored = Word(c.wVersion) + Word(ELE_TEXT_SUBVERSION) + fields;
    EXPECT_EQ(StoreRecord(element, c.wVersion), stored);
    ExpectEveryCutOf<CEleText>(stored, c.wVersion);
  }
}

namespace {

class EleTextTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    pName = &Variable(2, u"Name", u"", 0.0, 0.0, QV_TYPE_STRING);
    pElement = MakeElement<CEleText>(pName, CRect(0, 0, 60, 20));
    pElement->m_strText = u"fixed";
  }
  void SetText(const char16_t* pszText) {
    W value(QV_TYPE_STRING, pszText);
    value.SetTimeSek(1000);
    ASSERT_TRUE(pName->SetValueW(&value));
  }
  std::string Shown() {
    CString text;
    COLORREF color = 0;
    // "(none)" keeps an element that shows nothing apart from one that shows an empty text.
    return pElement->GetShownText(text, color) ? vyn::Utf16ToUtf8(text.GetString()) : "(none)";
  }

  CVariableRT* pName = nullptr;
  CEleText* pElement = nullptr;
};

}  // namespace

// The variable has no value yet after connecting, so nothing is shown, not even the fixed text.
// Once a value is there, m_bShowStringValue decides between it and m_strText.
TEST_F(EleTextTest, AStringVariableShowsItsValueOnceItHasOneElseTheElementsText) {
  ASSERT_TRUE(pElement->ConnectVariables());
  EXPECT_EQ(Shown(), "(none)");
  SetText(u"Pump 3");
  EXPECT_EQ(Shown(), "Pump 3");
  pElement->m_bShowStringValue = FALSE;
  EXPECT_EQ(Shown(), "fixed");
}

// The value 4 only makes the element show something; what appears is m_strText, because the
// variable is no string. A second link makes ConnectVariables fail, as the text takes just one.
TEST_F(EleTextTest, ANumberShowsTheElementsTextAndTwoLinksConnectNothing) {
  CVariableRT& level = Scaled(3, u"Level");
  CEleText number;
  Link(number, &level);
  number.m_strText = u"level";
  ASSERT_TRUE(number.ConnectVariables());
  SetValue(level, 4);
  CString text;
  COLORREF color = 0;
  ASSERT_TRUE(number.GetShownText(text, color));
  EXPECT_EQ(text, CString(u"level"));
  number.GetLinks().Add(new CDynEleVar(plant.get(), pName));
  EXPECT_FALSE(number.ConnectVariables());
  number.GetLinks().Freigeben();
}

TEST_F(EleTextTest, TheBackgroundIsDrawnBeforeTheFirstValueAndTheTextAfterIt) {
  pElement->SetBackColor(kRed);
  pElement->SetForeColor(kBlue);
  ASSERT_TRUE(pElement->ConnectVariables());
  // Counts the pixels that are not the background red. 0 therefore means that the whole area was
  // painted red and no text was drawn over it. With a text only a lower bound is checked, since
  // the exact number depends on the font.
  const auto ink = [&] {
    Picture picture(60, 20);
    pElement->Draw(picture.dc(), FALSE);
    int n = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 60; ++x) n += picture.dc()->GetPixel(x, y) != kRed;
    return n;
  };
  EXPECT_EQ(ink(), 0);
  SetText(u"On");
  EXPECT_GT(ink(), 5);
}
