// The rows of the alarm and event lists: the texts, colours, widths and titles of every
// column code, the time and duration texts, and the order of two entries by a column.
#include <gtest/gtest.h>

#include <string>

#include "../../Alarme/tests/GrenzwertTesting.h"
#include "TimeZoneScope.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/Listen/QV_AmlCelListInfo.h"
#include "vynor/Listen/Zeile.h"

using namespace eintrag_test;

// Texts as UTF-8 in the test's messages.
void PrintTo(const CString& text, std::ostream* pOut) { *pOut << '"' << vyn::Utf16ToUtf8(text.View()) << '"'; }

namespace {

// A list control as a row sees it.
class Liste : public IZeilenListe {
 public:
  // The answers come from the public fields at every call, so a test can change the selection or
  // the relative display after the row has been built and see the effect at once.
  const QV_CAmlCelListInfo* GetListInfo() const override { return pInfo; }
  BOOL IsRelationTime() const override { return bRelativ; }
  CEintrag* GetSelectedEntry() const override { return pAuswahl; }
  COLORREF GetTextColor() const override { return 0x00ABCDEF; }

  const QV_CAmlCelListInfo* pInfo = nullptr;
  BOOL bRelativ = FALSE;
  CEintrag* pAuswahl = nullptr;
};

class ZeileTest : public GrenzwertTest {
 protected:
  // The base class comes first because it makes the project that both containers need. Group 3 and
  // class 4 are the numbers Alarm uses, and their colours 0x00FF00 and 0x0000AA return in the
  // expected cell colours.
  void SetUp() override {
    GrenzwertTest::SetUp();
    m_gruppen = std::make_unique<CGruppenListe>(m_pProjekt.get(), 1);
    m_klassen = std::make_unique<CGruppenListe>(m_pProjekt.get(), 2);
    Neu(*m_gruppen, 3, u"Pumps", 0x00FF00);
    Neu(*m_klassen, 4, u"Faults", 0x0000AA);
    m_pProjekt->SetAlarmContainers(m_gruppen.get(), m_klassen.get(), nullptr);
  }
  void TearDown() override {
    // The project lets go of the containers while it still exists; the base class ends it
    // afterwards.
    m_pProjekt->SetAlarmContainers(nullptr, nullptr, nullptr);
    GrenzwertTest::TearDown();
  }
  std::string Einstellungen() const override {
    // The section [BTB] is appended directly to the alarm lines, so every line passed to
    // MitEinstellungen has to end with its own line break.
    return "[ALARM]\r\nSAVE_ONLY_STACK=0\r\n" + m_strAlarm + "[BTB]\r\nSAVE_ONLY_STACK=0\r\n" + m_strBtb;
  }
  static void Neu(CGruppenListe& liste, WORD wNummer, LPCTSTR pszName, DWORD dwFarbe) {
    auto* pGruppe = new CGruppe(liste.GetProjekt());
    pGruppe->m_strName = pszName;
    pGruppe->m_dwFarbe = dwFarbe;
    liste.SetAt(wNummer, pGruppe->m_strName, pGruppe);
  }
  // The project made again with further lines of its sections ALARM and BTB.
  void MitEinstellungen(const std::string& strAlarm, const std::string& strBtb = "") {
    // The containers are detached before the old project ends, and both texts are set before SetUp
    // reads them. Each call replaces both sections, so leaving out strBtb drops earlier event
    // settings. Alarms and rows made before belong to the old project, and the tests create new
    // ones afterwards.
    m_pProjekt->SetAlarmContainers(nullptr, nullptr, nullptr);
    Beende();
    m_strAlarm = strAlarm;
    m_strBtb = strBtb;
    SetUp();
  }
  // An alarm of the variable "V", group 3 and class 4, received at noon and 900 ms.
  std::unique_ptr<CAlarm> Alarm(DWORD dwSek = Mittag(), WORD wMs = 900) {
    // The value 42 is set twice, in m_Wert and in m_dWert. The 900 ms let a later test tell a
    // difference of full seconds from one that counts milliseconds.
    auto pAlarm = std::make_unique<CAlarm>(m_pProjekt.get());
    pAlarm->SetVariable(m_pVariable);
    pAlarm->m_Wert = W(kReal, 42.0);
    pAlarm->m_Wert.SetTimeSek(dwSek);
    pAlarm->m_Wert.SetTimeMilliSek(wMs);
    pAlarm->m_dWert = 42.0;
    pAlarm->m_wGruppe = 3;
    pAlarm->m_wKlasse = 4;
    return pAlarm;
  }
  // Group and class are not set here, so a test that needs them fills them in itself.
  std::unique_ptr<CCel> Ereignis(DWORD dwSek, WORD wMs = 0) {
    auto pCel = std::make_unique<CCel>(m_pProjekt.get());
    pCel->SetVariable(m_pVariable);
    pCel->m_Wert.SetTimeSek(dwSek);
    pCel->m_Wert.SetTimeMilliSek(wMs);
    pCel->m_strText = u"Event";
    return pCel;
  }
  CString Text(CZeile& zeile, CEintrag& entry, TCHAR cCode, LONG* pFarbe = nullptr, BOOL bKlasse = TRUE) {
    // The text starts as "stale", so a cell expected to be empty proves that GetColumnText cleared
    // it and did not merely leave it alone.
    CString text = u"stale";
    const LONG nFarbe = zeile.GetColumnText(text, entry, cCode, bKlasse, TRUE);
    if (pFarbe != nullptr) *pFarbe = nFarbe;
    return text;
  }
  CString Zeit(CZeile& zeile, DWORD dwSek, WORD wMs) {
    CString text;
    zeile.FormatTimeStamp(text, dwSek, wMs);
    return text;
  }

  // The expected texts are local times, so the zone is fixed for the whole test and the results
  // don't depend on the machine's setting.
  TimeZoneScope m_zone{"Europe/Berlin"};
  std::string m_strAlarm, m_strBtb;
  std::unique_ptr<CGruppenListe> m_gruppen, m_klassen;
};

}  // namespace

// The time type is a sum of bits: 4 for the date, 2 for the time of day and 1 for the
// milliseconds. Type 7 shows all three; type 1 gives an empty text, as milliseconds don't appear
// without a time.
TEST_F(ZeileTest, TimeTextsFollowTheTimeTypeAndMillisecondsAboveAThousandAreLeftOut) {
  const DWORD dwSek = Mittag();
  struct Fall {
    const char* pszZeitTyp;
    WORD wMs;
    const char16_t* pszText;
  };
  // Milliseconds are filled to three digits, so 42 becomes ".042". The limit lies just above 1000:
  // 1000 is still written as ".1000", while 1001 is dropped.
  const Fall faelle[] = {
      {"7", 42, u"12/20/2009 12:00:00 PM.042"}, {"6", 42, u"12/20/2009 12:00:00 PM"},
      {"1", 42, u""},                            {"7", 1000, u"12/20/2009 12:00:00 PM.1000"},
      {"7", 1001, u"12/20/2009 12:00:00 PM"},    {"2", 5, u"12:00:00 PM"},
      {"4", 5, u"12/20/2009 "},
  };
  for (const Fall& fall : faelle) {
    // The time type comes from the project's settings, so each case makes the project again and
    // builds its row after that.
    MitEinstellungen(std::string("ZEIT_TYP=") + fall.pszZeitTyp + "\r\n");
    CAlaZeile zeile(m_pProjekt.get(), nullptr);
    EXPECT_EQ(Zeit(zeile, dwSek, fall.wMs), CString(fall.pszText)) << fall.pszZeitTyp << " " << fall.wMs;
    CString mitPraefix = u">> ";
    zeile.FormatTimeStamp(mitPraefix, 0, 0);
    EXPECT_TRUE(mitPraefix.IsEmpty()) << "a time of 0 empties the prefix too";
  }
}

// FormatDuration needs neither project nor row, so this test does without the fixture.
TEST(Zeile, DurationsAlwaysWriteTheDays) {
  struct Fall {
    LONGLONG nAmount;
    BOOL bMs;
    const char16_t* pszText;
  };
  // 90061 seconds are 86400 + 3600 + 60 + 1, one of each unit. With bMs the amount itself counts
  // milliseconds, so 90061001 is the same duration plus 1 ms. The leading "x" shows that the text
  // is appended.
  for (const Fall& fall : {Fall{0, FALSE, u"0 00:00:00"}, Fall{90061, FALSE, u"1 01:01:01"},
                           Fall{200, TRUE, u"0 00:00:00.200"}, Fall{90061001, TRUE, u"1 01:01:01.001"}}) {
    CString text = u"x";
    CZeile::FormatDuration(text, fall.nAmount, fall.bMs);
    EXPECT_EQ(text, CString(u"x") + fall.pszText) << fall.nAmount;
  }
}

TEST_F(ZeileTest, TimeColumnsWithoutAWidthTakeTheLongestTimeTextOfTheYearPlusThree) {
  // The eight codes match the eight expected widths one by one. '5' takes 25 and not 29, because
  // the time acknowledged never shows milliseconds.
  MitEinstellungen("ALARMLISTE=345AHBC6\r\nZEIT_TYP=7\r\nSTAT_ANZ=9\r\n");
  CAlaZeile zeile(m_pProjekt.get(), nullptr);
  // "12/20/2000 11:59:00 PM" is 22 characters, with ".500" 26.
  EXPECT_EQ(zeile.GetTimeWidth(TRUE), 29);
  EXPECT_EQ(zeile.GetTimeWidth(FALSE), 25);
  const int erwartet[] = {29, 29, 25, 1, 15, 1, 1, 9};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(zeile.GetColumnWidth(i), erwartet[i]) << i;

  // Without their settings, columns B and C were 1 wide above. A setting of -1 gives B a width of
  // 7 and lets C follow STAT_ANZ. H shrinks from 15 to 11, the four characters of the
  // milliseconds.
  MitEinstellungen("ALARMLISTE=HBC6X\r\nREACT_COUNT_ANZ=-1\r\nREACT_STAT_ANZ=-1\r\nSTAT_ANZ=9\r\n");
  CAlaZeile ohne(m_pProjekt.get(), nullptr);
  EXPECT_EQ(ohne.GetColumnWidth(0), 11);
  EXPECT_EQ(ohne.GetColumnWidth(1), 7);
  EXPECT_EQ(ohne.GetColumnWidth(2), 9) << "the width of '6'";
  EXPECT_EQ(ohne.GetColumnWidth(4), 0) << "no column code";
  CString titel;
  ohne.GetTitle(4, titel);
  EXPECT_TRUE(titel.IsEmpty()) << "the marker \"@\" alone, translated";
  ohne.GetTitle(0, titel);
  EXPECT_EQ(titel, CString(u"Time active"));
  // The default title still carries the marker "@", which GetTitle removes when it translates. For
  // the unknown code X the marker is all there is, so the translated title is empty.
  ohne.GetDefaultTitle(0, titel);
  EXPECT_EQ(titel, CString(u"@Time active"));
  ohne.GetDefaultTitle(4, titel);
  EXPECT_EQ(titel, CString(u"@"));
}

TEST_F(ZeileTest, ARowWithoutSettingsShowsFiveAlarmColumnsAndTheTimeTypeIsReadWhole) {
  MitEinstellungen("ZEIT_TYP=15\r\n");
  CAlaZeile zeile(m_pProjekt.get(), nullptr);
  EXPECT_EQ(zeile.GetColumnCodes(), CString(u"03452"));
  // 15 is 8 + 4 + 2 + 1: the settings' value is kept with the bit above the three time bits.
  EXPECT_EQ(zeile.GetTimeType(), 15u);
  EXPECT_EQ(zeile.GetColumnWidth(0), 32);
  EXPECT_EQ(zeile.GetColumnWidth(4), 40);

  // From a column format only the three time bits and its widths are taken.
  QV_CAmlCelListInfo info;
  // This format sets only the time flag, so the row's type is the time of day alone and nothing of
  // the 15 from the settings is mixed in.
  info.m_strEntry = u"07";
  info.m_bIsTime = TRUE;
  info.m_nVarCount = 12;
  Liste liste;
  liste.pInfo = &info;
  CAlaZeile formatiert(m_pProjekt.get(), &liste);
  EXPECT_EQ(formatiert.GetColumnCodes(), CString(u"07"));
  EXPECT_EQ(formatiert.GetTimeType(), ZEILE_ZEIT_UHRZEIT);
  EXPECT_EQ(formatiert.GetColumnWidth(0), 12);
}

TEST_F(ZeileTest, AnAlarmsTimeCellsCarryTheirPrefixesAndStateColours) {
  CAlaZeile zeile(m_pProjekt.get(), nullptr);
  auto pAlarm = Alarm();
  LONG nFarbe = 0;
  // As COLORREF values, whose lowest byte is red, 255 is red, 33024 a dark green and 16711680
  // blue. The colour belongs to the column: '4' returns its green even while its text is still
  // empty.
  EXPECT_EQ(Text(zeile, *pAlarm, u'3', &nFarbe), CString(u">> 12/20/2009 12:00:00 PM"));
  EXPECT_EQ(nFarbe, 255);
  EXPECT_TRUE(Text(zeile, *pAlarm, u'4', &nFarbe).IsEmpty()) << "not gone yet";
  EXPECT_EQ(nFarbe, 33024);
  EXPECT_TRUE(Text(zeile, *pAlarm, u'H').IsEmpty());

  pAlarm->m_tGeht = Mittag() + 1;
  pAlarm->m_wMsGeht = 100;
  pAlarm->m_tQuit = Mittag() + 2;
  EXPECT_EQ(Text(zeile, *pAlarm, u'4'), CString(u"<< 12/20/2009 12:00:01 PM"));
  EXPECT_EQ(Text(zeile, *pAlarm, u'5', &nFarbe), CString(u"-- 12/20/2009 12:00:02 PM"));
  EXPECT_EQ(nFarbe, 16711680);
  // The alarm came at 12:00:00.900 and went at 12:00:01.100. Without milliseconds only the full
  // seconds are subtracted, which gives 1 second although just 200 ms passed.
  EXPECT_EQ(Text(zeile, *pAlarm, u'H'), CString(u"0 00:00:01"));

  // A deleted alarm's time cells take the class colour, or none without class colours.
  pAlarm->m_dwListenBits = ALARM_LISTE_RAUS;
  Text(zeile, *pAlarm, u'3', &nFarbe);
  EXPECT_EQ(nFarbe, 0x0000AA);
  Text(zeile, *pAlarm, u'4', &nFarbe, FALSE);
  // -1 stands for no colour of the cell's own. It is returned here because the call asks for no
  // class colours.
  EXPECT_EQ(nFarbe, -1);
  EXPECT_EQ(zeile.GetColumnColour(*pAlarm, u'5'), 0x0000AA);

  // A value of "TEXT=" with nothing behind it gives an empty prefix, where leaving out the key
  // would give "<< ". Other values are taken literally, without a blank added after "ack:".
  MitEinstellungen("ZEIT_TYP=7\r\nPREF_GOES=TEXT=\r\nPREF_QUIT=ack:\r\n");
  CAlaZeile ms(m_pProjekt.get(), nullptr);
  auto pMs = Alarm();
  pMs->m_tGeht = Mittag() + 1;
  pMs->m_wMsGeht = 100;
  pMs->m_tQuit = Mittag() + 2;
  EXPECT_EQ(ms.GetGoesPrefix(), CString());
  EXPECT_EQ(ms.GetQuitPrefix(), CString(u"ack:"));
  EXPECT_EQ(Text(ms, *pMs, u'4'), CString(u"12/20/2009 12:00:01 PM.100"));
  EXPECT_EQ(Text(ms, *pMs, u'5'), CString(u"ack:12/20/2009 12:00:02 PM")) << "never milliseconds";
  // With milliseconds in the time type the same two times give their true distance of 200 ms.
  EXPECT_EQ(Text(ms, *pMs, u'H'), CString(u"0 00:00:00.200"));
}

// Each row checks text and colour together. Name and class columns take the class colour and group
// columns the group colour. -1 means no own colour, while 0 is a colour value returned by other
// columns, among them some with no text.
TEST_F(ZeileTest, EveryAlarmColumnCodeHasItsTextAndColour) {
  CAlaZeile zeile(m_pProjekt.get(), nullptr);
  auto pAlarm = Alarm();
  m_pVariable->SetTagname(u"Tag");
  m_pVariable->SetUnit(u"bar");
  m_pVariable->SetDigits(1);
  // The counts include the closing zero, so 3 characters are copied for "hi". Without it, the text
  // would run on into whatever the array held before.
  std::copy_n(u"hi", 3, pAlarm->m_szText);
  std::copy_n(u"0002", 5, pAlarm->m_szUser);
  std::copy_n(u"PC", 3, pAlarm->m_szComputer);
  pAlarm->m_wAnzReaktiviert = 3;
  pAlarm->m_tReaktiviert = Mittag() + 5;
  struct Fall {
    TCHAR cCode;
    const char16_t* pszText;
    LONG nFarbe;
  };
  const Fall faelle[] = {
      {u'0', u"V", 0x0000AA},   {u'1', u"Tag", 0x0000AA}, {u'7', u"42.0", -1},    {u'8', u"0002", -1},
      {u'9', u"PC", -1},         {u'D', u"hi", -1},        {u'E', u"P1", -1},       {u'F', u"Faults", 0x0000AA},
      {u'G', u"Pumps", 0x00FF00}, {u'I', u"3", 0x00FF00},  {u'J', u"4", 0x0000AA},  {u'B', u"3", -1},
      {u'A', u"12/20/2009 12:00:05 PM", 255},              {u'R', u"bar", 0},       {u'K', u"", -1},
      {u'O', u"", 0},            {u'Q', u"", 0},           {u'S', u"", 0},          {u':', u"", 0},
  };
  for (const Fall& fall : faelle) {
    LONG nFarbe = 0;
    EXPECT_EQ(Text(zeile, *pAlarm, fall.cCode, &nFarbe), CString(fall.pszText)) << char(fall.cCode);
    EXPECT_EQ(nFarbe, fall.nFarbe) << char(fall.cCode);
  }
  EXPECT_EQ(zeile.GetColumnColour(*pAlarm, u'G'), 0x00FF00);
  EXPECT_EQ(zeile.GetColumnColour(*pAlarm, u'7'), -1);
  // This row was made with a null list, so there is no control whose text colour could serve as
  // the default.
  EXPECT_EQ(zeile.GetDefaultColour(*pAlarm), -1) << "no list control";

  // A comment area marked with 1 holds no text; unknown group and class numbers show nothing.
  pAlarm->m_szText[0] = 1;
  // Only group 3 and class 4 exist in the containers. With class 0 the variable name loses its
  // class colour too and returns -1 below.
  pAlarm->m_wGruppe = 9;
  pAlarm->m_wKlasse = 0;
  for (TCHAR cCode : {u'D', u'F', u'G', u'I', u'J'}) EXPECT_TRUE(Text(zeile, *pAlarm, cCode).IsEmpty()) << char(cCode);
  LONG nFarbe = 0;
  Text(zeile, *pAlarm, u'0', &nFarbe);
  EXPECT_EQ(nFarbe, -1);
}

TEST_F(ZeileTest, ARowTextFollowsEveryColumnWithTheSeparator) {
  MitEinstellungen("ALARMLISTE=0B\r\n");
  CAlaZeile zeile(m_pProjekt.get(), nullptr);
  auto pAlarm = Alarm();
  CString text;
  zeile.GetRowText(text, *pAlarm, u';', FALSE);
  // The separator also follows the last column. The count in column B is written as 0 and not left
  // empty, so the row is "V;0;".
  EXPECT_EQ(text, CString(u"V;0;"));
}

TEST_F(ZeileTest, AlarmsWithEqualSortTextsFollowTheirTimeReceivedInTheListsDirection) {
  Liste liste;
  QV_CAmlCelListInfo info;
  info.m_strEntry = u"27";
  liste.pInfo = &info;
  CAlaZeile zeile(m_pProjekt.get(), &liste);
  auto pFrueh = Alarm(Mittag(), 100);
  auto pSpaet = Alarm(Mittag(), 200);
  // Neither alarm was given a text, so column 0 can't decide and the time received does: 100 ms
  // comes before 200 ms.
  EXPECT_EQ(zeile.CompareAt(*pFrueh, *pSpaet, 0), -1);
  EXPECT_EQ(zeile.CompareAt(*pSpaet, *pFrueh, 0), 1);
  pSpaet->m_dWert = 50;
  EXPECT_EQ(zeile.CompareAt(*pSpaet, *pFrueh, 1), 1);
  // The row reads the direction from the format at each comparison, so the flag acts without a new
  // row. It turns both the comparison of 50 with 42 and the one by time.
  info.m_bSortDescending = TRUE;
  EXPECT_EQ(zeile.CompareAt(*pFrueh, *pSpaet, 0), 1);
  EXPECT_EQ(zeile.CompareAt(*pSpaet, *pFrueh, 1), -1);
  // An alarm that has not gone sorts after every one that has, by its time active.
  pFrueh->m_tGeht = Mittag() + 60;
  info.m_bSortDescending = FALSE;
  EXPECT_EQ(zeile.Compare(*pSpaet, *pFrueh, u'H'), 1);

  // By value, variables holding texts compare as -1 in both orders.
  CVariableRT* pText = &Variable(8, u"S", 12);
  pFrueh->SetVariable(pText);
  pSpaet->SetVariable(pText);
  EXPECT_EQ(zeile.Compare(*pFrueh, *pSpaet, u'7'), -1);
  EXPECT_EQ(zeile.Compare(*pSpaet, *pFrueh, u'7'), -1);
}

TEST_F(ZeileTest, TitlesComeFromTheFormatOrTheSettingsThenTheLanguageLibrary) {
  // Code '3' has its title in the settings and '2' has none, so "Came" and the library's "Text"
  // show both sources side by side.
  MitEinstellungen("ALARMLISTE=32\r\nTITLE_COMES=Came\r\n", "BTBLISTE=34\r\n");
  CAlaZeile zeile(m_pProjekt.get(), nullptr);
  CString titel;
  zeile.GetTitle(0, titel);
  EXPECT_EQ(titel, CString(u"Came"));
  zeile.GetTitle(1, titel);
  EXPECT_EQ(titel, CString(u"Text"));
  CCelZeile cel(m_pProjekt.get(), nullptr);
  cel.GetTitle(1, titel);
  EXPECT_EQ(titel, CString(u"Time cleared")) << "the event list has no key for '4'";

  QV_CAmlCelListInfo info;
  info.m_strEntry = u"32";
  info.m_strText = u"Message";
  Liste liste;
  liste.pInfo = &info;
  CAlaZeile formatiert(m_pProjekt.get(), &liste);
  formatiert.GetTitle(1, titel);
  EXPECT_EQ(titel, CString(u"Message"));
  formatiert.GetTitle(0, titel);
  // Once a format is attached, TITLE_COMES is no longer asked for. The title left empty in the
  // format leads straight to the library's text.
  EXPECT_EQ(titel, CString(u"Time received")) << "the format's empty title, not the setting";
}

TEST_F(ZeileTest, EventsShowTheirTimeRelativeToTheOneSelectedEvent) {
  MitEinstellungen("", "BTBLISTE=3\r\nZEIT_TYP=7\r\n");
  Liste liste;
  QV_CAmlCelListInfo info;
  info.m_strEntry = u"3";
  liste.pInfo = &info;
  // With the relative display on, a time is the distance to the selected event. 65 seconds earlier
  // gives "-0 00:01:05"; the sign stands before the days, so it shows even with 0 days.
  liste.bRelativ = TRUE;
  CCelZeile zeile(m_pProjekt.get(), &liste);
  auto pBezug = Ereignis(Mittag());
  auto pVorher = Ereignis(Mittag() - 65);
  auto pNachher = Ereignis(Mittag() + 65, 5);
  // Without a selected event there is nothing to measure from, and the cell stays empty instead of
  // falling back to the absolute time.
  EXPECT_TRUE(Text(zeile, *pVorher, u'3').IsEmpty()) << "none selected";
  liste.pAuswahl = pBezug.get();
  EXPECT_EQ(Text(zeile, *pVorher, u'3'), CString(u"-0 00:01:05"));
  EXPECT_EQ(Text(zeile, *pNachher, u'3'), CString(u"0 00:01:05"));
  EXPECT_EQ(Text(zeile, *pBezug, u'3'), CString(u"0 00:00:00"));

  // The 5 ms of the later event were not shown before, although ZEIT_TYP is 7, because the
  // format's flags decide. The flags are set before a new row is built from them.
  info.m_bIsMilliseconds = TRUE;
  info.m_bIsTime = TRUE;
  CCelZeile ms(m_pProjekt.get(), &liste);
  EXPECT_EQ(Text(ms, *pNachher, u'3'), CString(u"0 00:01:05.005"));
  EXPECT_EQ(Text(ms, *pBezug, u'3'), CString(u"0 00:00:00.000"));
  // The row asks the list at each cell, so it returns to absolute times at once. There is no date,
  // as the format sets only the time and millisecond flags.
  liste.bRelativ = FALSE;
  EXPECT_EQ(Text(ms, *pBezug, u'3'), CString(u"12:00:00 PM.000"));
}

TEST_F(ZeileTest, EventColumnsAndTheColoursOfSortedEvents) {
  MitEinstellungen("", "FARBE_SORT=17\r\nFARBE_UNSORT=34\r\n");
  CCelZeile zeile(m_pProjekt.get(), nullptr);
  auto pCel = Ereignis(Mittag());
  pCel->m_wGruppe = 3;
  pCel->m_wKlasse = 9;
  LONG nFarbe = 0;
  EXPECT_EQ(Text(zeile, *pCel, u'2', &nFarbe), CString(u"Event"));
  EXPECT_EQ(nFarbe, -1) << "class 9 is not known";
  // An event shows the number of a class it can't find, where an alarm leaves the cell empty.
  // Class 0 is the exception and gives an empty cell.
  EXPECT_EQ(Text(zeile, *pCel, u'F'), CString(u"9"));
  EXPECT_EQ(Text(zeile, *pCel, u'G'), CString(u"Pumps"));
  for (TCHAR cCode : {u'4', u'5', u'H', u'I', u'J', u'A'}) {
    EXPECT_TRUE(Text(zeile, *pCel, cCode, &nFarbe).IsEmpty()) << char(cCode);
    // The last call before the loop that stored a colour left -1, so the 0 is really returned by
    // these columns.
    EXPECT_EQ(nFarbe, 0);
  }
  pCel->m_wKlasse = 0;
  EXPECT_TRUE(Text(zeile, *pCel, u'F').IsEmpty());

  auto pNeu = Ereignis(Mittag() + 1);
  // The colour has to be asked for before the comparison, because Compare changes the answer: 34
  // before it, 17 after it for both compared events.
  EXPECT_EQ(zeile.GetDefaultColour(*pCel), 34);
  EXPECT_EQ(zeile.Compare(*pCel, *pNeu, u'2'), -1) << "equal texts by time";
  EXPECT_EQ(zeile.GetDefaultColour(*pCel), 17);
  EXPECT_EQ(zeile.GetColumnColour(*pNeu, u'0'), 17);
  auto pSpaeter = Ereignis(Mittag() + 2);
  // This event took no part in a comparison and is later than both sorted ones, so it still gets
  // the colour for unsorted events.
  EXPECT_EQ(zeile.GetColumnColour(*pSpaeter, u'0'), 34) << "arrived after the sort";
}
