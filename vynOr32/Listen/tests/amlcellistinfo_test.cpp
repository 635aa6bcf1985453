// The column format of the alarm and event lists: its record at each version gate from bytes
// laid by hand, the settings it reads, the widths the list control stores and its properties.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "vynor/Listen/QV_AmlCelListInfo.h"
#include "vynor/Prop/PropEntryBase.h"

namespace {

using variablen_test::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

// Every field of a format with a value of its own.
void Fill(QV_CAmlCelListInfo& info) {
  // The widths run from 1 (m_nVarCount) to 11 (m_nGroupCount), so two fields swapped in the record
  // would show up as swapped numbers.
  LONG n = 1;
  for (LONG* p : {&info.m_nVarCount, &info.m_nTagCount, &info.m_nAlarmCount, &info.m_nStatCount, &info.m_nValCount,
                  &info.m_nUserCount, &info.m_nCompCount, &info.m_nRTextCount, &info.m_nProjectCount,
                  &info.m_nClassCount, &info.m_nGroupCount})
    *p = n++;
  info.m_strEntry = u"L3";
  info.m_strName = u"N";
  info.m_strGroup = u"G";
  info.m_bIsDate = 1;
  // The time flag is not set here, so a stored record tells the date and millisecond flags from
  // the flags that stay 0.
  info.m_bIsMilliseconds = 1;
  info.m_nUserNameCount = 21;
  info.m_strUserName = u"U";
  info.m_strClassNr = u"C";
  info.m_nClassNrCount = 22;
  info.m_nGroupNrCount = 23;
  info.m_strGroupNr = u"R";
  info.m_nStatusCaptionNr = 31;
  info.m_strStatusCaption = u"S";
  info.m_bShowGrid = 1;
  info.m_bUseOptionalColors = 0;
  // The colours, the two styles and the counts from 21 up differ from the constructor's values, so
  // a group that was not read back cannot pass for one that was.
  info.m_dwColor1 = 0xC0C0C0;
  info.m_dwColor2 = 0xDEDEDE;
  info.m_bSortDescending = 1;
  info.m_nComesAnz = 41;
  info.m_nTimeLastingAnz = 47;
  info.m_nGroupSymbolStyle = 2;
  info.m_strGroupsSymbol = u"M";
  info.m_strUnit = u"kg";
  info.m_nUnitAnz = 5;
  info.m_nStatusStyle = 0;
  info.m_strEntryAll = u"L345";
}

// Group 1: eleven widths, nineteen texts (Entry, Name, ... Group), four flags.
Lay Gruppe1(Lay lay) {
  // The same numbers 1 to 11 that Fill hands out, in the order in which the record holds the
  // widths.
  for (DWORD n = 1; n <= 11; ++n) lay.dw(n);
  lay.s(u"L3").s(u"N");
  // Fill sets only the first two texts and the last one of this group; the sixteen between stay
  // empty but still take their place in the record: 2 + 16 + 1 = 19.
  for (int i = 0; i < 16; ++i) lay.s(u"");
  lay.s(u"G");
  // The two ones are the date and millisecond flags from Fill; the flags it leaves alone are
  // written as 0.
  return lay.dw(1).dw(0).dw(1).dw(0);
}
// Number and text do not keep one order here: 21 stands before its text, "C" before 22, and 23
// before "R". A tidier order would no longer match the stored record.
Lay Gruppe2(Lay lay) { return lay.dw(21).s(u"U").s(u"C").dw(22).dw(23).s(u"R"); }
Lay Gruppe3(Lay lay) { return lay.dw(31).s(u"S").dw(1).dw(0).dw(0xC0C0C0).dw(0xDEDEDE); }
Lay Gruppe4(Lay lay) { return lay.dw(1); }
Lay Gruppe5(Lay lay) {
  // The seven time widths: Fill sets only the first (41) and the last (47), so the five between
  // keep the -1 of the constructor.
  lay.dw(41).dw(static_cast<DWORD>(-1)).dw(static_cast<DWORD>(-1)).dw(static_cast<DWORD>(-1));
  lay.dw(static_cast<DWORD>(-1)).dw(static_cast<DWORD>(-1)).dw(47).dw(0).dw(2);
  lay.s(u"M").dw(0).s(u"").dw(0).s(u"").dw(0).dw(0).s(u"").dw(0).s(u"").dw(5).s(u"kg");
  return lay.dw(0);
}
Lay Gruppe6(Lay lay) { return lay.s(u"L345"); }

class AmlCelListInfoTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  // The version is part of the project's name, so projects of different versions under the one
  // root have different names.
  auto Projekt(WORD wVersion) { return root.Make("P" + std::to_string(wVersion), projekt_test::kGuidTextA, wVersion); }
};

}  // namespace

// Each case stores a filled format, compares it with the bytes laid by hand, then reads those
// bytes and stores them again. The second comparison covers every stored field without naming it.
TEST_F(AmlCelListInfoTest, StoringWritesTheGroupsThatTheProjectVersionHolds) {
  struct Fall {
    WORD wVersion;
    Bytes bytes;
  };
  // The second word of the record is 5 in all four cases, so the project version alone decides
  // here: 6500 gives six groups, 6499 three, 6219 two and 5999 one.
  const Fall faelle[] = {
      {6500, Gruppe6(Gruppe5(Gruppe4(Gruppe3(Gruppe2(Gruppe1(Lay().w(6500).w(5)))))))},
      {6499, Gruppe3(Gruppe2(Gruppe1(Lay().w(6499).w(5))))},
      {6219, Gruppe2(Gruppe1(Lay().w(6219).w(5)))},
      {5999, Gruppe1(Lay().w(5999).w(5))},
  };
  for (const Fall& fall : faelle) {
    auto p = Projekt(fall.wVersion);
    QV_CAmlCelListInfo info(p.get());
    Fill(info);
    EXPECT_EQ(StoredFor(p.get(), info), fall.bytes) << fall.wVersion;
    // This format is made without a project, so the project it has after loading can only have
    // come from the load.
    QV_CAmlCelListInfo gelesen;
    LoadFor(p.get(), gelesen, fall.bytes);
    EXPECT_EQ(gelesen.GetProjekt(), p.get());
    EXPECT_EQ(StoredFor(p.get(), gelesen), fall.bytes) << "read back and written again: " << fall.wVersion;
  }
}

TEST_F(AmlCelListInfoTest, AnOlderRecordLeavesTheLaterGroupsAtTheConstructorsValues) {
  auto p = Projekt(6500);
  QV_CAmlCelListInfo gelesen;
  // The version word is 6500 but the second word is 3, and with it the record ends after group 4.
  // Groups 5 and 6 must then not be read, or the load would run past the end.
  LoadFor(p.get(), gelesen, Gruppe4(Gruppe3(Gruppe2(Gruppe1(Lay().w(6500).w(3))))));
  EXPECT_EQ(gelesen.m_nVarCount, 1);
  EXPECT_EQ(gelesen.m_nGroupCount, 11);
  EXPECT_EQ(gelesen.m_strGroup, CString(u"G"));
  EXPECT_EQ(gelesen.m_strGroupNr, CString(u"R"));
  EXPECT_EQ(gelesen.m_dwColor2, 0xDEDEDEu);
  EXPECT_TRUE(gelesen.m_bSortDescending);
  EXPECT_EQ(gelesen.m_nComesAnz, -1);
  EXPECT_EQ(gelesen.m_nTimeLastingAnz, -1);
  // The constructor's value is 1, while a record from Fill would have brought 0.
  EXPECT_EQ(gelesen.m_nStatusStyle, 1);
  EXPECT_TRUE(gelesen.m_strUnit.IsEmpty());
  EXPECT_TRUE(gelesen.m_strEntryAll.IsEmpty());

  QV_CAmlCelListInfo alt;
  // The project is still 6500 while the record says 5999: when reading, the version in the record
  // decides which groups follow, not that of the project.
  LoadFor(p.get(), alt, Gruppe1(Lay().w(5999).w(5)));
  EXPECT_EQ(alt.m_nUserNameCount, 0);
  EXPECT_TRUE(alt.m_strUserName.IsEmpty());
  EXPECT_FALSE(alt.m_bShowGrid);
}

TEST_F(AmlCelListInfoTest, ARecordCutShortThrowsAndKeepsWhatWasRead) {
  auto p = Projekt(6500);
  const Bytes ganz = Gruppe1(Lay().w(6500).w(5));
  QV_CAmlCelListInfo gelesen;
  // The two missing bytes belong to the last flag of group 1, so the eleven widths before it have
  // already been read when the archive runs out.
  ExpectArchiveException([&] { LoadFor(p.get(), gelesen, Bytes(ganz.begin(), ganz.end() - 2)); });
  EXPECT_EQ(gelesen.m_nGroupCount, 11);
}

TEST_F(AmlCelListInfoTest, ANewFormatHasTheSevenTimeWidthsUnsetAndReadingTheSettingsGivesEachListItsDefaults) {
  QV_CAmlCelListInfo neu;
  EXPECT_EQ(neu.m_nComesAnz, -1);
  EXPECT_EQ(neu.m_nReactionCountAnz, -1);
  EXPECT_EQ(neu.m_nStatusStyle, 1);
  EXPECT_EQ(neu.m_nVarCount, 0);

  auto p = Projekt(6500);
  QV_CAmlCelListInfo ereignisse(p.get());
  // FALSE reads the settings of the event list and TRUE those of the alarm list. Nothing has been
  // written to this project, so every value below is a default.
  ereignisse.ReadSettings(p.get(), FALSE);
  EXPECT_EQ(ereignisse.m_strEntry, CString(u"3207RK9D"));
  EXPECT_EQ(ereignisse.m_strEntryAll, CString(u"3201N7R68K9DIMGJPFQO"));
  EXPECT_EQ(ereignisse.m_nAlarmCount, 40);

  QV_CAmlCelListInfo alarme(p.get());
  alarme.ReadSettings(p.get(), TRUE);
  EXPECT_EQ(alarme.m_strEntry, CString(u"L34507R2K9D"));
  // The alarm list knows 27 codes: the twenty of the event list and L, 4, 5, H, A, B and C.
  EXPECT_EQ(alarme.m_strEntryAll, CString(u"L345H01N7R268K9DIMGJPFQOABC"));
  EXPECT_EQ(alarme.m_nAlarmCount, 30);
  EXPECT_EQ(alarme.m_nReactionCountAnz, 4);
  EXPECT_EQ(alarme.m_nReactionStatAnz, 8);
  // The reaction widths get defaults of 4 and 8, but these two time widths stay at -1, the value
  // for unset.
  EXPECT_EQ(alarme.m_nComesAnz, -1);
  EXPECT_EQ(alarme.m_nTimeLastingAnz, -1);
  // In hexadecimal the two colours are 0xC0C0C0 and 0xDEDEDE.
  EXPECT_EQ(alarme.m_dwColor1, 12632256u);
  EXPECT_EQ(alarme.m_dwColor2, 14606046u);
  EXPECT_TRUE(alarme.m_bIsDate);
  EXPECT_TRUE(alarme.m_bIsTime);
  EXPECT_FALSE(alarme.m_bIsMilliseconds);
  EXPECT_TRUE(alarme.m_bShowGrid);
  EXPECT_FALSE(alarme.m_bSortDescending);
}

TEST_F(AmlCelListInfoTest, TheTimeTypeSettingSplitsIntoThreeFlags) {
  struct Fall {
    int nZeitTyp;
    BOOL bDatum, bZeit, bMs;
  };
  // The setting is a sum of bits: 6 switches on date and time, 1 the milliseconds, so 7 = 6 + 1
  // gives all three flags and 0 none.
  for (const Fall& fall : {Fall{0, 0, 0, 0}, Fall{6, 1, 1, 0}, Fall{7, 1, 1, 1}, Fall{1, 0, 0, 1}}) {
    auto p = Projekt(6500);
    ASSERT_TRUE(p->WriteProfileInt(u"ALARM", u"ZEIT_TYP", fall.nZeitTyp, FALSE));
    ASSERT_TRUE(p->WriteProfileString(u"ALARM", u"TITLE_COMES", u"Came", FALSE));
    QV_CAmlCelListInfo info(p.get());
    info.ReadSettings(p.get(), TRUE);
    EXPECT_EQ(info.m_bIsDate, fall.bDatum) << fall.nZeitTyp;
    EXPECT_EQ(info.m_bIsTime, fall.bZeit) << fall.nZeitTyp;
    EXPECT_EQ(info.m_bIsMilliseconds, fall.bMs) << fall.nZeitTyp;
    EXPECT_EQ(info.m_strComes, CString(u"Came"));
  }
}

TEST(AmlCelListInfo, AColumnWidthIsStoredForTheTwentyEightCodesOnly) {
  QV_CAmlCelListInfo info;
  EXPECT_TRUE(info.SetColumnWidth(12, u'D'));
  EXPECT_EQ(info.m_nRTextCount, 12);
  // 0x10000 | 'H' is 0x10048; cut to 16 bits it is 0x48, the code 'H' again.
  EXPECT_TRUE(info.SetColumnWidth(14, 0x10000 | u'H')) << "only the low 16 bits count";
  EXPECT_EQ(info.m_nTimeLastingAnz, 14);
  // The copy is taken after the two accepted widths, so any later difference can only come from a
  // rejected call.
  const QV_CAmlCelListInfo vorher(info);
  // Apart from a small letter and 'Z' these are the neighbours of the valid ranges: ':' follows
  // '9', '@' precedes 'A' and 'S' follows 'R'.
  for (TCHAR c : {u'd', u'S', u':', u'@', u'Z'}) EXPECT_FALSE(info.SetColumnWidth(99, c)) << char(c);
  const LPCTSTR pszAlle = u"0123456789ABCDEFGHIJKLMNOPQR";
  for (const TCHAR* p = pszAlle; *p != 0; ++p) {
    // Comparing all 28 widths shows that the rejected 99 did not land in some other column either.
    EXPECT_EQ(*info.WidthField(*p), *vorher.WidthField(*p)) << char(*p);
    EXPECT_NE(info.TitleField(*p), nullptr);
  }
}

TEST(AmlCelListInfo, ACopyHoldsEveryFieldAndTheProjectAndAssigningItselfChangesNothing) {
  projekt_test::ProjektRoot root;
  auto p = root.Make("P", projekt_test::kGuidTextA, 6500);
  QV_CAmlCelListInfo info(p.get());
  Fill(info);
  const QV_CAmlCelListInfo kopie(info);
  EXPECT_EQ(kopie.GetProjekt(), p.get());
  // StoredFor takes a reference that is not const, because one Serialize serves both reading and
  // writing; storing does not need to change the copy.
  EXPECT_EQ(StoredFor(p.get(), const_cast<QV_CAmlCelListInfo&>(kopie)), StoredFor(p.get(), info));
  info.Assign(&info);
  EXPECT_EQ(StoredFor(p.get(), info), StoredFor(p.get(), const_cast<QV_CAmlCelListInfo&>(kopie)));
}

TEST(AmlCelListInfo, SeventyPropertiesReadAndWriteTheFieldsNumbersAsSixteenBits) {
  QV_CAmlCelListInfo info;
  ASSERT_NE(info.GetPropList(), nullptr);
  EXPECT_EQ(info.GetPropList()->GetCount(), 70);
  // The lambda returns nothing, as ASSERT_NE needs; a missing property ends only this call and not
  // the whole test.
  auto setze = [&](LPCWSTR pszName, LPCWSTR pszText) {
    CPropEntryBase* pEntry = info.FindPropByName(pszName);
    ASSERT_NE(pEntry, nullptr) << vyn::Utf16ToUtf8(pszName);
    pEntry->SetText(&info, pszText);
  };
  // An unknown name gives an empty text, so the checks below fail on it instead of following a
  // null pointer.
  auto lies = [&](LPCWSTR pszName) {
    CString text;
    if (CPropEntryBase* pEntry = info.FindPropByName(pszName)) pEntry->GetText(&info, text);
    return text;
  };
  // A negative width must keep its sign on the way through sixteen bits.
  setze(u"ComesAnz", u"-2");
  EXPECT_EQ(info.m_nComesAnz, -2);
  setze(u"Entry", u"34");
  EXPECT_EQ(info.m_strEntry, CString(u"34"));
  setze(u"SortDescending", u"TRUE");
  EXPECT_TRUE(info.m_bSortDescending);
  // 0x12345 loses its upper half and leaves 0x2345, which is 9029.
  info.m_nVarCount = 0x12345;
  EXPECT_EQ(lies(u"VarCount"), CString(u"9029")) << "the low 16 bits";
  info.m_dwColor2 = 0x0000FF;
  EXPECT_FALSE(lies(u"Color2").IsEmpty());
}
