// The value snapshot and the display text of entries: the values that a dynamic limit text
// names are captured byte by byte when the entry comes and shown from the snapshot later,
// with the markers for missing variables, invalid values and snapshots that ran full.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GrenzwertTesting.h"
#include "vynor/Alarme/WertAbbild.h"

using namespace eintrag_test;

namespace {

constexpr BYTE kUint16 = 2;
constexpr BYTE kDouble = 6;
constexpr BYTE kText = 12;

class EntryTexts : public GrenzwertTest {
 protected:
  void SetUp() override {
    GrenzwertTest::SetUp();
    m_pDruck = &Wert(11, u"P1", kUint16, W(kUint16, 1234.0));
    m_pEintrag = std::make_unique<CAlarm>(m_pProjekt.get());
  }
  // A variable of the data type holding the value, stamped with a time unless bOhneZeit.
  CVariableRT& Wert(DWORD dwId, const CString& strName, BYTE byTyp, W wert, BOOL bOhneZeit = FALSE) {
    CVariableRT& variable = Variable(dwId, strName, byTyp);
    if (!bOhneZeit) wert.SetTimeSek(Mittag());
    *variable.GetWert() = wert;
    return variable;
  }
  // An alarm that came for the lower limit, its text now the given one.
  CAlarm& Kommt(const CString& strText) {
    m_pVariable->GetLimitState(0)->SetText(strText);
    Deliver(0.5, Mittag());
    m_pEintrag->CEintrag::Kommt(m_pVariable, 0, 0);
    return *m_pEintrag;
  }
  CString Text(CEintrag& eintrag) {
    CString out;
    EXPECT_TRUE(eintrag.GetText(out, nullptr, FALSE, FALSE));
    return out;
  }

  CVariableRT* m_pDruck = nullptr;
  std::unique_ptr<CAlarm> m_pEintrag;
};

TEST_F(EntryTexts, AValueOfADynamicTextIsKeptInTheUserTextAndShownWithTheLiterals) {
  CAlarm& alarm = Kommt(u"$Pressure ;%P1; bar");
  std::vector<BYTE> erwartet(WERTABBILD_IM_TEXT, 0);
  const BYTE satz[] = {1, 0x01, 2, 0, 0, 11, 0, 0, 0, 0xD2, 0x04};
  std::copy(std::begin(satz), std::end(satz), erwartet.begin());
  EXPECT_EQ(TextAlsBytes(alarm.m_szText), erwartet);
  EXPECT_TRUE(alarm.m_daten.empty());
  EXPECT_EQ(Text(alarm), u"Pressure 1234 bar");
  *m_pDruck->GetWert() = W(kUint16, 7.0);  // shows the value of the moment it came
  EXPECT_EQ(Text(alarm), u"Pressure 1234 bar");
}

TEST_F(EntryTexts, MissingVariablesInvalidValuesAndOverwrittenTextsShowTheirMarkers) {
  Wert(12, u"Leer", kUint16, W(kUint16, 5.0), TRUE);
  CAlarm& alarm = Kommt(u"$%Gone;%Leer;%P1;!");
  EXPECT_EQ(TextAlsBytes(alarm.m_szText)[1], 0);  // the missing variable's empty record
  EXPECT_EQ(Text(alarm), u"xxx---1234!");

  std::fill(std::begin(alarm.m_szText), std::end(alarm.m_szText), 0);
  std::u16string(u"plain").copy(alarm.m_szText, 5);
  EXPECT_EQ(Text(alarm), u">>>>>>>>>!");
}

TEST_F(EntryTexts, ASnapshotThatRunsFullMarksTheValueCutAndShowsMarkersFromThere) {
  Wert(13, u"D", kDouble, W(kDouble, 2.5)).SetDigits(1);
  std::u16string vorlage = u"$";
  for (int i = 0; i < 11; ++i) vorlage += u"%D;";
  CAlarm& alarm = Kommt(vorlage.c_str());
  const std::vector<BYTE> bytes = TextAlsBytes(alarm.m_szText);
  EXPECT_EQ(bytes[1 + 8 * 16], 0x01);  // the ninth record fits
  EXPECT_EQ(bytes[1 + 9 * 16], 0x03);  // the tenth is cut
  EXPECT_EQ(bytes[1 + 9 * 16 + 1], 160 - (1 + 9 * 16 + 8));
  std::u16string erwartet;
  for (int i = 0; i < 9; ++i) erwartet += u"2.5";
  EXPECT_EQ(Text(alarm), (erwartet + u">>>>>>").c_str());
}

TEST_F(EntryTexts, ATextValueTakesItsCharactersAndTheTerminator) {
  Wert(14, u"S", kText, W(kText, u"ABCDEFGHIJKLMNOPQRST"));
  CAlarm& alarm = Kommt(u"$%S");
  const std::vector<BYTE> bytes = TextAlsBytes(alarm.m_szText);
  EXPECT_EQ(bytes[2], 21);
  EXPECT_EQ(std::string(bytes.begin() + 9, bytes.begin() + 30), std::string("ABCDEFGHIJKLMNOPQRST", 21));
  EXPECT_EQ(Text(alarm), u"ABCDEFGHIJKLMNOPQRST");
}

TEST_F(EntryTexts, WithTheSnapshotFileTheValuesGoToTheEntrysOwnBuffer) {
  m_pAlarm->m_bDynLimitFile = TRUE;
  CAlarm& alarm = Kommt(u"$Pressure ;%P1; bar");
  EXPECT_EQ(alarm.m_daten, (std::vector<BYTE>{1, 0x01, 2, 0, 0, 11, 0, 0, 0, 0xD2, 0x04}));
  EXPECT_EQ(TextAlsBytes(alarm.m_szText), std::vector<BYTE>(WERTABBILD_IM_TEXT, 0));
  EXPECT_EQ(Text(alarm), u"Pressure 1234 bar");

  Kommt(u"Low");  // nothing to capture: no snapshot to store
  EXPECT_TRUE(alarm.m_daten.empty());
  EXPECT_EQ(Text(alarm), u"Low");
}

TEST_F(EntryTexts, LabelsAndTextKeysAreClosedWhenNotTranslated) {
  CAlarm& alarm = Kommt(u"$@Key;%@Druck+P1");
  EXPECT_EQ(Text(alarm), u"@Key@@Druck1234@");
  CString out;
  EXPECT_TRUE(alarm.GetText(out, u"Plain", FALSE, FALSE));
  EXPECT_EQ(out, u"Plain");
}

TEST_F(EntryTexts, OlderProjectsKeepTheLengthInTheHighNibbleOfTheFlags) {
  CVariableRT& text = Wert(14, u"S", kText, W(kText, u"ABCDEFGHIJKLMNOPQRST"));
  std::vector<BYTE> bytes(WERTABBILD_IM_TEXT, 0);
  CWertAbbildSchreiber schreiber(bytes, TRUE);
  ASSERT_TRUE(schreiber.Erfasse(m_pDruck));
  ASSERT_TRUE(schreiber.Erfasse(&text));
  const BYTE kopf[] = {1, 0x21, 2, 0, 0, 11, 0, 0, 0, 0xD2, 0x04, 0xF1, 15, 0, 0, 14, 0, 0, 0};
  EXPECT_TRUE(std::equal(std::begin(kopf), std::end(kopf), bytes.begin()));
  EXPECT_EQ(std::string(bytes.begin() + 19, bytes.begin() + 35), std::string("ABCDEFGHIJKLMNO\0", 16));
  EXPECT_EQ(schreiber.GetPosition(), 1u + 10 + 8 + 15);

  CWertAbbildLeser leser(bytes, TRUE);
  EXPECT_EQ(leser.Naechster(m_pDruck, FALSE), u"1234");
  EXPECT_EQ(leser.Naechster(&text, FALSE), u"ABCDEFGHIJKLMNO");  // the 15 bytes the nibble counts
}

}  // namespace
