// The modules' files: the ring file with its settings, the conversion of older daily files and
// the reading of daily files into lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EintragTesting.h"
#include "ErrorLogCapture.h"
#include "QvTempFolder.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/SatzPuffer.h"
#include "vynor/Alarme/TagesDateien.h"
#include "vynor/Projekt/ProjektRT.h"

using namespace eintrag_test;

namespace {

Bytes Header(WORD wVersion, DWORD dwSize, DWORD dwUser) {
  Laid laid;
  laid.Le(256, 4).Le(wVersion, 4).Le(dwSize, 4).Le(dwUser, 4);
  Bytes bytes = laid.bytes();
  bytes.resize(256, 0);
  return bytes;
}

// An alarm record of record version 5503 to 5999 (233 bytes): value 77 of type DINT coming at
// the second given, ANSI texts, time goes and list bits.
Bytes Alarm5503(DWORD dwSek) {
  Laid laid;
  laid.Le(0, 4).Le(QV_TYPE_DINT, 4).Le(77, 4).Le(0, 4).Le(dwSek, 4).Le(120, 2).Le(0x15, 4).Le(3, 2);
  laid.Le(0x81, 4).Le(2, 4).Le(0, 4).Le(6, 2).Le(9, 2);
  laid.Ansi("Alt", 80).Ansi("Max", 14).Ansi("PC2", 48).Le(0x4004000000000000ull, 8).Le(0, 4);
  laid.Le(dwSek + 5, 4).Le(0, 4).Le(0, 4).Le(0, 4).Le(0, 2).Le(0, 4).Le(0, 4).Le(2, 4).Le(900, 2).Le(0, 2).Le(1, 1);
  return laid.bytes();
}

class ModuleFiles : public testing::Test {
 protected:
  std::unique_ptr<CProjektRT> Projekt(const std::string& strSettings = "") {
    return MacheProjekt<CProjektRT>(m_temp, 50, strSettings);
  }
  std::string Host(const CDlgAllg& modul, const char* pszName) const { return m_temp.at(Unter(modul.GetDatenPfad(), pszName)); }
  void Write(const CDlgAllg& modul, const char* pszName, const Bytes& bytes) const {
    m_temp.write(Unter(modul.GetDatenPfad(), pszName), std::string(bytes.begin(), bytes.end()));
  }
  Bytes Read(const CDlgAllg& modul, const char* pszName) const {
    const std::string content = m_temp.read(Unter(modul.GetDatenPfad(), pszName));
    return Bytes(content.begin(), content.end());
  }

  QvTempFolder m_temp;
};

TEST_F(ModuleFiles, TheRingFileSettingsDecideHowTheLoadedListKeepsItsEntries) {
  struct Case {
    const char* pszSettings;
    BOOL bRing;
    BOOL bImmer;
  } cases[] = {{"", TRUE, FALSE},
               {"[ALARM]\r\nSAVE_ONLY_STACK=0\r\nSAVE_BIN_ALWAYS=1\r\n", FALSE, TRUE},
               {"[ALARM]\r\nSAVE_ONLY_STACK=1\r\n", TRUE, FALSE},
               {"[BTB]\r\nSAVE_ONLY_STACK=0\r\n", TRUE, FALSE}};  // the event module's section
  for (const Case& c : cases) {
    auto projekt = Projekt(c.pszSettings);
    CDlgAlarm alarm(projekt.get());
    alarm.m_dwEinstellungen = 0x2;  // trimming on, from the tail
    alarm.m_wMaxEintraege = 250;
    alarm.LadeRingDatei();
    ASSERT_NE(alarm.GetListe(), nullptr);
    EXPECT_TRUE(alarm.GetListe()->IsKindOf(RUNTIME_CLASS(CEintragListe)));
    EXPECT_EQ(alarm.GetListe()->m_bRing, c.bRing) << c.pszSettings;
    EXPECT_EQ(alarm.GetListe()->m_bSpeichernImmer, c.bImmer) << c.pszSettings;
    EXPECT_TRUE(alarm.GetListe()->m_bKuerzen);
    EXPECT_FALSE(alarm.GetListe()->m_bVonVorn);
    EXPECT_EQ(alarm.GetListe()->m_wMaxEintraege, 250);
  }
}

TEST_F(ModuleFiles, AnActiveModuleSavesItsListAndAFreshModuleLoadsItBack) {
  auto projekt = Projekt("[BTB]\r\nEIN=0\r\n");
  {
    CDlgAlarm alarm(projekt.get());
    alarm.LadeRingDatei();
    CAlarm* pAlarm = new CAlarm(projekt.get());
    Fill(*pAlarm);
    alarm.GetListe()->Anhaengen(pAlarm);
    EXPECT_TRUE(alarm.SpeichereRingDatei());
    CDlgCel cel(projekt.get());  // switched off: nothing is written, and that is no failure
    cel.LadeRingDatei();
    EXPECT_TRUE(cel.SpeichereRingDatei());
    EXPECT_FALSE(std::filesystem::exists(Host(cel, "CEL.BIN")));
  }
  CDlgAlarm wieder(projekt.get());
  wieder.LadeRingDatei();
  ASSERT_EQ(wieder.GetListe()->GetCount(), 1);
  CEintrag* pEintrag = wieder.SucheEintrag(u"A091220.AML", 256 + 409);
  ASSERT_NE(pEintrag, nullptr);
  EXPECT_EQ(static_cast<CAlarm*>(pEintrag)->m_wMsReaktiviert, 600);
  EXPECT_EQ(wieder.SucheEintrag(u"A091220.AML", 256), nullptr);
}

TEST_F(ModuleFiles, OlderDailyFilesAreConvertedWholeAndReplacedInOneStep) {
  auto projekt = Projekt();
  CDlgAlarm alarm(projekt.get());
  Bytes alt = Header(5503, 233, 0);
  for (DWORD dwSek : {0x5F000100u, 0x5F000200u}) {
    const Bytes rec = Alarm5503(dwSek);
    alt.insert(alt.end(), rec.begin(), rec.end());
  }
  alt.insert(alt.end(), 100, 0xEE);  // a record cut short is not converted
  Write(alarm, "A091220.AML", alt);
  Write(alarm, "A091221.NEW", Bytes(7, 1));  // left over by an earlier crash: never read
  const Bytes current = Header(6500, 409, 21);
  Write(alarm, "A091222.AML", current);
  alarm.LadeRingDatei();

  const Bytes neu = Read(alarm, "A091220.AML");
  ASSERT_EQ(neu.size(), 256u + 2 * 409u);
  EXPECT_EQ(Bytes(neu.begin(), neu.begin() + 256), Header(6500, 409, 21));
  EXPECT_FALSE(std::filesystem::exists(Host(alarm, "A091220.NEW")));
  EXPECT_EQ(Read(alarm, "A091222.AML"), current);
  EXPECT_EQ(Read(alarm, "A091221.NEW"), Bytes(7, 1));

  CEintragListe gelesen;
  alarm.LeseTagesDatei(RUNTIME_CLASS(CAlarm), u"A091220.AML", gelesen);
  EXPECT_EQ(gelesen.GetCount(), 0);  // alarms without a variable do not parse for a list
  CEintragDatei datei;
  ASSERT_TRUE(datei.Oeffne(CString(alarm.GetDatenPfad()) + u"A091220.AML", CFile::modeRead));
  CAlarm zweiter;
  zweiter.SetOffset(256 + 409);
  zweiter.LeseSatz(datei);
  EXPECT_EQ(zweiter.m_Wert.GetTimeSek(), 0x5F000200u);
  EXPECT_EQ(zweiter.m_Wert.COleVariantToDouble(), 77.0);
  EXPECT_EQ(std::u16string(zweiter.m_szText), u"Alt");
  EXPECT_EQ(std::u16string(zweiter.m_szUser), u"Max");
  EXPECT_EQ(zweiter.m_wKlasse, 9);
  EXPECT_EQ(zweiter.m_tGeht, 0x5F000205u);
  EXPECT_EQ(zweiter.m_wMsGeht, 900);
  EXPECT_EQ(zweiter.m_dwListenBits, 2u);
}

// A value snapshot of two records (a 32-bit value 1234 of variable 7, a 16-bit value 5 of
// variable 8, the second cut) as the user text of an older record holds it: below 5503 the
// lengths are in the high nibble of the flags; from 5503 on the second byte holds them (a
// converted snapshot keeps its nibbles).
Bytes Abbild(bool bNibble, bool bLaenge) {
  Laid laid;
  laid.Le(1, 1);
  laid.Le(bNibble ? 0x41 : 0x01, 1).Le(bLaenge ? 4 : 0, 1).Le(0, 2).Le(7, 4).Le(1234, 4);
  laid.Le(bNibble ? 0x23 : 0x03, 1).Le(bLaenge ? 2 : 0, 1).Le(0, 2).Le(8, 4).Le(5, 2);
  return laid.bytes();
}

// An alarm record of record version below 5503 (187 bytes) coming at the second given, its
// user text the bytes given, and the time it went.
Bytes Alarm100(DWORD dwSek, const Bytes& text) {
  Laid laid;
  laid.Le(0, 4).Le(QV_TYPE_DINT, 4).Le(77, 4).Le(0, 4).Le(dwSek, 4).Le(120, 2).Le(0x15, 4).Le(3, 2);
  laid.Le(0x81, 4).Le(2, 4).Le(0, 4).Le(6, 2).Le(9, 2);
  Bytes bytes = laid.bytes();
  Bytes feld = text;
  feld.resize(46, 0);
  bytes.insert(bytes.end(), feld.begin(), feld.end());
  Laid rest;
  rest.Ansi("Max", 6).Ansi("PC1", 48).Le(0x4004000000000000ull, 8);
  rest.Le(dwSek + 5, 4).Le(0, 4).Le(0, 4).Le(0, 4).Le(0, 2).Le(0, 4).Le(0, 4).Le(2, 4).Le(900, 2).Le(0, 2).Le(1, 1);
  bytes.insert(bytes.end(), rest.bytes().begin(), rest.bytes().end());
  return bytes;
}

TEST_F(ModuleFiles, RecordsBelow5503AreConvertedWithTheirSnapshotInTheCurrentLayout) {
  auto projekt = Projekt();
  CDlgAlarm alarm(projekt.get());
  Bytes alt = Header(100, 187, 0);
  for (const Bytes& rec : {Alarm100(0x5F000100, Abbild(true, false)), Alarm100(0x5F000200, {'O', 'f', 'f'})}) {
    ASSERT_EQ(rec.size(), 187u);
    alt.insert(alt.end(), rec.begin(), rec.end());
  }
  Write(alarm, "A091220.AML", alt);
  alarm.LadeRingDatei();

  const Bytes neu = Read(alarm, "A091220.AML");
  ASSERT_EQ(neu.size(), 256u + 2 * 409u);
  EXPECT_EQ(Bytes(neu.begin(), neu.begin() + 256), Header(6500, 409, 21));
  // The snapshot's bytes fill the wide user text as they are, each length now in its second byte.
  Bytes text = Abbild(true, true);
  text.resize(160, 0);
  EXPECT_EQ(Bytes(neu.begin() + 256 + 60, neu.begin() + 256 + 220), text);
  Laid zweiter;
  zweiter.Wide(u"Off", 80);
  EXPECT_EQ(Bytes(neu.begin() + 256 + 409 + 60, neu.begin() + 256 + 409 + 220), zweiter.bytes());
  Laid rest;  // user, computer, measuring value, no snapshot slot, then the alarm's part
  rest.Wide(u"Max", 21).Wide(u"PC1", 48).Le(0x4004000000000000ull, 8).Le(0, 4);
  rest.Le(0x5F000105, 4).Le(0, 4).Le(0, 4).Le(0, 8).Le(0, 2).Le(0, 4).Le(0, 4).Le(2, 4).Le(900, 2).Le(0, 2).Le(1, 1);
  EXPECT_EQ(Bytes(neu.begin() + 256 + 220, neu.begin() + 256 + 409), rest.bytes());

  // 5503 to 5999 hold the current layout of a snapshot already: taken as it is.
  Bytes r5503 = Alarm5503(0x5F000300);
  const Bytes abbild = Abbild(false, true);
  std::copy(abbild.begin(), abbild.end(), r5503.begin() + 44);
  CAlarm gelesen;
  CSatzLeser leser(r5503.data(), static_cast<UINT>(r5503.size()));
  gelesen.Lesen(nullptr, leser, 5503);
  Bytes erwartet = abbild;
  erwartet.resize(160, 0);
  Bytes feld(160);
  for (size_t i = 0; i < 80; ++i) {
    feld[2 * i] = static_cast<BYTE>(gelesen.m_szText[i]);
    feld[2 * i + 1] = static_cast<BYTE>(gelesen.m_szText[i] >> 8);
  }
  EXPECT_EQ(feld, erwartet);
}

TEST_F(ModuleFiles, AConversionThatCannotFinishLeavesTheOldFile) {
  auto projekt = Projekt();
  CDlgAlarm alarm(projekt.get());
  Bytes alt = Header(5503, 233, 0);
  const Bytes rec = Alarm5503(0x5F000100);
  alt.insert(alt.end(), rec.begin(), rec.end());
  Write(alarm, "A091220.AML", alt);
  std::filesystem::create_directories(Host(alarm, "A091220.NEW") + "/x");  // the new file cannot be made
  Write(alarm, "A091221.AML", Header(5503, 0, 0));  // no record size: left alone
  qvtest::ErrorLogCapture log;
  alarm.LadeRingDatei();
  EXPECT_EQ(Read(alarm, "A091220.AML"), alt);
  EXPECT_EQ(Read(alarm, "A091221.AML"), Header(5503, 0, 0));
  EXPECT_EQ(log.Field(49).size(), 1u);
}

TEST_F(ModuleFiles, EventsAreReadFromTheirDailyFileInTimeOrder) {
  auto projekt = Projekt();
  CDlgCel cel(projekt.get());
  {
    CEintragDatei datei;
    ASSERT_TRUE(datei.Erzeuge(cel.GetDatenPfad() + u"C091220.CEL", 6500, 627, 21));
    for (DWORD dwSek : {30u, 10u, 20u}) {
      CCel event;
      event.m_Wert.SetTimeSek(dwSek);
      event.m_strText.Format(u"E%u", dwSek);
      ASSERT_TRUE(event.Schreiben(&datei));
    }
    const Bytes part(300, 0x11);
    datei.SeekToEnd();
    datei.Write(part.data(), 300);
  }
  Write(cel, "C091221.CEL", Header(6500, 627, 21));
  CEintragListeCel liste;
  cel.LeseTagesDatei(RUNTIME_CLASS(CCel), u"C091221.CEL", liste);
  EXPECT_EQ(liste.GetCount(), 0);
  cel.LeseTagesDatei(RUNTIME_CLASS(CCel), u"C091220.CEL", liste);
  std::vector<std::u16string> texte;
  std::vector<DWORD> offsets;
  for (POSITION pos = liste.GetHeadPosition(); pos != nullptr;) {
    const auto* pCel = static_cast<CCel*>(liste.GetNext(pos));
    texte.emplace_back(pCel->m_strText.GetString());
    offsets.push_back(pCel->GetOffset());
  }
  EXPECT_EQ(texte, (std::vector<std::u16string>{u"E10", u"E20", u"E30"}));
  EXPECT_EQ(offsets, (std::vector<DWORD>{256 + 627, 256 + 2 * 627, 256}));
}

TEST_F(ModuleFiles, DailyFilesAreListedByTheirDayOldestFirst) {
  auto projekt = Projekt();
  CDlgAlarm alarm(projekt.get());
  for (const char* pszName : {"A091221.AML", "A791231.AML", "A800101.AML", "A091220.AML", "AX.AML", "C091220.CEL"}) {
    Write(alarm, pszName, Header(6500, 409, 21));
  }
  CStringArray namen;
  ListeTagesDateien(namen, alarm.GetDatenPfad(), u"A*.AML", 0, 0);
  std::vector<std::string> alle;
  for (INT_PTR i = 0; i < namen.GetSize(); ++i) alle.push_back(vyn::Utf16ToUtf8(namen[i].View()));
  EXPECT_EQ(alle, (std::vector<std::string>{"AX.AML", "A800101.AML", "A091220.AML", "A091221.AML", "A791231.AML"}));

  SYSTEMTIME st{};
  st.wYear = 2009;
  st.wMonth = 12;
  st.wDay = 21;
  st.wHour = 12;
  const LONGLONG mittag = CTime(st, -1).GetTime();
  ListeTagesDateien(namen, alarm.GetDatenPfad(), u"A*.AML", mittag, mittag + 3600);
  alle.clear();
  for (INT_PTR i = 0; i < namen.GetSize(); ++i) alle.push_back(vyn::Utf16ToUtf8(namen[i].View()));
  // Only the 21st overlaps a range at its noon; short names are always listed.
  EXPECT_EQ(alle, (std::vector<std::string>{"AX.AML", "A091221.AML"}));

  // A range open at one end skips no file.
  ListeTagesDateien(namen, alarm.GetDatenPfad(), u"A*.AML", 0, mittag + 3600);
  EXPECT_EQ(namen.GetSize(), 5);
}

}  // namespace
