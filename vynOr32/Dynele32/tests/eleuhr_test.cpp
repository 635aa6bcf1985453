// The clock: its record at every gate, the duration texts, the legacy options, the clock texts
// and the duration input field (parsing and overwrite editing).
#include "vynor/Dynele32/EleUhr.h"

#include <gtest/gtest.h>

#include "ProcessTesting.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Screens/BildView.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Variablen/VariableRT.h"

using namespace dynele_test;
using namespace screens_test;

// The state colour flag is read only from 6500/7 on and becomes TRUE where the record lacks it.
// The version decides together with the subversion: 6400 with 7 has no flag either.
TEST(EleUhrRecord, TheTagComesFirstThenPartsAndSeparatorAndTheGatedFlag) {
  struct Case {
    const char* what;
    WORD wVersion, wSub;
    Bytes tail;
    BOOL bState;
    bool bStoredSo;
  } cases[] = {
      {"current", 6500, 7, Bytes{0}, FALSE, true},
      {"before 6500/7", 6500, 6, Bytes{}, TRUE, false},
      {"older project", 6400, 7, Bytes{}, TRUE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes fields = DynBaseRecord(c.wVersion) + Word(0x0E) + Wide(u"-") + c.tail;
    CEleUhr element;
    // FALSE beforehand, so that TRUE for the older records shows that loading set it.
    element.m_bUseStateColor = FALSE;
    LoadRecord(element, Word(c.wVersion) + Word(c.wSub) + fields, c.wVersion);
    EXPECT_EQ(element.m_wParts, 0x0E);
    EXPECT_EQ(element.m_strSeparator, CString(u"-"));
    EXPECT_EQ(element.m_bUseStateColor, c.bState);
    if (!c.bStoredSo) continue;
    const Bytes stored = Word(c.wVersion) + Word(ELE_UHR_SUBVERSION) + fields;
    EXPECT_EQ(StoreRecord(element, c.wVersion), stored);
    ExpectEveryCutOf<CEleUhr>(stored, c.wVersion);
  }
}

// The largest part shown takes everything above it: 9930 s is 02:45:30 with hours but 165:30
// without them, and 8726400 s is 101 days. Parts have at least two digits, and what is smaller
// than the last part shown is cut off, not rounded: 59 s in minutes is 00.
TEST(EleUhrText, DurationsShowTheLargestPartWholeAndTheSmallerOnesWithinIt) {
  struct Case {
    DWORD dwSeconds;
    WORD wParts;
    const char* pszText;
  } cases[] = {
      {9930, ELEUHR_HOURS | ELEUHR_MINUTES | ELEUHR_SECONDS, "02:45:30"},
      {9930, ELEUHR_MINUTES | ELEUHR_SECONDS, "165:30"},
      {8640000, ELEUHR_DAYS | ELEUHR_HOURS, "100:00"},
      {8726400, ELEUHR_DAYS | ELEUHR_HOURS, "101:00"},
      {59, ELEUHR_MINUTES, "00"},
      {90061, ELEUHR_DAYS | ELEUHR_HOURS | ELEUHR_MINUTES | ELEUHR_SECONDS, "01:01:01:01"},
  };
  for (const Case& c : cases) {
    CEleUhr element;
    element.m_wParts = c.wParts;
    EXPECT_EQ(vyn::Utf16ToUtf8(element.FormatTimeSpan(c.dwSeconds, nullptr).GetString()), c.pszText) << c.dwSeconds;
    EXPECT_EQ(element.m_strSeparator, CString(u":"));
  }
}

// Bit 0x01 becomes the time parts 0x07 and bit 0x02 the date parts 0x38, so both give 0x3F. Bit
// 0x04 takes the seconds away, 0x07 to 0x06, and stays set, while the first two are cleared.
TEST(EleUhrText, LegacyOptionsBecomePartsOnce) {
  struct Case {
    WORD wOptions, wParts, wOptionsAfter;
  } cases[] = {
      {0x0005, 0x0006, 0x0024},
      {0x0001, 0x0007, 0x0020},
      {0x0003, 0x003F, 0x0020},
      {0x0002, 0x0038, 0x0020},
  };
  for (const Case& c : cases) {
    CEleUhr element;
    element.m_wFlags = c.wOptions;
    element.ConvertLegacyOptions();
    EXPECT_EQ(element.m_wParts, c.wParts) << c.wOptions;
    EXPECT_EQ(element.m_wFlags, c.wOptionsAfter) << c.wOptions;
    // Bit 0x20, set by the first call, marks the options as converted. The second call must
    // therefore keep the 1; converting again would overwrite parts chosen since.
    element.m_wParts = 1;
    element.ConvertLegacyOptions();
    EXPECT_EQ(element.m_wParts, 1);
  }
}

TEST(EleUhrText, TheClockShowsTimeWithOrWithoutSecondsAndTheDateBesideOrBelow) {
  const DWORD dwMoment = 1700000000;
  TCHAR szTime[40] = {}, szDate[40] = {};
  // The expected texts come from the time functions themselves, so the test does not depend on the
  // time zone of the machine.
  c_TimeZeit(szTime, dwMoment);
  c_TimeDatum(szDate, dwMoment);
  const CString time(szTime), date(szDate);
  CEleUhr element;
  // The converted bit tells ConvertLegacyOptions to leave the parts alone that are set below.
  element.m_wFlags = ELEUHR_CLOCK | ELEUHR_CONVERTED;
  element.m_wParts = 0x07;
  EXPECT_EQ(element.FormatClock(dwMoment), time);
  element.m_wParts = 0x06;
  // The first five characters are hours, separator and minutes; the seconds go together with the
  // separator before them.
  EXPECT_EQ(element.FormatClock(dwMoment), time.Left(5));
  element.m_wParts = 0x3F;
  EXPECT_EQ(element.FormatClock(dwMoment), time + u"  " + date);
  element.m_wFlags |= ELEUHR_DATE_BELOW;
  EXPECT_EQ(element.FormatClock(dwMoment), time + u"\n" + date);
}

namespace {

class EleUhrTest : public ProcessTest {};

}  // namespace

TEST_F(EleUhrTest, ANegativeDurationShowsItsMagnitudeWithALeadingMinus) {
  CVariableRT& span = Scaled(1, u"Span");
  // Both lower limits are moved below zero so that -90 lies within the variable's range.
  span.SetSignalMin(-1000), span.SetRangeMin(-1000);
  CEleUhr element;
  Link(element, &span);
  element.m_wParts = ELEUHR_MINUTES | ELEUHR_SECONDS;
  SetValue(span, -90);
  CString text;
  COLORREF color = 0;
  ASSERT_TRUE(element.GetShownText(text, color));
  // The magnitude is split as usual, 90 s into 1 min 30 s, and the sign is put once in front of
  // the whole text.
  EXPECT_EQ(text, CString(u"-01:30"));
  element.GetLinks().Freigeben();
}

// The two ways to have nothing to show: no link at all, and a link whose variable has not received
// a value yet.
TEST_F(EleUhrTest, ADurationWithoutAValueOrVariableShowsNothingAndARunningClockCannotBeOperated) {
  CVariableRT& span = Scaled(1, u"Span");
  CEleUhr element;
  CString text;
  COLORREF color = 0;
  EXPECT_FALSE(element.GetShownText(text, color));
  EXPECT_FALSE(element.CanOperate(0));
  Link(element, &span);
  EXPECT_FALSE(element.GetShownText(text, color));
  element.GetLinks().Freigeben();
}

// Only the largest part shown is free, every smaller one has its limit: 24 hours are refused
// beside days, while 30 hours are fine without them. 1:02:03:04 is 86400 + 7200 + 180 + 4 = 93784
// s. A leading minus applies to the whole sum, so -01:00:05 is -3605.
TEST(TimeInputParse, EachFieldFromTheLargestPartShownStaysWithinItsRange) {
  constexpr WORD kHms = ELEUHR_HOURS | ELEUHR_MINUTES | ELEUHR_SECONDS;
  struct Case {
    const char16_t* pszText;
    WORD wParts;
    BOOL bParsed;
    double dSeconds;
  } cases[] = {
      {u"02:45:30", kHms, TRUE, 9930},
      {u"165:30", ELEUHR_MINUTES | ELEUHR_SECONDS, TRUE, 9930},
      {u"-01:00:05", kHms, TRUE, -3605},
      {u"1:02:03:04", kHms | ELEUHR_DAYS, TRUE, 93784},
      {u"02:60:00", kHms, FALSE, 0},
      {u"00:00:60", kHms, FALSE, 0},
      {u"1:24:00:00", kHms | ELEUHR_DAYS, FALSE, 0},
      {u"30:00:00", kHms, TRUE, 108000},  // hours without days are not limited
      {u"02:45", kHms, TRUE, 9900},       // fields the text lacks stay 0
  };
  for (const Case& c : cases) {
    double dSeconds = 0.0;
    EXPECT_EQ(CTimeInputEdit::ParseTimeSpan(c.pszText, c.wParts, dSeconds), c.bParsed) << vyn::Utf16ToUtf8(c.pszText);
    // The seconds are compared only after a successful parse; for a refused text the test demands
    // nothing of them.
    if (c.bParsed) {
      EXPECT_EQ(dSeconds, c.dSeconds) << vyn::Utf16ToUtf8(c.pszText);
    }
  }
}

namespace {

// A duration clock of hours, minutes and seconds in text input mode on a screen with a window;
// the link's input limits are 0 and 100,000 seconds.
class TimeInputTest : public EleUhrTest {
 protected:
  void SetUp() override {
    EleUhrTest::SetUp();
    ASSERT_TRUE(view.Attach(CreateWindowEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                           nullptr, nullptr, nullptr)));
    pTime = &Scaled(1, u"Runtime");
    pElement = MakeElement<CEleUhr>(pTime, CRect(0, 0, 100, 20));
    pElement->SetDocument(&screen);
    pElement->m_wParts = ELEUHR_HOURS | ELEUHR_MINUTES | ELEUHR_SECONDS;
    // 0x0020 marks the options as converted, so the parts set in the line above stay in force.
    pElement->m_wFlags = 0x0020;
    pElement->m_byCommandMode = 0x03;
    pElement->GetDynEleVar(0)->SetMaximum(100000);
    ASSERT_TRUE(pElement->ConnectVariables());
    // The value comes after connecting and gives the field its first text: 9930 s is 02:45:30.
    SetValue(*pTime, 9930);
  }
  void TearDown() override {
    // The input field is closed while its window still exists. Detach then takes the handle out of
    // the view, so the view's destructor does not destroy the window a second time.
    pElement->GetInputField().Close();
    DestroyWindow(view.Detach());
    EleUhrTest::TearDown();
  }
  CString FieldText() {
    CString text;
    pElement->GetInputField().GetWindowText(text);
    return text;
  }
  void Type(const char16_t* pszKeys) {
    // SendMessage returns only after the field has handled the character, so each key meets the
    // text and caret the one before it left.
    for (const char16_t* p = pszKeys; *p != 0; ++p) pElement->GetInputField().SendMessage(WM_CHAR, *p, 0);
  }

  CBildView view{plant.get()};
  CBildDoc screen{plant.get(), &view, nullptr};
  CVariableRT* pTime = nullptr;
  CEleUhr* pElement = nullptr;
};

}  // namespace

TEST_F(TimeInputTest, DigitsOverwriteTheDurationBetweenItsSeparatorsAndEnterWritesIt) {
  ASSERT_TRUE(pElement->OnLButtonUp(0, CPoint(5, 5)));
  CTimeInputEdit& field = pElement->GetInputField();
  ASSERT_NE(field.GetSafeHwnd(), nullptr);
  EXPECT_EQ(FieldText(), CString(u"02:45:30"));
  // 1 and 3 replace 02, then the caret steps over the colon and 0 replaces the 4: 02:45:30 becomes
  // 13:05:30.
  Type(u"130");  // the third digit skips the separator
  EXPECT_EQ(FieldText(), CString(u"13:05:30"));
  // The first backspace clears the 0 just typed, which changes nothing to see. The second crosses
  // the colon and turns the 3 of 13 into 0.
  Type(u"\b\b");  // back over the separator: the digit before it becomes 0
  EXPECT_EQ(FieldText(), CString(u"10:05:30"));
  // Tab moves the caret behind the next colon, so the 9 replaces the first digit of the minutes.
  // Typing does not check ranges; that happens on Enter.
  Type(u"\t9");  // behind the next separator
  EXPECT_EQ(FieldText(), CString(u"10:95:30"));
  Type(u"\r");  // 95 minutes: refused, the field stays open
  EXPECT_NE(field.GetSafeHwnd(), nullptr);
  field.SetWindowText(u"10:05:30");
  field.SetSel(8, 8);
  Type(u"7");  // at the end nothing is taken
  EXPECT_EQ(FieldText(), CString(u"10:05:30"));
  // 10:05:30 is 36330 s, below the limit of 100,000, so this time Enter closes the field.
  Type(u"\r");
  EXPECT_EQ(field.GetSafeHwnd(), nullptr);
}

namespace {

// Counts the repaints the element asks for, at once and deferred.
class CountingUhr : public CEleUhr {
 public:
  // The conditional picks which counter is raised. The base is not called, so the element is only
  // counted and no window is needed.
  void Invalidate(BOOL bDeferred) override { ++(bDeferred ? nDeferred : nAtOnce); }
  int nAtOnce = 0, nDeferred = 0;
};

}  // namespace

// The language switch, code 1262, repaints only if its argument is not 0 and the element has a
// font number; each of the two is left out once. Code 1302 repaints at once even without a
// variable, and the deferred repaint is added only when there is a value.
TEST_F(EleUhrTest, RightsAndUnitsRepaintAndALanguageSwitchOnlyWithFontsAndAFontNumber) {
  CVariableRT& span = Scaled(1, u"Span");
  struct Case {
    const char* what;
    UINT nCode;
    LPARAM lArgument;
    WORD wFont;
    bool bValue;
    int nAtOnce, nDeferred;  // the deferred one is the base's new value
  } cases[] = {
      {"rights", 1139, 0, 0, true, 1, 0},
      {"units with a value", 1302, 0, 0, true, 1, 1},
      {"units without a variable", 1302, 0, 0, false, 1, 0},
      {"language without fonts", 1262, 0, 3, true, 0, 0},
      {"language without a font number", 1262, 1, 0, true, 0, 0},
      {"language with a font number", 1262, 1, 3, true, 1, 0},
      {"refresh", 1307, 0, 0, true, 0, 0},
  };
  for (const Case& c : cases) {
    CountingUhr element;
    // The row without a value gets a link with no variable behind it, so OnNotify has to cope with
    // a null variable.
    Link(element, c.bValue ? &span : nullptr);
    if (c.bValue) SetValue(span, 30);
    element.m_wFontNumber = c.wFont;
    element.OnNotify(c.nCode, c.lArgument, 0);
    EXPECT_EQ(element.nAtOnce, c.nAtOnce) << c.what;
    EXPECT_EQ(element.nDeferred, c.nDeferred) << c.what;
    element.GetLinks().Freigeben();
  }
}
