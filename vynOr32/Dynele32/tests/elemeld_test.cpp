// The message element: its record, the list file's texts (columns, the 99-character cut,
// "????", a name leading out of the lists folder), the numbering of the messages over the
// variables, stepping by value, time and click, the hold and off bits, and the drawn text.
#include "vynor/Dynele32/EleMeld.h"

#include <gtest/gtest.h>

#include "PictureTesting.h"
#include "ProcessTesting.h"

using namespace dynele_test;
using namespace screens_test;

TEST(EleMeldRecord, TheTagLeadsTheBaseRecordAndTheDisplayTimeAndListFileFollow) {
  const Bytes record = Word(6500) + Word(6) + DynBaseRecord(6500) + Dword(5) + Wide(u"alarms.txt");
  CEleMeld element;
  LoadRecord(element, record, 6500);
  EXPECT_EQ(element.m_dwDisplayTime, 5u);
  EXPECT_EQ(element.m_strListFile, CString(u"alarms.txt"));
  EXPECT_EQ(StoreRecord(element, 6500), record);
  ExpectEveryCutOf<CEleMeld>(record, 6500);
}

TEST(EleMeldTexts, TheTextColumnReplacesTheDefaultAndEveryGapShowsQuestionMarks) {
  const CString longLine(u'x', 150);
  const CString file = u"Pump on|Pumpe ein\r\n\nValve||Ventil\n" + longLine + u"|short\nlast";
  struct Case {
    int nColumn;
    std::vector<CString> texts;
  } cases[] = {
      {0, {u"Pump on", u"????", u"Valve", CString(u'x', 99), u"last", u"????"}},
      {1, {u"Pumpe ein", u"????", u"????", u"short", u"last", u"????"}},
      {2, {u"Pump on", u"????", u"Ventil", CString(u'x', 99), u"last", u"????"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nColumn);
    EXPECT_EQ(ParseMessageTexts(file, c.nColumn, 6), c.texts);
  }
  // More lines than slots add 16 slots at a time.
  CString many;
  for (int i = 0; i < 20; ++i) many += u"m\n";
  EXPECT_EQ(ParseMessageTexts(many, 0, 16).size(), 32u);
}

namespace {

class EleMeldTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    pControl = &Scaled(1, u"Control");
    pBits1 = &Scaled(2, u"Bits1");
    pBits2 = &Scaled(3, u"Bits2");
    pElement = MakeElement<CEleMeld>(pControl, CRect(0, 0, 60, 16));
    Link(*pElement, pBits1);
    Link(*pElement, pBits2);
    pElement->m_strListFile = u"C:\\somewhere\\texts.txt";
    root.write("Plant/RT/FILES/vynor/custom/lists/texts.txt", "zero\none|eins\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\nseventeen\n");
    ASSERT_TRUE(pElement->ConnectVariables());
  }
  void Set(CVariableRT& variable, double dValue) {
    SetValue(variable, dValue);
    pElement->OnNewValue(&variable);
  }

  CEleMeld* pElement = nullptr;
  CVariableRT* pControl = nullptr;
  CVariableRT* pBits1 = nullptr;
  CVariableRT* pBits2 = nullptr;
};

}  // namespace

TEST_F(EleMeldTest, MessageSeventeenIsBitOneOfTheThirdVariableAndItsTextComesFromTheListFile) {
  EXPECT_EQ(pElement->GetMessageCount(), 32);
  Set(*pControl, 0);
  ASSERT_TRUE(pElement->HasTextTable());
  EXPECT_EQ(pElement->GetMessageText(1), CString(u"one"));
  EXPECT_EQ(pElement->GetMessageText(17), CString(u"seventeen"));
  EXPECT_EQ(pElement->GetMessageText(31), CString(u"????"));
  Set(*pBits2, 2);
  EXPECT_EQ(pElement->GetCurrentMessage(), 17u);
  EXPECT_TRUE(pElement->m_bShown);
  // Column 1 of the control word's low byte reloads the texts.
  Set(*pControl, 1);
  EXPECT_EQ(pElement->GetMessageText(1), CString(u"eins"));
  EXPECT_EQ(pElement->GetMessageText(0), CString(u"zero"));
}

TEST_F(EleMeldTest, StepsGoRoundTheActiveMessagesAndAClearedBitStepsAtOnce) {
  Set(*pControl, 0);
  Set(*pBits1, 0x8001);  // messages 0 and 15
  EXPECT_EQ(pElement->GetCurrentMessage(), 0u);
  Set(*pBits2, 1);  // message 16: the shown message is in another variable
  EXPECT_EQ(pElement->GetCurrentMessage(), 0u);
  pElement->OnBlinkPhase();  // display time 0: every blink phase steps
  EXPECT_EQ(pElement->GetCurrentMessage(), 15u);
  EXPECT_TRUE(pElement->OnLButtonDown(0, CPoint(1, 1)));
  EXPECT_EQ(pElement->GetCurrentMessage(), 16u);
  pElement->OnBlinkPhase();
  EXPECT_EQ(pElement->GetCurrentMessage(), 0u);
  // Bit 14 holds the message against the time, not against a click.
  Set(*pControl, 0x4000);
  pElement->OnBlinkPhase();
  EXPECT_EQ(pElement->GetCurrentMessage(), 0u);
  EXPECT_TRUE(pElement->OnLButtonDown(0, CPoint(1, 1)));
  EXPECT_EQ(pElement->GetCurrentMessage(), 15u);
  // The shown message's bit clears: the next active one at once, then none.
  Set(*pBits1, 0x0001);
  EXPECT_EQ(pElement->GetCurrentMessage(), 16u);
  Set(*pBits1, 0);
  Set(*pBits2, 0);
  EXPECT_EQ(pElement->GetCurrentMessage(), ELE_MELD_NONE);
  EXPECT_FALSE(pElement->m_bShown);
  EXPECT_FALSE(pElement->OnLButtonDown(0, CPoint(1, 1)));
}

TEST_F(EleMeldTest, BitFifteenSwitchesTheDisplayOff) {
  Set(*pControl, 0x8000);
  Set(*pBits1, 1);
  EXPECT_EQ(pElement->GetCurrentMessage(), ELE_MELD_NONE);
  EXPECT_FALSE(pElement->m_bShown);
  EXPECT_FALSE(pElement->OnLButtonDown(0, CPoint(1, 1)));
}

TEST_F(EleMeldTest, AListFileNameLeadingOutOfTheListsFolderLoadsNothing) {
  root.write("Plant/RT/FILES/vynor/custom/outside.txt", "zero\n");
  for (const char16_t* pszName : {u"..\\outside.txt", u"sub\\..\\..\\outside.txt", u"\\outside.txt", u""}) {
    SCOPED_TRACE(CStringA(pszName).GetString());
    pElement->m_strListFile = pszName;
    Set(*pControl, 0);
    EXPECT_FALSE(pElement->HasTextTable());
    Set(*pControl, 0xFF);
  }
}

TEST_F(EleMeldTest, TheShownTextIsDrawnInTheForeColourOnTheBackColour) {
  pElement->m_foreColor = RGB(0, 0, 255);
  pElement->m_backColor = RGB(255, 255, 0);
  Set(*pControl, 0);
  Set(*pBits1, 1);
  Picture picture(60, 16);
  pElement->Draw(picture.dc(), FALSE);
  EXPECT_EQ(picture.dc()->GetPixel(58, 1), RGB(255, 255, 0));
  int nText = 0;
  for (int x = 0; x < 30; ++x)
    for (int y = 0; y < 16; ++y) {
      const COLORREF pixel = picture.dc()->GetPixel(x, y);
      nText += GetBValue(pixel) > GetRValue(pixel) + 64;  // the fore colour, smoothed at the edges
    }
  EXPECT_GT(nText, 10);
  // Without a message only the background.
  Set(*pBits1, 0);
  Picture empty(60, 16);
  pElement->Draw(empty.dc(), FALSE);
  EXPECT_EQ(empty.dc()->GetPixel(5, 8), RGB(255, 255, 0));
}
