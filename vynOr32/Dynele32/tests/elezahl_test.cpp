// The numeric value: its record at every gate, the value texts (data type, format, suffix,
// zeros, decimals, "**" outside the range, percent, absolute value), the legacy input bit and
// the in-place input field (character filter, proposal, limits, authorisation).
#include "vynor/Dynele32/EleZahl.h"

#include <gtest/gtest.h>

#include "PictureTesting.h"
#include "ProcessTesting.h"
#include "qvtools/QV_ValueText.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleValueText.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Variablen/VariableRT.h"

using namespace dynele_test;
using namespace screens_test;

TEST(EleZahlRecord, TheTagComesFirstAndEachGateReadsItsFields) {
  struct Case {
    const char* what;
    WORD wVersion, wSub;
    Bytes tail;
    WORD wFormat;
    BOOL bSuffix, bZeros, bState;
    WORD wColumn;
    BOOL bAbsolute;
    bool bStoredSo;  // a record stored for this version has exactly these fields
  } cases[] = {
      {"current", 6500, 11, Word(2) + Bytes{0, 1, 0} + Word(40) + Bytes{1}, 2, FALSE, TRUE, FALSE, 40, TRUE, true},
      {"before 6500/11", 6500, 10, Word(3) + Bytes{0, 1, 0}, 3, FALSE, TRUE, FALSE, 0, FALSE, false},
      {"before 6500/10", 6221, 9, Word(1) + Bytes{7, 1}, 1, TRUE, TRUE, TRUE, 0, FALSE, true},
      {"before 6221/9", 6220, 8, Word(1) + Bytes{0}, 1, FALSE, FALSE, TRUE, 0, FALSE, true},
      {"before 6220/8", 6200, 7, Word(4), 4, TRUE, FALSE, TRUE, 0, FALSE, true},
      {"before 6200/7", 6200, 6, Bytes{}, 0, TRUE, FALSE, TRUE, 0, FALSE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CEleZahl element;
    element.m_bBaseSuffix = FALSE;
    element.m_bUseStateColor = FALSE;
    element.m_wNumberFormat = 9;
    LoadRecord(element, Word(c.wVersion) + Word(c.wSub) + DynBaseRecord(c.wVersion) + c.tail, c.wVersion);
    EXPECT_EQ(element.m_wNumberFormat, c.wFormat);
    EXPECT_EQ(element.m_bBaseSuffix, c.bSuffix);
    EXPECT_EQ(element.m_bLeadingZeros, c.bZeros);
    EXPECT_EQ(element.m_bUseStateColor, c.bState);
    EXPECT_EQ(element.m_wUnitColumn, c.wColumn);
    EXPECT_EQ(element.m_bAbsolute, c.bAbsolute);
    if (!c.bStoredSo) continue;
    const Bytes stored = Word(c.wVersion) + Word(ELE_ZAHL_SUBVERSION) + DynBaseRecord(c.wVersion) + c.tail;
    // A flag byte other than 0 and 1 is stored as 1.
    Bytes expected = stored;
    for (BYTE& byte : expected)
      if (&byte >= &expected[expected.size() - c.tail.size()] && byte == 7) byte = 1;
    EXPECT_EQ(StoreRecord(element, c.wVersion), expected);
    ExpectEveryCutOf<CEleZahl>(expected, c.wVersion);
  }
}

namespace {

class EleZahlTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    pLevel = &Scaled(1, u"Level");
    pElement = MakeElement<CEleZahl>(pLevel, CRect(0, 0, 100, 20));
  }
  CString TextFor(double dValue) {
    SetValue(*pLevel, dValue);
    pElement->OnNewValue(pLevel);
    return pElement->GetValueText();
  }

  CVariableRT* pLevel = nullptr;
  CEleZahl* pElement = nullptr;
};

}  // namespace

TEST_F(EleZahlTest, TheValueTextFollowsTypeFormatAndFlags) {
  struct Case {
    BYTE byType;
    WORD wFormat, wDecimals;
    BOOL bSuffix, bZeros, bAbsolute;
    double dValue;
    const char16_t* pszText;
  } cases[] = {
      {QV_TYPE_UINT, QV_FORMAT_HEX, 0, TRUE, TRUE, FALSE, 12, u"000C h"},
      {QV_TYPE_UINT, QV_FORMAT_HEX, 0, TRUE, FALSE, FALSE, 12, u"C h"},
      {QV_TYPE_UINT, QV_FORMAT_HEX, 0, FALSE, FALSE, FALSE, 12, u"C"},
      {QV_TYPE_INT, QV_FORMAT_DECIMAL, 2, TRUE, TRUE, FALSE, -12.34, u"-00012.34"},
      {QV_TYPE_DINT, QV_FORMAT_BINARY, 0, FALSE, FALSE, FALSE, 5, u"101"},
      {QV_TYPE_BOOL, QV_FORMAT_HEX, 2, TRUE, TRUE, FALSE, 1, u"1"},
      {QV_TYPE_REAL, QV_FORMAT_EXPONENTIAL, 1, TRUE, TRUE, FALSE, 25, u"2.5E+001"},
      {QV_TYPE_REAL, QV_FORMAT_DECIMAL, 1, TRUE, FALSE, TRUE, -25, u"25.0"},
      // Outside the measuring range -100..100: clamped and marked.
      {QV_TYPE_REAL, QV_FORMAT_DECIMAL, 0, TRUE, FALSE, FALSE, 250, u"100**"},
      {QV_TYPE_REAL, QV_FORMAT_DECIMAL, 0, TRUE, FALSE, FALSE, -500, u"-100**"},
  };
  pLevel->SetSignalMin(-100);
  pLevel->SetRangeMin(-100);
  for (const Case& c : cases) {
    pLevel->SetDataType(c.byType);
    pLevel->SetDigits(c.wDecimals);
    pElement->m_wNumberFormat = c.wFormat;
    pElement->m_bBaseSuffix = c.bSuffix;
    pElement->m_bLeadingZeros = c.bZeros;
    pElement->m_bAbsolute = c.bAbsolute;
    EXPECT_EQ(vyn::Utf16ToUtf8(TextFor(c.dValue).GetString()), vyn::Utf16ToUtf8(c.pszText)) << c.dValue;
  }
}

TEST_F(EleZahlTest, AnEmptyMeasuringRangeMarksTheValue) {
  pLevel->SetRangeMax(0);
  pLevel->SetRangeMin(0);
  EXPECT_EQ(TextFor(42), CString(u"0**"));
}

TEST_F(EleZahlTest, PercentOfTheRangeIgnoresTheAbsoluteFlagAndAnEmptyRangeShowsZeroMarked) {
  pLevel->SetSignalMin(50);
  pLevel->SetSignalMax(150);
  pLevel->SetRangeMin(50);
  pLevel->SetRangeMax(150);
  pElement->m_wFlags |= ELEDYN_PERCENT;
  pElement->m_bAbsolute = TRUE;
  ASSERT_TRUE(pElement->ConnectVariables());
  EXPECT_EQ(TextFor(75), CString(u"25"));
  EXPECT_EQ(TextFor(0), CString(u"0**"));
  pLevel->SetRangeMax(50);
  ASSERT_TRUE(pElement->ConnectVariables());
  EXPECT_EQ(TextFor(50), CString(u"0**"));
}

TEST_F(EleZahlTest, TheLegacyInputBitBecomesTextInputOnConnection) {
  pElement->m_wFlags = 0x0002;
  ASSERT_TRUE(pElement->ConnectVariables());
  EXPECT_EQ(pElement->m_byCommandMode & 3, 3);
  EXPECT_EQ(pElement->m_wFlags & 0x0002, 0);
}

// Text pixels (not the red background) of the picture between the columns x0 and x1.
int InkBetween(Picture& picture, int x0, int x1) {
  int n = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = x0; x < x1; ++x) n += picture.dc()->GetPixel(x, y) != kRed;
  return n;
}

TEST_F(EleZahlTest, TheBackgroundComesFirstTheTextWithTheFirstValueAndTheUnitInItsColumn) {
  pElement->SetBackColor(kRed);
  pElement->SetForeColor(kBlue);
  pElement->m_bUseStateColor = FALSE;
  pElement->m_wFlags2 = ELETEXT_SHOW_UNIT | 0x02;  // unit shown, left-aligned
  pLevel->SetUnit(u"mm");
  ASSERT_TRUE(pElement->ConnectVariables());
  {
    Picture picture(100, 20);
    pElement->Draw(picture.dc(), FALSE);
    EXPECT_EQ(picture.Row(10, 100), std::string(100, 'r'));
  }
  pElement->OnNewValue(pLevel);  // no value yet: still no text
  SetValue(*pLevel, 7);
  pElement->OnNewValue(pLevel);
  {
    Picture picture(100, 20);
    pElement->Draw(picture.dc(), FALSE);
    EXPECT_GT(InkBetween(picture, 0, 40), 0);
    EXPECT_EQ(InkBetween(picture, 40, 100), 0);
  }
  pElement->m_wUnitColumn = 40;
  Picture picture(100, 20);
  pElement->Draw(picture.dc(), FALSE);
  EXPECT_GT(InkBetween(picture, 0, 40), 0);
  EXPECT_GT(InkBetween(picture, 40, 60), 0);
  // The fast path repaints the text rectangle alone: the same pixels.
  Picture again(100, 20);
  pElement->Draw(again.dc(), TRUE);
  EXPECT_EQ(InkBetween(again, 40, 60), InkBetween(picture, 40, 60));
}

TEST(NumberInputFilter, EachNumberFormatAdmitsItsCharacters) {
  struct Case {
    WORD wFormat;
    const char16_t* pszAccepted;
    const char16_t* pszRefused;
  } cases[] = {
      {0, u"0123456789.,-\b", u"aEe+ "},  // decimal: no exponent letter either
      {4, u"0123456789.,-", u"eE"},       // exponential: the same characters
      {1, u"09afAF\b", u"gG-."},
      {2, u"01\b", u"2a"},
      {3, u"07\b", u"89"},
  };
  for (const Case& c : cases) {
    for (const char16_t* p = c.pszAccepted; *p != 0; ++p)
      EXPECT_TRUE(CNumberInputEdit::IsFormatChar(c.wFormat, *p)) << c.wFormat << " " << static_cast<int>(*p);
    for (const char16_t* p = c.pszRefused; *p != 0; ++p)
      EXPECT_FALSE(CNumberInputEdit::IsFormatChar(c.wFormat, *p)) << c.wFormat << " " << static_cast<int>(*p);
  }
}

namespace {

// A numeric value in text input mode on a screen with a window (a bare popup standing in for
// the screen window); the link's input limits are 10 to 50 and its preset 25.
class NumberInputTest : public EleZahlTest {
 protected:
  void SetUp() override {
    EleZahlTest::SetUp();
    ASSERT_TRUE(view.Attach(CreateWindowEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                           nullptr, nullptr, nullptr)));
    pElement->SetDocument(&screen);
    pElement->m_byCommandMode = 0x03;
    CDynEleVar* pLink = pElement->GetDynEleVar(0);
    pLink->SetValue(25), pLink->SetMinimum(10), pLink->SetMaximum(50);
    ASSERT_TRUE(pElement->ConnectVariables());
    SetValue(*pLevel, 20);
    pElement->OnNewValue(pLevel);
  }
  void TearDown() override {
    pElement->GetInputField().Close();
    DestroyWindow(view.Detach());
    EleZahlTest::TearDown();
  }
  CNumberInputEdit& Field() { return pElement->GetInputField(); }
  CString FieldText() {
    CString text;
    Field().GetWindowText(text);
    return text;
  }
  void Type(const char16_t* pszKeys) {
    for (const char16_t* p = pszKeys; *p != 0; ++p) Field().SendMessage(WM_CHAR, *p, 0);
  }

  CBildView view{plant.get()};
  CBildDoc screen{plant.get(), &view, nullptr};
  const CPoint inside{5, 5};
};

}  // namespace

TEST_F(NumberInputTest, AClickOpensTheFieldWithThePresetAndASecondClickOpensNoOther) {
  ASSERT_TRUE(pElement->OnLButtonUp(0, inside));
  ASSERT_NE(Field().GetSafeHwnd(), nullptr);
  EXPECT_EQ(::GetParent(Field().GetSafeHwnd()), view.GetSafeHwnd());
  EXPECT_EQ(FieldText(), CString(u"25"));
  EXPECT_FALSE(pElement->OnLButtonUp(0, inside));
  EXPECT_FALSE(pElement->OnLButtonUp(0, CPoint(150, 150)));
  // With the step bit the proposal is the current value plus the preset, held within the limits.
  Type(u"\x1b");
  EXPECT_EQ(Field().GetSafeHwnd(), nullptr);
  pElement->m_byCommandMode = 0x07;
  ASSERT_TRUE(pElement->OnLButtonUp(0, inside));
  EXPECT_EQ(FieldText(), CString(u"45"));
}

TEST_F(NumberInputTest, EnterWritesAnEntryWithinTheLimitsAndKeepsTheFieldOpenForOneBeyond) {
  struct Case {
    const char16_t* pszEntry;
    bool bClosed;
  } cases[] = {{u"60", false}, {u"9", false}, {u"abc", false}, {u"12,5", true}, {u"50", true}, {u"10", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(c.pszEntry));
    if (Field().GetSafeHwnd() == nullptr) {
      ASSERT_TRUE(pElement->OnLButtonUp(0, inside));
    }
    Field().SetWindowText(u"");
    Type(c.pszEntry);
    Type(u"\r");
    EXPECT_EQ(Field().GetSafeHwnd() == nullptr, c.bClosed);
  }
}

TEST_F(NumberInputTest, ARefusedAuthorisationOpensNothingAndLeavesADeadline) {
  pElement->m_wPasswordLevel = 5;
  EXPECT_FALSE(pElement->OnLButtonUp(0, inside));
  EXPECT_EQ(Field().GetSafeHwnd(), nullptr);
  EXPECT_NE(Field().GetPendingDeadline(), 0u);
  // Authorised before the deadline, the pending input opens.
  rights.nLevel = 5;
  Field().RetryPendingOpen();
  EXPECT_NE(Field().GetSafeHwnd(), nullptr);
  EXPECT_EQ(Field().GetPendingDeadline(), 0u);
}

TEST_F(NumberInputTest, ALoginBeforeTheDeadlineOpensTheWaitingField) {
  pElement->m_wPasswordLevel = 5;
  EXPECT_FALSE(pElement->OnLButtonUp(0, inside));
  pElement->OnNotify(1139, 0, 0);
  EXPECT_EQ(Field().GetSafeHwnd(), nullptr);
  rights.nLevel = 5;
  pElement->OnNotify(1139, 0, 0);
  EXPECT_NE(Field().GetSafeHwnd(), nullptr);
}
