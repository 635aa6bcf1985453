// The entry file store and the alarm states: changed alarms reach their daily file, their
// module and their list.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "EintragTesting.h"
#include "ErrorLogCapture.h"
#include "QvTempFolder.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragItems.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/EintragSpeicher.h"
#include "vynor/Alarme/RingDatei.h"
#include "vynor/Alarme/SatzPuffer.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Variablen/VariableRT.h"

using namespace eintrag_test;

namespace {

// An alarm module that counts what it is told.
class ZaehlendesAlarmModul : public CDlgAlarm {
 public:
  using CDlgAlarm::CDlgAlarm;
  // The call is counted before the base class handles it. A null entry stands for a change to the
  // list as a whole; Abschliesse leads to one such call after writes, and m_nListen makes it
  // visible.
  BOOL EintragGeaendert(CEintrag* pEintrag) override {
    (pEintrag != nullptr ? m_nEintraege : m_nListen) += 1;
    return CDlgAlarm::EintragGeaendert(pEintrag);
  }
  int m_nEintraege = 0;
  int m_nListen = 0;
};

// A test calls Start first, because the helpers below use the project and the alarm module.
// Members are destroyed in reverse order: the modules before the project they were built with, and
// the project before the temporary folder.
class EntryStore : public testing::Test {
 protected:
  // The settings text decides where entries go. An empty text leaves the default, where the list
  // lives in the ring file, while SAVE_ONLY_STACK=0 brings in the daily files. Both modules load
  // their ring files before the project is told of them.
  void Start(const std::string& strSettings) {
    m_pProjekt = MacheProjekt<CProjektRT>(m_temp, 50, strSettings);
    m_pAlarm = std::make_unique<ZaehlendesAlarmModul>(m_pProjekt.get());
    m_pCel = std::make_unique<CDlgCel>(m_pProjekt.get());
    m_pAlarm->LadeRingDatei();
    m_pCel->LadeRingDatei();
    m_pProjekt->SetAlarmModules(m_pAlarm.get(), m_pCel.get());
    m_pProjekt->SetEintragSpeicher(std::make_unique<CEintragSpeicher>(m_pProjekt.get()));
  }
  void TearDown() override {
    // SetAlarmModules was given plain pointers and the modules die before the project, so the
    // pointers are cleared first. The project is already null here when a test has taken it down
    // itself, as the kill test does after a round.
    if (m_pProjekt != nullptr) m_pProjekt->SetAlarmModules(nullptr, nullptr);
  }

  // A new alarm of the module's list that came on 20 December 2009 at noon.
  CAlarm* Neu(DWORD dwFlags = 0) {
    // The alarm is listed and has its file name, but it gets its offset only from Speichern. It
    // can leave the list once it has gone and is acknowledged, so a test that uses the pointer
    // after that takes an ExternalAddRef first. Limit 1 matches the reference alarms that the
    // tests pass to Quittieren.
    auto* pAlarm = new CAlarm(m_pProjekt.get());
    pAlarm->m_Wert.SetTimeSek(Mittag());
    pAlarm->m_dwFlags = dwFlags;
    pAlarm->m_dwGrenzwert = 1;
    pAlarm->SetZustand(ZUSTAND_KOMMT);
    m_pAlarm->GetListe()->Anhaengen(pAlarm);
    pAlarm->SetDateiName();
    return pAlarm;
  }
  std::string Host(const char* pszName) const { return m_temp.at(Unter(m_pAlarm->GetDatenPfad(), pszName)); }
  Bytes Read(const char* pszName) const {
    const std::string content = m_temp.read(Unter(m_pAlarm->GetDatenPfad(), pszName));
    return Bytes(content.begin(), content.end());
  }
  static DWORD Word(const Bytes& bytes, size_t nOffset) {
    // Reads four bytes, lowest first: 99 01 00 00 in hex gives 0x199, which is 409. The top byte
    // is cast before the shift because a value from 0x80 up would not fit a signed int once moved
    // by 24 bits.
    return bytes[nOffset] | (bytes[nOffset + 1] << 8) | (bytes[nOffset + 2] << 16) | (static_cast<DWORD>(bytes[nOffset + 3]) << 24);
  }

  QvTempFolder m_temp;
  std::unique_ptr<CProjektRT> m_pProjekt;
  std::unique_ptr<ZaehlendesAlarmModul> m_pAlarm;
  std::unique_ptr<CDlgCel> m_pCel;
};

TEST_F(EntryStore, AnAlarmIsWrittenToItsDailyFileRewrittenInPlaceAndLeavesTheListWhenDone) {
  Start("[ALARM]\r\nSAVE_ONLY_STACK=0\r\n");
  CAlarm* pAlarm = Neu();
  pAlarm->Speichern();
  EXPECT_EQ(std::u16string(pAlarm->GetDateiName()), u"A091220.AML");
  EXPECT_EQ(pAlarm->GetOffset(), 256u);
  EXPECT_EQ(m_pAlarm->SucheEintrag(u"A091220.AML", 256), pAlarm);
  EXPECT_EQ(m_pAlarm->m_nEintraege, 1);
  Bytes datei = Read("A091220.AML");
  // The file is its 256-byte header plus one alarm record of 409 bytes. The header repeats that
  // record size at 8 and holds the user-name length of 21 at 12.
  ASSERT_EQ(datei.size(), 256u + 409u);
  EXPECT_EQ(Word(datei, 4), 6500u);
  EXPECT_EQ(Word(datei, 8), 409u);
  EXPECT_EQ(Word(datei, 12), 21u);

  BOOL bBlink = FALSE;
  CAlarm referenz;
  referenz.m_dwGrenzwert = 1;
  // The reference carries only the limit, which has to equal the alarm's own. The first call sets
  // the time and counts the alarm as acknowledged; the repeat is refused and leaves the time at
  // noon + 10.
  EXPECT_TRUE(pAlarm->Quittieren(referenz, Mittag() + 10, u"Max", u"HMI-1", bBlink));
  EXPECT_FALSE(pAlarm->Quittieren(referenz, Mittag() + 11, u"Max", u"HMI-1", bBlink));
  EXPECT_EQ(m_pAlarm->m_nQuittiert, 1u);
  EXPECT_EQ(m_pAlarm->GetListe()->GetCount(), 1);  // acknowledged but active: still listed
  // Going completes an alarm that is already acknowledged, so the next call takes it out of the
  // list. The extra reference keeps the object readable for the checks up to ExternalRelease.
  pAlarm->ExternalAddRef();
  EXPECT_TRUE(pAlarm->Geht(nullptr, Mittag() + 20, 5));
  EXPECT_EQ(pAlarm->m_dwListenBits, ALARM_LISTE_RAUS);
  EXPECT_EQ(pAlarm->GetZustand(), ZUSTAND_GELOESCHT);
  EXPECT_EQ(m_pAlarm->GetListe()->GetCount(), 0);
  EXPECT_EQ(m_pAlarm->SucheEintrag(u"A091220.AML", 256), nullptr);
  pAlarm->ExternalRelease();
  datei = Read("A091220.AML");
  ASSERT_EQ(datei.size(), 256u + 409u);  // the one record rewritten at its offset
  EXPECT_EQ(Word(datei, 256 + 370), Mittag() + 20);  // time goes
  EXPECT_EQ(Word(datei, 256 + 374), Mittag() + 10);  // time acknowledged
  EXPECT_EQ(Word(datei, 256 + 400), ALARM_LISTE_RAUS);
  // Speichern, the accepted Quittieren and Geht each wrote once. The refused second Quittieren
  // wrote nothing, or the count would be 4.
  EXPECT_EQ(m_pProjekt->GetEintragSpeicher()->GetSchreibungen(), 3u);
  m_pProjekt->GetEintragSpeicher()->Abschliesse();
  EXPECT_EQ(m_pAlarm->m_nListen, 1);
  m_pProjekt->GetEintragSpeicher()->Abschliesse();  // nothing written since: nothing told
  EXPECT_EQ(m_pAlarm->m_nListen, 1);
}

// Without a daily file the offset is a running number and the file name is the marker A_CE. Saving
// the first alarm again keeps its number 1, yet counts as a third write and a third notice to the
// module.
TEST_F(EntryStore, InRingModeEntriesAreNumberedAndCountedWithoutDailyFiles) {
  Start("");  // SAVE_ONLY_STACK 2: the list keeps its entries in the ring file only
  CAlarm* pErster = Neu();
  CAlarm* pZweiter = Neu();
  pErster->Speichern();
  pZweiter->Speichern();
  pErster->Speichern();
  EXPECT_EQ(std::u16string(pErster->GetDateiName()), u"A_CE");
  EXPECT_EQ(pErster->GetOffset(), 1u);
  EXPECT_EQ(pZweiter->GetOffset(), 2u);
  EXPECT_EQ(m_pAlarm->SucheEintrag(u"A_CE", 2), pZweiter);
  EXPECT_EQ(m_pProjekt->GetEintragSpeicher()->GetSchreibungen(), 3u);
  EXPECT_EQ(m_pAlarm->m_nEintraege, 3);
  EXPECT_FALSE(std::filesystem::exists(Host("A091220.AML")));
}

TEST_F(EntryStore, ADailyFileThatCannotBeWrittenStillLeavesTheAlarmInItsListAndRingFile) {
  Start("[ALARM]\r\nSAVE_ONLY_STACK=0\r\nSAVE_BIN_ALWAYS=1\r\n");
  // Creating the child x turns the daily file's own path into a directory that is not empty, so it
  // can be neither opened as a file nor deleted by a plain remove.
  std::filesystem::create_directories(Host("A091220.AML") + "/x");
  qvtest::ErrorLogCapture log;
  CAlarm* pAlarm = Neu();
  pAlarm->Speichern();
  // The changed word gives the second save something new to write. It fails like the first and the
  // module is told again, but the log does not grow.
  pAlarm->m_dwReserve = 5;
  pAlarm->Speichern();
  EXPECT_EQ(log.Field(49).size(), 1u);  // logged once for the file
  EXPECT_EQ(m_pAlarm->m_nEintraege, 2);
  EXPECT_EQ(m_pAlarm->GetListe()->GetCount(), 1);
  // A second module reads the ring file that the first one left behind. The alarm has no offset
  // because its record was never written, so loading drops it although ALARM.BIN exists.
  CDlgAlarm wieder(m_pProjekt.get());
  wieder.LadeRingDatei();
  EXPECT_EQ(wieder.GetListe()->GetCount(), 0);  // an entry without record is not taken back
  EXPECT_TRUE(std::filesystem::exists(Host("ALARM.BIN")));
}

// An alarm without record has no key: once it has gone and is acknowledged (in either order)
// it leaves the list and the counts all the same; one that is still current stays.
TEST_F(EntryStore, WithoutItsDailyFileAFinishedAlarmStillLeavesTheListAndTheCounts) {
  Start("[ALARM]\r\nSAVE_ONLY_STACK=0\r\n");
  std::filesystem::create_directories(Host("A091220.AML") + "/x");
  qvtest::ErrorLogCapture log;
  CAlarm referenz;
  referenz.m_dwGrenzwert = 1;
  // This alarm is raised first and never finished. It has the same file name and offset 0 as the
  // 500 that follow, so a removal that went by file name and offset could take this one out in
  // place of the finished alarm.
  CAlarm* pAktuell = Neu();
  pAktuell->Speichern();
  for (int i = 0; i < 500; ++i) {
    CAlarm* pAlarm = Neu();
    pAlarm->Speichern();
    BOOL bBlink = FALSE;
    // Even rounds go first and are acknowledged 10 seconds later, odd rounds are acknowledged
    // first. Whichever call comes second removes the alarm, so pAlarm is not used after it.
    if (i % 2 == 0) {
      ASSERT_TRUE(pAlarm->Geht(nullptr, Mittag() + 20, 0));
      ASSERT_TRUE(pAlarm->Quittieren(referenz, Mittag() + 30, u"Max", u"HMI-1", bBlink));
    } else {
      ASSERT_TRUE(pAlarm->Quittieren(referenz, Mittag() + 10, u"Max", u"HMI-1", bBlink));
      ASSERT_TRUE(pAlarm->Geht(nullptr, Mittag() + 20, 0));
    }
  }
  ASSERT_EQ(m_pAlarm->GetListe()->GetCount(), 1);
  EXPECT_EQ(m_pAlarm->GetListe()->GetHead(), pAktuell);
  EXPECT_EQ(pAktuell->GetOffset(), 0u);
  EXPECT_EQ(m_pAlarm->m_nQuittiert, 0u);
  EXPECT_EQ(log.Field(49).size(), 1u);  // the file is named once
}

TEST_F(EntryStore, AlarmStatesFollowTheirTimesAndFlags) {
  Start("");
  // An alarm has to go later than it was last reactivated. A time that is not later becomes the
  // reactivation time plus one millisecond: 100.500 gives 100.501, and 100.999 carries over to
  // 101.000. A going time of 0 seconds would mean still active, so 0.000 becomes 1.000. The later
  // time 60.007 is kept.
  struct GehtCase {
    DWORD tReakt;
    WORD msReakt;
    DWORD dwSek;
    WORD wMs;
    DWORD tGeht;
    WORD msGeht;
  } gehtCases[] = {{100, 500, 100, 500, 100, 501}, {100, 999, 100, 200, 101, 0}, {0, 0, 0, 0, 1, 0}, {50, 0, 60, 7, 60, 7}};
  for (const GehtCase& c : gehtCases) {
    CAlarm* pAlarm = Neu();
    pAlarm->m_tReaktiviert = c.tReakt;
    pAlarm->m_wMsReaktiviert = c.msReakt;
    EXPECT_TRUE(pAlarm->Geht(nullptr, c.dwSek, c.wMs));
    EXPECT_EQ(pAlarm->m_tGeht, c.tGeht) << c.tReakt << "." << c.msReakt;
    EXPECT_EQ(pAlarm->m_wMsGeht, c.msGeht) << c.tReakt << "." << c.msReakt;
    EXPECT_FALSE(pAlarm->Geht(nullptr, c.dwSek + 5, 0));  // going again is off
  }
  // The four alarms have gone but were never acknowledged, so they are still listed and are
  // cleared before the next table.
  m_pAlarm->GetListe()->Freigeben();

  // The rows ask when a gone alarm is marked to leave the list: not while its acknowledgement is
  // missing, at once if it was acknowledged before or needs none. With ALARM_FLAG_LOESCHEN the
  // bits stay 0 even then, and the alarm waits for an explicit Loeschen.
  struct FlagCase {
    DWORD dwFlags;
    bool bQuitVorher;
    DWORD dwBitsNachGeht;
  } flagCases[] = {{0, false, 0}, {0, true, ALARM_LISTE_RAUS}, {ALARM_FLAG_OHNE_QUIT, false, ALARM_LISTE_RAUS},
                   {ALARM_FLAG_LOESCHEN | ALARM_FLAG_OHNE_QUIT, true, 0}};
  for (const FlagCase& c : flagCases) {
    CAlarm* pAlarm = Neu(c.dwFlags);
    pAlarm->ExternalAddRef();
    BOOL bBlink = FALSE;
    // The alarm serves as its own reference, so variable and limit match without further setup.
    if (c.bQuitVorher) pAlarm->Quittieren(*pAlarm, 5, u"", u"", bBlink);
    pAlarm->Geht(nullptr, Mittag() + 1, 0);
    EXPECT_EQ(pAlarm->m_dwListenBits, c.dwBitsNachGeht) << c.dwFlags;
    if (!c.bQuitVorher) {
      // Acknowledging after going is still accepted, also for an alarm that needs no
      // acknowledgement and is already marked to leave.
      EXPECT_TRUE(pAlarm->Quittieren(*pAlarm, 6, u"", u"", bBlink));
      EXPECT_EQ(pAlarm->m_dwListenBits, (c.dwFlags & ALARM_FLAG_LOESCHEN) ? 0u : ALARM_LISTE_RAUS) << c.dwFlags;
    }
    EXPECT_EQ(pAlarm->Loeschen(), (c.dwFlags & ALARM_FLAG_LOESCHEN) != 0) << c.dwFlags;
    pAlarm->ExternalRelease();
  }

  // Deleting waits for going; the blink acknowledgement names the variable.
  CAlarm* pAktiv = Neu(ALARM_FLAG_LOESCHEN);
  EXPECT_FALSE(pAktiv->Loeschen());
  pAktiv->m_bBlink = 1;
  EXPECT_FALSE(pAktiv->BlinkQuittieren(0));  // no variable
  EXPECT_EQ(pAktiv->m_bBlink, 1);
  BOOL bBlink = FALSE;
  EXPECT_TRUE(pAktiv->Quittieren(*pAktiv, 7, u"Operator with a long name", u"", bBlink));
  EXPECT_TRUE(bBlink);
  EXPECT_EQ(pAktiv->m_bBlink, 0);
  // The field has 21 units with its terminator, so the name is cut after 20 characters.
  EXPECT_EQ(std::u16string(pAktiv->m_szUser), u"Operator with a long");
}

TEST_F(EntryStore, TheListLetsTheLatestAlarmOfAVariableGoAndAcknowledgesAllOfItsLimit) {
  Start("");
  CVariableRT variable(m_pProjekt.get(), 7, nullptr, 0, 0);
  CVariableRT andere(m_pProjekt.get(), 8, nullptr, 0, 0);
  auto* pListe = static_cast<CEintragListe*>(m_pAlarm->GetListe());
  std::vector<CAlarm*> alarme;
  // Indexes 0 and 2 share variable and limit, index 1 differs in the limit and index 3 in the
  // variable. The checks below tell the matching pair from the other two by these indexes.
  for (const auto& [pVariable, dwGrenzwert] : std::vector<std::pair<CVariableRT*, DWORD>>{
           {&variable, 1}, {&variable, 2}, {&variable, 1}, {&andere, 1}}) {
    CAlarm* pAlarm = Neu();
    pAlarm->SetVariable(pVariable);
    pAlarm->m_dwGrenzwert = dwGrenzwert;
    pAlarm->Speichern();
    pAlarm->ExternalAddRef();
    alarme.push_back(pAlarm);
  }
  // The search returns the later of the two matching alarms, so MeldeGeht clears index 2 and
  // leaves index 0 active.
  EXPECT_EQ(pListe->FindeAlarm(&variable, 1), alarme[2]);
  EXPECT_TRUE(pListe->MeldeGeht(&variable, 1, Mittag() + 5, 0));
  EXPECT_EQ(alarme[2]->m_tGeht, Mittag() + 5);
  EXPECT_EQ(alarme[0]->m_tGeht, 0u);
  {
    qvtest::ErrorLogCapture log;
    EXPECT_FALSE(pListe->MeldeGeht(nullptr, 1, 0, 0));
    EXPECT_EQ(log.Field(49), (std::vector<std::string>{"Kanal existiert nicht"}));
  }

  CAlarm referenz(m_pProjekt.get());
  referenz.SetVariable(&variable);
  referenz.m_dwGrenzwert = 1;
  // Unlike MeldeGeht, this reaches both matching alarms. Index 2 had gone already and leaves the
  // list, while index 0 is still active and stays, which makes the count 3.
  EXPECT_TRUE(pListe->Quittiere(&referenz, Mittag() + 9, u"Max", u"PC"));
  EXPECT_EQ(alarme[0]->m_tQuit, Mittag() + 9);
  EXPECT_EQ(alarme[2]->m_tQuit, Mittag() + 9);
  EXPECT_EQ(alarme[1]->m_tQuit, 0u);  // the other limit
  EXPECT_EQ(alarme[3]->m_tQuit, 0u);  // the other variable
  EXPECT_EQ(alarme[2]->GetListe(), nullptr);  // gone and acknowledged: out of the list
  EXPECT_EQ(pListe->GetCount(), 3);
  EXPECT_FALSE(pListe->Quittiere(&referenz, Mittag() + 10, u"Max", u"PC"));  // a second time
  for (CAlarm* pAlarm : alarme) pAlarm->ExternalRelease();
  // The remaining alarms were given pointers to the two variables of this test. The list belongs
  // to the fixture and outlives them, so it is emptied before they are destroyed.
  pListe->Freigeben();
}

TEST_F(EntryStore, ANewEventFileTakesItsTextLengthFromTheEventModule) {
  Start("[BTB]\r\nMAXTEXTLEN=20\r\nSAVE_ONLY_STACK=0\r\n");
  auto* pCel = new CCel(m_pProjekt.get());
  pCel->m_Wert.SetTimeSek(Mittag());
  pCel->m_strText = u"A text longer than twenty characters";
  m_pCel->GetListe()->Anhaengen(pCel);
  pCel->SetDateiName();
  pCel->Speichern();
  const Bytes datei = Read("C091220.CEL");
  // An event record has 329 fixed bytes, 2 * 21 for the user name and 2 * 21 for the text, 413 in
  // total. The text field is MAXTEXTLEN plus a terminator, so a longer text keeps 17 characters
  // and gets three dots.
  const DWORD dwSatz = 329 + 42 + 2 * 21;
  ASSERT_EQ(datei.size(), 256u + dwSatz);
  EXPECT_EQ(Word(datei, 8), dwSatz);
  CCel zurueck;
  zurueck.SetOffset(256);
  CEintragDatei gelesen;
  ASSERT_TRUE(gelesen.Oeffne(m_pAlarm->GetDatenPfad() + u"C091220.CEL", CFile::modeRead));
  EXPECT_TRUE(zurueck.LeseSatz(gelesen));
  EXPECT_EQ(std::u16string(zurueck.m_strText.GetString()), u"A text longer tha...");

  // The entry reads its own record again from the data folder.
  pCel->m_strText = u"changed";
  pCel->m_byArt = 9;
  EXPECT_TRUE(pCel->NeuLesen());
  EXPECT_EQ(std::u16string(pCel->m_strText.GetString()), u"A text longer tha...");
  EXPECT_EQ(pCel->m_byArt, 0);
  // 256 + 413 is exactly the end of the file, so no record starts there.
  pCel->SetOffset(256 + dwSatz);  // beyond the file's records
  EXPECT_FALSE(pCel->NeuLesen());
  pCel->SetDateiNameText(u"C091221.CEL");
  pCel->SetOffset(256);
  EXPECT_FALSE(pCel->NeuLesen());  // no such file
}

// A property or method of the collection through its IDispatch by dispatch id.
CCmdTarget* Rufe(CCmdTarget& ziel, DISPID id, WORD wFlags, VARIANT* pArg, VARIANT& ergebnis) {
  // FALSE asks for the interface without a further reference, so there is nothing to release here.
  IDispatch* pDispatch = ziel.GetIDispatch(FALSE);
  DISPPARAMS params{pArg, nullptr, pArg != nullptr ? 1u : 0u, 0};
  VariantInit(&ergebnis);
  EXPECT_EQ(pDispatch->Invoke(id, IID_NULL, 0, wFlags, &params, &ergebnis, nullptr, nullptr), S_OK) << id;
  // The returned object is held only by the reference in ergebnis. The caller clears that variant
  // when done, and does so before the next call, since VariantInit would overwrite the reference
  // without releasing it.
  return ergebnis.vt == VT_DISPATCH && ergebnis.pdispVal != nullptr ? CCmdTarget::FromIDispatch(ergebnis.pdispVal) : nullptr;
}

TEST_F(EntryStore, TheItemCollectionsShowTheListTheyReceived) {
  Start("");
  CVB_CAlarmItems items(m_pProjekt.get());
  VARIANT ergebnis;
  Rufe(items, 2, DISPATCH_PROPERTYGET, nullptr, ergebnis);
  EXPECT_EQ(ergebnis.vt, VT_BOOL);
  EXPECT_EQ(ergebnis.boolVal, VARIANT_FALSE);
  Rufe(items, 4, DISPATCH_PROPERTYGET, nullptr, ergebnis);
  EXPECT_EQ(ergebnis.lVal, 0);
  EXPECT_EQ(Rufe(items, 1, DISPATCH_PROPERTYGET, nullptr, ergebnis), m_pAlarm.get());
  VariantClear(&ergebnis);

  auto* pListe = new QV_CEintraege(m_pProjekt.get());
  std::vector<CAlarm*> alarme;
  for (int i = 0; i < 2; ++i) {
    alarme.push_back(new CAlarm(m_pProjekt.get()));
    pListe->Anhaengen(alarme.back());
  }
  EXPECT_FALSE(items.OnListe(pListe));  // kept
  Rufe(items, 2, DISPATCH_PROPERTYGET, nullptr, ergebnis);
  EXPECT_EQ(ergebnis.boolVal, VARIANT_TRUE);
  Rufe(items, 4, DISPATCH_PROPERTYGET, nullptr, ergebnis);
  EXPECT_EQ(ergebnis.lVal, 2);
  // The index arrives as a double and is truncated: 1.9 gives the item at 1, where rounding would
  // give 2 and find nothing. A negative index gives the first item, one past the end gives none.
  struct Case {
    double dIndex;
    CAlarm* pErwartet;
  } cases[] = {{0, alarme[0]}, {-1, alarme[0]}, {1.9, alarme[1]}, {2, nullptr}};
  for (const Case& c : cases) {
    VARIANT index;
    index.vt = VT_R8;
    index.dblVal = c.dIndex;
    EXPECT_EQ(Rufe(items, 3, DISPATCH_METHOD, &index, ergebnis), c.pErwartet) << c.dIndex;
    VariantClear(&ergebnis);
  }

  CVB_CCelItems celItems(nullptr);
  Rufe(celItems, 2, DISPATCH_PROPERTYGET, nullptr, ergebnis);
  EXPECT_EQ(ergebnis.lVal, 0);
  EXPECT_EQ(Rufe(celItems, 1, DISPATCH_PROPERTYGET, nullptr, ergebnis), nullptr);  // no project
}

// What the child reports after each step it has committed: the step's number, which it also
// wrote into the alarm's reserved word, and where the alarm's record lies.
struct Schritt {
  DWORD dwSchritt;
  DWORD dwOffset;
};

// Parent and child share the temporary folder, which exists before the fork, but each starts a
// project of its own. The seeds are fixed, so the random choices repeat from run to run, while the
// moment of the kill still depends on timing.
TEST_F(EntryStore, AKillAtAnyMomentLeavesWholeFilesHoldingEveryCommittedStep) {
  std::mt19937 zufall(35);
  for (int nRunde = 0; nRunde < 20; ++nRunde) {
    const DWORD dwKillNach = zufall() % 40;
    const useconds_t nPause = zufall() % 3000;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      // The child raises, acknowledges and clears alarms with both the daily and the ring file.
      Start("[ALARM]\r\nSAVE_ONLY_STACK=0\r\nSAVE_BIN_ALWAYS=1\r\n");
      std::mt19937 schritte(static_cast<unsigned>(nRunde));
      std::vector<CAlarm*> aktiv;
      for (DWORD dwSchritt = 1; dwSchritt < 100000; ++dwSchritt) {
        CAlarm* pAlarm = nullptr;
        // The child keeps at least four alarms in play and raises a new one in about a third of
        // the other steps. Otherwise it takes one at random, acknowledges it on the first visit
        // and clears it on the second.
        if (aktiv.size() < 4 || schritte() % 3 == 0) {
          pAlarm = Neu();
          pAlarm->ExternalAddRef();
          aktiv.push_back(pAlarm);
          pAlarm->m_dwReserve = dwSchritt;
          pAlarm->Speichern();
        } else {
          const size_t i = schritte() % aktiv.size();
          pAlarm = aktiv[i];
          // The step number is set before Quittieren or Geht because these calls save the record
          // themselves; set afterwards, it would not be in the file when the step is reported.
          pAlarm->m_dwReserve = dwSchritt;
          BOOL bBlink = FALSE;
          if (pAlarm->m_tQuit == 0) {
            pAlarm->Quittieren(*pAlarm, Mittag() + dwSchritt, u"Max", u"PC", bBlink);
          } else {
            pAlarm->Geht(nullptr, Mittag() + dwSchritt, 0);
            aktiv.erase(aktiv.begin() + static_cast<std::ptrdiff_t>(i));
          }
        }
        const Schritt schritt{dwSchritt, pAlarm->GetOffset()};
        // The report goes out only after the save has returned, so a reported step is already in
        // the files. Its 8 bytes are far below the size up to which a pipe write is atomic, so the
        // parent never reads half a report. The child leaves through _exit, which skips the
        // destructors that belong to the parent's fixture.
        if (write(fds[1], &schritt, sizeof schritt) != sizeof schritt) _exit(1);
      }
      _exit(0);
    }
    // The parent has to give up its copy of the write end. Otherwise the read loop after the kill
    // would never see the end of the pipe and would hang.
    close(fds[1]);
    std::vector<Schritt> berichtet;
    Schritt schritt{};
    while (berichtet.size() < dwKillNach && read(fds[0], &schritt, sizeof schritt) == sizeof schritt) {
      berichtet.push_back(schritt);
    }
    usleep(nPause);
    // Reports sent before the kill are still in the pipe and count as committed, so they are
    // drained afterwards.
    kill(pid, SIGKILL);
    while (read(fds[0], &schritt, sizeof schritt) == sizeof schritt) berichtet.push_back(schritt);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    Start("");  // the parent looks at the files through a project of its own
    if (!berichtet.empty()) {
      std::unique_ptr<CEintragListeAllg> pRing(CRingDatei(*m_pProjekt, m_pAlarm->GetDatenPfad(), TRUE).Lade());
      ASSERT_NE(pRing, nullptr) << "round " << nRunde;
      for (POSITION pos = pRing->GetHeadPosition(); pos != nullptr;) {
        // The child may have saved one more step and died before reporting it. If 17 was the last
        // report, the ring file may hold 18 but not 19.
        EXPECT_LE(static_cast<CEintrag*>(pRing->GetNext(pos))->m_dwReserve, berichtet.back().dwSchritt + 1);
      }
    }
    const Bytes datei = Read("A091220.AML");
    std::map<DWORD, DWORD> reserve;  // offset -> the reserved word its record holds
    for (size_t nOffset = 256; nOffset + 409 <= datei.size(); nOffset += 409) {
      CAlarm alarm;
      CSatzLeser leser(datei.data() + nOffset, 409);
      alarm.Lesen(nullptr, leser, 6500);
      EXPECT_FALSE(leser.IsZuKurz());
      reserve[static_cast<DWORD>(nOffset)] = alarm.m_dwReserve;
    }
    // A later step may have rewritten the same record, so the file may hold a higher number than
    // the one reported, never a lower one. The presence check comes first because reading a
    // missing key from the map would insert a 0.
    for (const Schritt& s : berichtet) {
      ASSERT_TRUE(reserve.count(s.dwOffset) != 0) << "round " << nRunde << " step " << s.dwSchritt;
      EXPECT_GE(reserve[s.dwOffset], s.dwSchritt) << "round " << nRunde;
    }
    // The path is fetched while the alarm module still exists. The folder is removed so that
    // records of this round cannot pass for steps of the next.
    const std::string strDaten = Host("");
    m_pProjekt->SetAlarmModules(nullptr, nullptr);
    m_pAlarm.reset();
    m_pCel.reset();
    m_pProjekt.reset();
    std::filesystem::remove_all(strDaten);
  }
}

}  // namespace
