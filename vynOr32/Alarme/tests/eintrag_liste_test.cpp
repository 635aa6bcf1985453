// The entry lists: time order, keys, linking after a load, trimming, copies, and the ring
// files they are stored in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "EintragTesting.h"
#include "ErrorLogCapture.h"
#include "QvTempFolder.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/RingDatei.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Variablen/VariableRT.h"

using namespace eintrag_test;

namespace {

// An alarm of the file and offset that came at the given time; gone when tGeht is not 0.
CAlarm* NewAlarm(DWORD dwOffset, DWORD dwSek, WORD wMs = 0, DWORD tGeht = 0, LPCTSTR pszDatei = u"A091220.AML") {
  auto* pAlarm = new CAlarm;
  pAlarm->SetDateiNameText(pszDatei);
  pAlarm->SetOffset(dwOffset);
  pAlarm->m_Wert.SetTimeSek(dwSek);
  pAlarm->m_Wert.SetTimeMilliSek(wMs);
  pAlarm->m_tGeht = tGeht;
  return pAlarm;
}

std::vector<DWORD> Offsets(const CEintragListeAllg& liste) {
  std::vector<DWORD> offsets;
  for (POSITION pos = liste.GetHeadPosition(); pos != nullptr;) {
    offsets.push_back(static_cast<CEintrag*>(liste.GetNext(pos))->GetOffset());
  }
  return offsets;
}

TEST(EntryList, EntriesGoInTimeOrderAndEqualTimesKeepTheirArrival) {
  CEintragListe liste;
  liste.FuegeNachZeitEin(NewAlarm(1, 100, 5));
  liste.FuegeNachZeitEin(NewAlarm(2, 100, 5));
  liste.FuegeNachZeitEin(NewAlarm(3, 100, 4));
  liste.FuegeNachZeitEin(NewAlarm(4, 99, 999));
  liste.FuegeNachZeitEin(NewAlarm(5, 101, 0));
  EXPECT_EQ(Offsets(liste), (std::vector<DWORD>{4, 3, 1, 2, 5}));
}

// Alarms join the list (appended, inserted by time or added at the head), get their variable
// and limit, move to another variable, leave the current alarms and leave the list in a seeded
// random order; after every step FindeAlarm gives for every variable and limit the current
// alarm of the list that joined that variable's list of current alarms last.
TEST(EntryList, FindingAnAlarmGivesTheCurrentOneThatJoinedItsVariableLast) {
  CVariableRT variables[3];
  CEintragListe liste;
  std::vector<CAlarm*> drin;
  // The alarms in the order they joined their variable's list.
  std::vector<CAlarm*> eingetragen;
  unsigned nZufall = 12345;
  auto zufall = [&](unsigned n) {
    nZufall = nZufall * 1103515245u + 12345u;
    return (nZufall >> 16) % n;
  };
  auto setzeVariable = [&](CAlarm* pAlarm) {
    CVariableRT* pVariable = &variables[zufall(3)];
    if (pAlarm->GetVariable() != pVariable) std::erase(eingetragen, pAlarm);
    if (std::find(eingetragen.begin(), eingetragen.end(), pAlarm) == eingetragen.end()) eingetragen.push_back(pAlarm);
    pAlarm->SetVariable(pVariable);
  };
  auto erwartet = [&](const CVariableRT* pVariable, DWORD dwGrenzwert) -> CAlarm* {
    for (auto it = eingetragen.rbegin(); it != eingetragen.rend(); ++it)
      if ((*it)->GetVariable() == pVariable && (*it)->m_dwGrenzwert == dwGrenzwert && (*it)->m_dwListenBits == 0) return *it;
    return nullptr;
  };
  for (int nSchritt = 0; nSchritt < 2000; ++nSchritt) {
    const unsigned nArt = zufall(10);
    if (nArt < 4 || drin.empty()) {
      CAlarm* pAlarm = NewAlarm(static_cast<DWORD>(nSchritt + 1), 100 + zufall(50));
      pAlarm->m_dwGrenzwert = zufall(2);
      if (nArt == 0)
        liste.FuegeNachZeitEin(pAlarm);
      else if (nArt == 1)
        pAlarm->InListe(&liste, nullptr, TRUE);
      else
        liste.Anhaengen(pAlarm);
      setzeVariable(pAlarm);
      drin.push_back(pAlarm);
    } else {
      const std::size_t i = zufall(static_cast<unsigned>(drin.size()));
      if (nArt < 6) {
        setzeVariable(drin[i]);
      } else if (nArt < 8) {
        drin[i]->m_dwListenBits = 1;
      } else {
        liste.Entferne(drin[i]);
        std::erase(eingetragen, drin[i]);
        drin[i]->ExternalRelease();
        drin.erase(drin.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    for (const CVariableRT& variable : variables)
      for (DWORD dwGrenzwert : {0u, 1u})
        ASSERT_EQ(liste.FindeAlarm(&variable, dwGrenzwert), erwartet(&variable, dwGrenzwert)) << nSchritt;
  }
}

// A loaded list enters its alarms in their variables' lists of current alarms; an alarm moved
// out leaves its variable's list, and one that is released leaves it as well.
TEST(EntryList, LinkingEntersTheAlarmsInTheirVariablesListsWhichTheyLeaveWhenMovedOutOrGone) {
  CVariableRT variable;
  CEintragListe liste;
  CAlarm* pGegangen = NewAlarm(256, 1, 0, 5);
  CAlarm* pOffen = NewAlarm(512, 2);
  for (CAlarm* pAlarm : {pGegangen, pOffen}) {
    pAlarm->SetVariable(&variable);
    liste.AddTail(pAlarm);
  }
  liste.AddTail(NewAlarm(768, 3));  // without variable
  liste.Verknuepfe();
  ASSERT_NE(variable.GetAlarmList(), nullptr);
  EXPECT_EQ(variable.GetAlarmList()->GetCount(), 2);
  EXPECT_EQ(liste.FindeAlarm(&variable, 0), pOffen);
  EXPECT_TRUE(liste.Verdraenge(pGegangen));
  EXPECT_EQ(variable.GetAlarmList()->Find(pGegangen), nullptr);
  // Taken out of the list, the alarm keeps the list's reference, which the test now holds.
  liste.Entferne(pOffen);
  EXPECT_EQ(variable.GetAlarmList()->GetCount(), 1) << "held: still its variable's";
  EXPECT_EQ(liste.FindeAlarm(&variable, 0), nullptr) << "no longer in the list";
  pOffen->ExternalRelease();
  EXPECT_TRUE(variable.GetAlarmList()->IsEmpty());
}

TEST(EntryList, LinkingDropsEntriesWithoutRecordAndTakenKeys) {
  qvtest::ErrorLogCapture log;
  CEintragListe liste;
  liste.AddTail(NewAlarm(256, 1));
  liste.AddTail(static_cast<CObject*>(nullptr));
  liste.AddTail(NewAlarm(0, 2));
  liste.AddTail(NewAlarm(256 + 409, 3));
  // The 20th of another month and year shares no key; the same name and offset do.
  liste.AddTail(NewAlarm(256, 4, 0, 0, u"A091220.AML"));
  liste.AddTail(NewAlarm(256, 5, 0, 0, u"A100220.AML"));
  liste.Verknuepfe();
  EXPECT_EQ(Offsets(liste), (std::vector<DWORD>{256, 256 + 409, 256}));
  EXPECT_EQ(liste.GetMapSort().GetCount(), 3);
  EXPECT_EQ(log.Field(39), (std::vector<std::string>{"Entry already exists."}));
  EXPECT_EQ(log.Field(49), (std::vector<std::string>{"Key:091220100 File:A091220.AML Ofs:256 PC:"}));

  CEintrag* pGefunden = liste.FindeSchluessel(u"A100220.AML", 256);
  ASSERT_NE(pGefunden, nullptr);
  EXPECT_EQ(pGefunden->GetZeitSek(), 5u);
  EXPECT_EQ(liste.FindeSchluessel(u"A100220.AML", 257), nullptr);

  // An entry that someone else still holds outlives its list's reference and leaves both the
  // list and the map when its last reference goes.
  pGefunden->ExternalAddRef();
  pGefunden->ExternalRelease();
  EXPECT_EQ(liste.GetCount(), 3);
  CEintrag* pErster = liste.FindeSchluessel(u"A091220.AML", 256);
  pErster->ExternalRelease();
  EXPECT_EQ(Offsets(liste), (std::vector<DWORD>{256 + 409, 256}));
  EXPECT_EQ(liste.FindeSchluessel(u"A091220.AML", 256), nullptr);
  EXPECT_EQ(liste.GetMapSort().GetCount(), 2);
}

TEST(EntryList, TrimmingMovesOutGoneAlarmsOnly) {
  struct Case {
    DWORD tGeht;
    BOOL bVonVorn;
    size_t nVerdraengt;
    DWORD dwErster;
  } cases[] = {{50, TRUE, 1, 256}, {50, FALSE, 1, 256 + 100}, {0, TRUE, 0, 0}};
  for (const Case& c : cases) {
    CEintragListe liste;
    liste.m_wMaxEintraege = 100;
    liste.m_bVonVorn = c.bVonVorn;
    for (DWORD i = 0; i <= 100; ++i) liste.Anhaengen(NewAlarm(256 + i, i + 1, 0, c.tGeht));
    EXPECT_TRUE(liste.Kuerze());
    std::vector<DWORD> verdraengt;
    for (POSITION pos = liste.GetHeadPosition(); pos != nullptr;) {
      const auto* pAlarm = static_cast<CAlarm*>(liste.GetNext(pos));
      if (pAlarm->GetZustand() == ZUSTAND_VERDRAENGT && pAlarm->m_dwListenBits == 2) verdraengt.push_back(pAlarm->GetOffset());
    }
    EXPECT_EQ(verdraengt.size(), c.nVerdraengt) << c.tGeht;
    if (!verdraengt.empty()) {
      EXPECT_EQ(verdraengt.front(), c.dwErster);
    }
    EXPECT_EQ(liste.GetCount(), 101);
  }
  CEintragListeCel cel;
  CCel* pCel = static_cast<CCel*>(cel.NeuerEintrag(nullptr));
  pCel->m_byZustand = 0x81;
  EXPECT_FALSE(cel.Verdraenge(pCel));  // no record yet
  pCel->SetOffset(256);
  EXPECT_TRUE(cel.Verdraenge(pCel));
  EXPECT_EQ(pCel->m_byZustand, 0x68);
}

TEST(EntryList, AServerWithTrimmingOffRefusesNewEntriesWhenFull) {
  CProjekt projekt(u"Plant", nullptr, FALSE);  // a project without network acts as server
  struct Case {
    CProjekt* pProjekt;
    BOOL bKuerzen;
    int nVorher;
    bool bNeu;
  } cases[] = {{&projekt, FALSE, 2, false}, {&projekt, FALSE, 1, true}, {&projekt, TRUE, 5, true}, {nullptr, FALSE, 5, true}};
  for (const Case& c : cases) {
    CEintragListe liste(c.pProjekt);
    liste.m_bKuerzen = c.bKuerzen;
    for (int i = 0; i < c.nVorher; ++i) liste.Anhaengen(NewAlarm(256 + i, 1));
    CEintrag* pNeu = liste.NeuerEintrag(nullptr);
    EXPECT_EQ(pNeu != nullptr, c.bNeu) << c.nVorher;
    if (pNeu != nullptr) {
      EXPECT_EQ(liste.GetTail(), pNeu);
      EXPECT_EQ(pNeu->GetProjekt(), c.pProjekt);
    }
  }
}

TEST(EntryList, AfterLoadingAServerDropsDownToTheMaximumAndReportsTheHighestOffset) {
  CProjekt projekt(u"Plant", nullptr, FALSE);
  for (BOOL bRing : {TRUE, FALSE}) {
    CEintragListe liste(&projekt);
    liste.m_wMaxEintraege = 2;
    liste.m_bRing = bRing;
    for (DWORD dwOffset : {7u, 9u, 3u, 5u}) liste.Anhaengen(NewAlarm(dwOffset, 1));
    EXPECT_EQ(liste.KuerzeNachLaden(), bRing ? 5u : 0u);
    EXPECT_EQ(Offsets(liste), (std::vector<DWORD>{3, 5}));
  }
}

TEST(EntryList, AssignCopiesEveryEntryAndTheTrimmingSettings) {
  CEintragListe quelle;
  CAlarm* pAlarm = new CAlarm;
  Fill(*pAlarm);
  quelle.Anhaengen(pAlarm);
  CEintragListeCel cel;
  CCel* pCel = static_cast<CCel*>(cel.NeuerEintrag(nullptr));
  pCel->m_strText = u"Motor an";
  pCel->m_byArt = 15;
  quelle.m_wMaxEintraege = 7;
  quelle.m_bKuerzen = FALSE;
  quelle.m_bVonVorn = FALSE;

  CEintragListe kopie;
  kopie.Anhaengen(NewAlarm(1, 1));
  kopie.Assign(quelle);
  ASSERT_EQ(kopie.GetCount(), 1);
  auto* pKopie = static_cast<CAlarm*>(kopie.GetHead());
  EXPECT_NE(pKopie, pAlarm);
  const Version version(6500);
  EXPECT_EQ(Stored([&](CArchive& ar) { pKopie->Serialize(ar); }), Expected(6500));
  EXPECT_EQ(kopie.m_wMaxEintraege, 7);
  EXPECT_FALSE(kopie.m_bKuerzen);
  EXPECT_FALSE(kopie.m_bVonVorn);
  EXPECT_EQ(kopie.GetMapSort().GetCount(), 0);

  CEintragListeCel celKopie;
  celKopie.AssignListe(cel);
  const auto* pCelKopie = static_cast<CCel*>(celKopie.GetHead());
  EXPECT_EQ(std::u16string(pCelKopie->m_strText.GetString()), u"Motor an");
  EXPECT_EQ(pCelKopie->m_byArt, 15);
}

// ---- list membership ----

std::vector<const CObject*> Items(const QV_CEintraege& liste) {
  std::vector<const CObject*> items;
  for (POSITION pos = liste.GetHeadPosition(); pos != nullptr;) items.push_back(liste.GetNext(pos));
  return items;
}

// The module list holds the alarm, the list of current alarms and the key map know it; leaving
// one container at a time leaves the others as they are.
TEST(EntryListMembership, AnEntryEntersItsListsAndMapAndLeavesThemOneByOne) {
  CEintragListe liste;
  QV_CEintraege aktuell;
  CMapStringToOb& map = liste.GetMapSort();
  CAlarm* pAlarm = NewAlarm(0x3C0, 1);
  ASSERT_TRUE(pAlarm->InListen(&liste, &aktuell, &map));
  EXPECT_EQ(Items(liste), (std::vector<const CObject*>{pAlarm}));
  EXPECT_EQ(Items(aktuell), (std::vector<const CObject*>{pAlarm}));
  EXPECT_EQ(liste.GetAt(pAlarm->GetListenPosition()), pAlarm);
  EXPECT_EQ(aktuell.GetAt(pAlarm->GetListenPositionAktuell()), pAlarm);
  EXPECT_EQ(pAlarm->GetListeAktuell(), &aktuell);
  EXPECT_EQ(liste.FindeSchluessel(u"A091220.AML", 0x3C0), pAlarm);

  pAlarm->AusListen(&aktuell, TRUE);
  EXPECT_TRUE(aktuell.IsEmpty());
  EXPECT_EQ(pAlarm->GetListeAktuell(), nullptr);
  EXPECT_EQ(pAlarm->GetListe(), &liste);
  EXPECT_EQ(pAlarm->GetMapSort(), &map);

  pAlarm->AusListen(&map, TRUE);
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(pAlarm->GetMapSort(), nullptr);
  EXPECT_EQ(liste.GetCount(), 1);

  // Forgetting the list without leaving it: the list still holds it, the entry knows none.
  pAlarm->AusListe(FALSE);
  EXPECT_EQ(pAlarm->GetListe(), nullptr);
  EXPECT_EQ(liste.GetCount(), 1);
  ASSERT_TRUE(pAlarm->InListe(&liste, liste.GetHeadPosition()));
  EXPECT_EQ(liste.GetCount(), 1);  // a position given: not added again

  pAlarm->AusListen(nullptr, TRUE);
  EXPECT_TRUE(liste.IsEmpty());
  EXPECT_EQ(pAlarm->GetListe(), nullptr);
  pAlarm->AusListen(nullptr, TRUE);  // in none: nothing
  pAlarm->AusListeAktuell(TRUE);
  pAlarm->ExternalRelease();  // the reference the list held
}

// Added at the head, an alarm goes before the others.
TEST(EntryListMembership, AnEntryAddedAtTheHeadGoesFirst) {
  CEintragListe liste;
  std::vector<CAlarm*> alarme;
  for (DWORD dwOffset : {1u, 2u, 3u}) alarme.push_back(NewAlarm(dwOffset, dwOffset));
  ASSERT_TRUE(alarme[0]->InListe(&liste));
  ASSERT_TRUE(alarme[1]->InListe(&liste, nullptr, TRUE));
  ASSERT_TRUE(alarme[2]->InListe(&liste, nullptr, TRUE));
  EXPECT_EQ(Offsets(liste), (std::vector<DWORD>{3, 2, 1}));
  EXPECT_EQ(liste.GetAt(alarme[2]->GetListenPosition()), alarme[2]);
}

// Without a first list nothing is entered; a key that the map holds already stops the entry
// after its lists; a null second list is no step.
TEST(EntryListMembership, AnEntryIsNotEnteredWithoutItsListAndReportsATakenKey) {
  qvtest::ErrorLogCapture log;
  CEintragListe liste;
  QV_CEintraege aktuell;
  CAlarm* pAlarm = NewAlarm(0x10, 1);
  EXPECT_FALSE(pAlarm->InListen(nullptr, &aktuell, &liste.GetMapSort()));
  EXPECT_FALSE(pAlarm->InListe(nullptr));
  EXPECT_TRUE(aktuell.IsEmpty());
  EXPECT_EQ(pAlarm->GetListeAktuell(), nullptr);
  EXPECT_EQ(pAlarm->GetMapSort(), nullptr);
  EXPECT_TRUE(pAlarm->InListeAktuell(nullptr));
  EXPECT_EQ(pAlarm->GetListeAktuell(), nullptr);
  ASSERT_TRUE(pAlarm->InListen(&liste, nullptr, &liste.GetMapSort()));

  CAlarm* pGleich = NewAlarm(0x10, 2);
  EXPECT_FALSE(pGleich->InListen(&liste, &aktuell, &liste.GetMapSort()));
  EXPECT_EQ(pGleich->GetListe(), &liste);
  EXPECT_EQ(pGleich->GetListeAktuell(), &aktuell);
  EXPECT_EQ(pGleich->GetMapSort(), nullptr);
  EXPECT_EQ(liste.FindeSchluessel(u"A091220.AML", 0x10), pAlarm);
  EXPECT_EQ(log.Field(39), (std::vector<std::string>{"Entry already exists."}));
}

// The list of current alarms holds no reference: when it goes its entries stay alive in their
// first list; an entry's last release takes it out of both lists and the map.
TEST(EntryListMembership, TheListOfCurrentAlarmsLetsItsEntriesLiveAndAGoingEntryLeavesEverything) {
  CEintragListe liste;
  CAlarm* pBleibt = NewAlarm(0x20, 1);
  CAlarm* pGeht = NewAlarm(0x30, 2);
  {
    QV_CEintraege aktuell;
    ASSERT_TRUE(pBleibt->InListen(&liste, &aktuell, &liste.GetMapSort()));
    ASSERT_TRUE(pGeht->InListen(&liste, &aktuell, &liste.GetMapSort()));
    pGeht->ExternalRelease();
    EXPECT_EQ(Items(aktuell), (std::vector<const CObject*>{pBleibt}));
    EXPECT_EQ(Items(liste), (std::vector<const CObject*>{pBleibt}));
    EXPECT_EQ(liste.GetMapSort().GetCount(), 1);
  }
  EXPECT_EQ(pBleibt->GetListeAktuell(), nullptr);
  EXPECT_EQ(Items(liste), (std::vector<const CObject*>{pBleibt}));
  liste.Entferne(pBleibt);
  EXPECT_TRUE(liste.IsEmpty());
  EXPECT_EQ(pBleibt->GetListe(), nullptr);
  EXPECT_EQ(pBleibt->GetMapSort(), &liste.GetMapSort());
  pBleibt->ExternalRelease();
  EXPECT_EQ(liste.GetMapSort().GetCount(), 0);
}

// ---- ring files ----

class RingFiles : public testing::Test {
 protected:
  // A project of the version 6.<nMinor> with its data folder "\\DATA\\".
  std::unique_ptr<CProjekt> Projekt(int nMinor) {
    std::filesystem::create_directories(m_temp.at("DATA"));
    return MacheProjekt<CProjekt>(m_temp, nMinor);
  }
  std::string File(const char* pszName) const { return m_temp.read(std::string("DATA/") + pszName); }
  bool Exists(const char* pszName) const { return std::filesystem::exists(m_temp.at(std::string("DATA/") + pszName)); }

  QvTempFolder m_temp;
};

// ALARM.BIN of a project of version 6500 holding Fill's alarm, as laid out by hand.
Bytes AlarmBin(WORD wSchema) {
  Laid laid;
  laid.Le(0xFFFF, 2).Le(wSchema, 2).Le(13, 2).Ansi("CEintragListe", 13);
  laid.Le(1, 2);  // one entry
  laid.Le(0xFFFF, 2).Le(6500, 2).Le(6, 2).Ansi("CAlarm", 6);
  Bytes bytes = laid.bytes();
  const Bytes alarm = Expected(6500);
  bytes.insert(bytes.end(), alarm.begin(), alarm.end());
  Laid tail;
  tail.Le(1, 4).Le(0, 4).Le(100, 2);  // trimming on, from the tail, at most 100
  bytes.insert(bytes.end(), tail.bytes().begin(), tail.bytes().end());
  return bytes;
}

TEST_F(RingFiles, AnAlarmListIsStoredAsLaidOutAndLoadsBackLinked) {
  auto projekt = Projekt(50);
  CRingDatei ring(*projekt, u"\\DATA\\", TRUE);
  CEintragListe liste(projekt.get());
  CAlarm* pAlarm = new CAlarm;
  Fill(*pAlarm);
  liste.Anhaengen(pAlarm);
  liste.m_bVonVorn = FALSE;
  liste.m_wMaxEintraege = 100;
  ASSERT_TRUE(ring.Speichere(liste));
  const std::string stored = File("ALARM.BIN");
  EXPECT_EQ(Bytes(stored.begin(), stored.end()), AlarmBin(6500));
  EXPECT_FALSE(Exists("ALARM.TMP"));
  EXPECT_EQ(g_wEintragVersion, 0);
  EXPECT_EQ(RUNTIME_CLASS(CEintragListe)->m_wSchema, VERSIONABLE_SCHEMA | EINTRAG_SCHEMA);

  std::unique_ptr<CEintragListeAllg> pGeladen(ring.Lade());
  ASSERT_NE(pGeladen, nullptr);
  ASSERT_TRUE(pGeladen->IsKindOf(RUNTIME_CLASS(CEintragListe)));
  EXPECT_EQ(pGeladen->GetProjekt(), projekt.get());
  EXPECT_FALSE(pGeladen->m_bVonVorn);
  EXPECT_EQ(pGeladen->m_wMaxEintraege, 100);
  CEintrag* pZurueck = pGeladen->FindeSchluessel(u"A091220.AML", 256 + 409);
  ASSERT_NE(pZurueck, nullptr);
  EXPECT_EQ(pZurueck->GetListe(), pGeladen.get());
  EXPECT_EQ(pZurueck->GetProjekt(), projekt.get());
  EXPECT_EQ(static_cast<CAlarm*>(pZurueck)->m_wAnzReaktiviert, 3);
}

TEST_F(RingFiles, EveryCutOfARingFileLoadsNothingAndIsLogged) {
  auto projekt = Projekt(50);
  CRingDatei ring(*projekt, u"\\DATA\\", TRUE);
  const Bytes whole = AlarmBin(6500);
  for (size_t nCut = 0; nCut < whole.size(); ++nCut) {
    m_temp.write("DATA/ALARM.BIN", std::string(whole.begin(), whole.begin() + nCut));
    qvtest::ErrorLogCapture log;
    EXPECT_EQ(ring.Lade(), nullptr) << nCut;
    EXPECT_FALSE(log.Field(49).empty()) << nCut;
    EXPECT_EQ(g_wEintragVersion, 0) << nCut;
  }
}

TEST_F(RingFiles, NewerWrongOrLeftoverFilesAreNotTaken) {
  // A list stored by a newer version than the project's.
  auto projekt = Projekt(22);
  CRingDatei ring(*projekt, u"\\DATA\\", TRUE);
  m_temp.write("DATA/ALARM.BIN", [] {
    const Bytes b = AlarmBin(6500);
    return std::string(b.begin(), b.end());
  }());
  EXPECT_EQ(ring.Lade(), nullptr);

  // An event list in the alarm ring file.
  CEintragListeCel cel(projekt.get());
  CRingDatei celRing(*projekt, u"\\DATA\\", FALSE);
  ASSERT_TRUE(celRing.Speichere(cel));
  std::filesystem::rename(m_temp.at("DATA/CEL.BIN"), m_temp.at("DATA/ALARM.BIN"));
  qvtest::ErrorLogCapture log;
  EXPECT_EQ(ring.Lade(), nullptr);
  EXPECT_EQ(log.Field(49), (std::vector<std::string>{"Falsches Objekt f\xFCr Alarm"}));

  // A temporary file left by a crash is never read.
  std::filesystem::remove(m_temp.at("DATA/ALARM.BIN"));
  CEintragListe liste(projekt.get());
  ASSERT_TRUE(ring.Speichere(liste));
  std::filesystem::rename(m_temp.at("DATA/ALARM.BIN"), m_temp.at("DATA/ALARM.TMP"));
  EXPECT_EQ(ring.Lade(), nullptr);
}

TEST_F(RingFiles, AFailedSaveKeepsTheRingFileAndLeavesNoTemporaryFile) {
  auto projekt = Projekt(50);
  CRingDatei ring(*projekt, u"\\DATA\\", TRUE);
  CEintragListe liste(projekt.get());
  ASSERT_TRUE(ring.Speichere(liste));
  const std::string before = File("ALARM.BIN");
  // The ring file's name taken by a folder: the rename fails after the temporary file was written.
  std::filesystem::rename(m_temp.at("DATA/ALARM.BIN"), m_temp.at("KEEP.BIN"));
  std::filesystem::create_directories(m_temp.at("DATA/ALARM.BIN/x"));
  liste.Anhaengen(NewAlarm(256, 1));
  EXPECT_FALSE(ring.Speichere(liste));
  EXPECT_FALSE(Exists("ALARM.TMP"));
  // The temporary file cannot be created: the ring file stays as it was.
  std::filesystem::remove_all(m_temp.at("DATA/ALARM.BIN"));
  std::filesystem::rename(m_temp.at("KEEP.BIN"), m_temp.at("DATA/ALARM.BIN"));
  std::filesystem::create_directories(m_temp.at("DATA/ALARM.TMP/x"));
  EXPECT_FALSE(ring.Speichere(liste));
  EXPECT_EQ(File("ALARM.BIN"), before);
}

}  // namespace
