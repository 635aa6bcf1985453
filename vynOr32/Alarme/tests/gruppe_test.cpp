// Alarm groups, classes and areas: their records laid out by hand at each version gate, the
// counting of alarm state changes and the values the areas write.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "vynor/Alarme/Bereich.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

using variablen_test::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

// Each version stands for a record form that the tests lay out: at 6200 a group ends after its
// eighth field and containers use the word map, at 6220 an area has its own variables and the
// owning table, and at 6500 groups and areas end with one more word.
constexpr WORD k6200 = 6200, k6220 = 6220, k6500 = 6500;

class GruppeTest : public ::testing::Test {
 protected:
  // A member of the base fixture, so it outlives the projects made from it, including one held as
  // a member by a derived fixture.
  projekt_test::ProjektRoot root;

  projekt_test::ProjektRoot::Projekt Projekt(WORD wVersion) {
    // The version is part of the project's name, so a test that opens projects of two versions at
    // once gets two different ones.
    return root.Make("P" + std::to_string(wVersion), projekt_test::kGuidTextA, wVersion);
  }
};

// The numbers differ from each other and from the defaults, so a field that is swapped, skipped or
// left unread shows up in the bytes or in ExpectAlleFelder. The class type is the 1 that
// GruppeKopf lays out as its third value.
void Fill(CGruppe& gruppe) {
  gruppe.m_dwWert = 7;
  gruppe.m_dwFarbe = 0x0000FF;
  gruppe.m_dwTyp = GRUPPE_TYP_KLASSE;
  gruppe.m_Funktion.SetFktNr(5);
  gruppe.m_nAnzahl = 2;
  gruppe.m_strName = u"Pumps";
  gruppe.m_strText2 = u"T";
  gruppe.m_Variable.SetId(9);
  gruppe.m_strBild = u"P.BMP";
}

// The first eight fields of Fill's group after a tag of that version and sub-version.
Lay GruppeKopf(WORD wVersion, WORD wSub) {
  Lay lay;
  lay.w(wVersion).w(wSub).dw(7).dw(0xFF).dw(1).dw(5).dw(2).s(u"Pumps").s(u"T");
  return lay;
}

// The closing zero word is the count of equipment links. A group with links has its count here,
// followed by the link objects.
Bytes Gruppe6500() { return GruppeKopf(k6500, 4).dw(9).s(u"P.BMP").w(0); }

// With bNeu false the record ended after the eighth field, so the variable and the picture must
// still have their defaults, 0 and the empty text.
void ExpectAlleFelder(const CGruppe& g, bool bNeu) {
  EXPECT_EQ(g.m_dwWert, 7u);
  EXPECT_EQ(g.m_dwFarbe, 0xFFu);
  EXPECT_TRUE(g.IsKlasse());
  EXPECT_EQ(g.m_Funktion.GetFktNr(), 5u);
  EXPECT_EQ(g.m_nAnzahl, 2);
  EXPECT_EQ(g.m_strName, CString(u"Pumps"));
  EXPECT_EQ(g.m_strText2, CString(u"T"));
  EXPECT_EQ(g.m_Variable.GetId(), bNeu ? 9u : 0u);
  EXPECT_EQ(g.m_strBild, CString(bNeu ? u"P.BMP" : u""));
}

}  // namespace

// Writing and reading are each checked against bytes laid out by hand, because a plain round trip
// would not notice an error that both directions share.
TEST_F(GruppeTest, AGroupRecordHoldsItsElevenFieldsAt6500AndEightFor6200) {
  auto p6500 = Projekt(k6500);
  CGruppe gruppe(p6500.get());
  Fill(gruppe);
  EXPECT_EQ(StoredFor(p6500.get(), gruppe), Gruppe6500());
  // Made without a project on purpose: loading has to give the group the project of the archive.
  CGruppe gelesen;
  LoadFor(p6500.get(), gelesen, Gruppe6500());
  ExpectAlleFelder(gelesen, true);
  EXPECT_EQ(gelesen.GetProjekt(), p6500.get());

  auto p6200 = Projekt(k6200);
  const Bytes alt = GruppeKopf(k6200, 4);
  // The same group, made for the 6500 project, is now stored for the 6200 one. The project being
  // stored for decides the form, not the one the group was created with.
  EXPECT_EQ(StoredFor(p6200.get(), gruppe), alt);
  CGruppe zurueck;
  LoadFor(p6200.get(), zurueck, alt);
  ExpectAlleFelder(zurueck, false);
}

// Here the project is newer than the record. The reader must go by the tag in the record, since
// reading the later fields by the project's version would run past the end of the bytes.
TEST_F(GruppeTest, ARecordTagged6200Point1IsReadWithoutTheLaterFields) {
  auto p6500 = Projekt(k6500);
  CGruppe gelesen;
  LoadFor(p6500.get(), gelesen, GruppeKopf(k6200, 1));
  ExpectAlleFelder(gelesen, false);
}

TEST_F(GruppeTest, TheEquipmentGroupLinksFollowThePictureNameAt6500) {
  auto p = Projekt(k6500);
  CGruppe gruppe(p.get());
  Fill(gruppe);
  CGuid guid;
  // The record holds the first three parts of this text as one double word and two words, and the
  // remaining eight bytes in the order of the text.
  guid.SetFromString(u"11223344-5566-7788-99aa-bbccddeef001");
  gruppe.GetAnlagen().AddTail(new CSystemModelGroupLink(guid));
  const Bytes bytes = Lay()
                          .bytes(GruppeKopf(k6500, 4).dw(9).s(u"P.BMP"))
                          .w(1)
                          .newClass("CSystemModelGroupLink")
                          .w(0)
                          .dw(0x11223344)
                          .w(0x5566)
                          .w(0x7788)
                          .bytes({0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x01});
  EXPECT_EQ(StoredFor(p.get(), gruppe), bytes);
  CGruppe gelesen;
  LoadFor(p.get(), gelesen, bytes);
  EXPECT_TRUE(gelesen.GetAnlagen().IsEqual(gruppe.GetAnlagen()));
}

namespace {

// A container's tag and the head of its owning table without class: version 1, owner 1, class
// flag 0, the count.
Bytes Tabelle(WORD wVersion, WORD wAnzahl) { return Lay().w(wVersion).w(2).w(1).b(1).b(0).w(wAnzahl); }

// A group at 6500 with nothing set but its name.
Bytes NurName(const std::u16string& name) {
  return Lay().w(k6500).w(4).dw(0).dw(0).dw(0).dw(0).dw(0).s(name).s(u"").dw(0).s(u"").w(0);
}

}  // namespace

// The two forms differ in more than the tag. The map form stores number, name, position and a flag
// before the object, the word map only the number, so position and second key must be rebuilt when
// an old container is read.
TEST_F(GruppeTest, ContainersUseTheMapFormFrom6220Point2AndTheWordMapBefore) {
  struct Fall {
    WORD wVersion;
    Bytes bytes;
  };
  const std::vector<Fall> faelle = {
      {k6500, Lay().bytes(Tabelle(k6500, 1)).w(3).s(u"Pumps").dw(0).b(0).newClass("CGruppe").bytes(Gruppe6500())},
      {k6200, Lay().w(k6200).w(2).w(1).w(3).newClass("CGruppe").bytes(GruppeKopf(k6200, 4))},
  };
  for (const Fall& fall : faelle) {
    auto p = Projekt(fall.wVersion);
    // The second argument chooses the kind of list. With 2 the list goes by the file name
    // classes.bin, which is checked below.
    CGruppenListe liste(p.get(), 2);
    auto* pGruppe = new CGruppe(p.get());
    Fill(*pGruppe);
    liste.SetAt(3, pGruppe->m_strName, pGruppe);
    EXPECT_EQ(StoredFor(p.get(), liste), fall.bytes) << fall.wVersion;

    CGruppenListe gelesen(nullptr, 2);
    LoadFor(p.get(), gelesen, fall.bytes);
    ASSERT_EQ(gelesen.GetCount(), 1) << fall.wVersion;
    CGruppe* pGelesen = nullptr;
    ASSERT_TRUE(gelesen.Lookup(3, pGelesen));
    // The 6200 bytes hold no second key, so for that case the name can only come from the group
    // that was read.
    EXPECT_EQ(gelesen.GetEintraege()[0].key2, CString(u"Pumps"));
    ExpectAlleFelder(*pGelesen, fall.wVersion == k6500);
    EXPECT_EQ(gelesen.GetProjekt(), p.get());
    EXPECT_EQ(gelesen.GetDateiName(), CString(u"classes.bin"));
  }
}

TEST_F(GruppeTest, ACutContainerRaisesTheArchiveExceptionWithoutLeaking) {
  auto p = Projekt(k6500);
  // Two groups announced, the second cut short: the first stays, the second is not entered.
  Bytes bytes = Lay()
                    .bytes(Tabelle(k6500, 2))
                    .w(3)
                    .s(u"Pumps")
                    .dw(0)
                    .b(0)
                    .newClass("CGruppe")
                    .bytes(Gruppe6500())
                    .w(4)
                    .s(u"Fans")
                    .dw(1)
                    .b(0)
                    .w(0x8001)
                    .bytes(Gruppe6500());
  // The last three bytes are the link count and the final byte of the picture name. The read
  // therefore fails inside the second group, after its number, key and position were already read.
  bytes.resize(bytes.size() - 3);
  CGruppenListe gelesen(p.get(), 1);
  bool bGeworfen = false;
  try {
    LoadFor(p.get(), gelesen, bytes);
  } catch (CArchiveException* pError) {
    // MFC throws its exceptions as pointers, and the handler that ends one has to free it with
    // Delete.
    pError->Delete();
    bGeworfen = true;
  }
  EXPECT_TRUE(bGeworfen);
  EXPECT_EQ(gelesen.GetCount(), 1);
}

// The table walks its numbers bucket by bucket (number / 16 modulo 17) and keeps each group's
// position: number 20 entered first is stored second and read back first.
TEST_F(GruppeTest, TheMapFormStoresTheNumbersInTheirWalkOrderWithTheirPositions) {
  auto p = Projekt(k6500);
  CGruppenListe liste(p.get(), 1);
  // Number 20 falls into bucket 20 / 16 = 1 and number 3 into bucket 0, so the walk meets 3 first
  // although it was entered second.
  for (const auto& [wNummer, pszName] : {std::pair<WORD, LPCWSTR>{20, u"Fans"}, {3, u"Pumps"}}) {
    auto* pGruppe = new CGruppe(p.get());
    pGruppe->m_strName = pszName;
    liste.SetAt(wNummer, pszName, pGruppe);
  }
  // Pumps is written first with position 1, then Fans with position 0. The class is described only
  // at the first object. The second refers back to it with 0x8001, the class bit with index 1, so
  // the order of the objects also decides which one carries the class name.
  const Bytes bytes = Lay()
                          .bytes(Tabelle(k6500, 2))
                          .w(3)
                          .s(u"Pumps")
                          .dw(1)
                          .b(0)
                          .newClass("CGruppe")
                          .bytes(NurName(u"Pumps"))
                          .w(20)
                          .s(u"Fans")
                          .dw(0)
                          .b(0)
                          .w(0x8001)
                          .bytes(NurName(u"Fans"));
  EXPECT_EQ(StoredFor(p.get(), liste), bytes);

  CGruppenListe gelesen(nullptr, 1);
  LoadFor(p.get(), gelesen, bytes);
  ASSERT_EQ(gelesen.GetCount(), 2);
  const auto& eintraege = gelesen.GetEintraege();
  EXPECT_EQ(std::make_tuple(eintraege[0].wNummer, eintraege[0].key2, eintraege[0].pItem->m_strName),
            std::make_tuple(WORD{20}, CString(u"Fans"), CString(u"Fans")));
  EXPECT_EQ(std::make_tuple(eintraege[1].wNummer, eintraege[1].key2, eintraege[1].pItem->m_strName),
            std::make_tuple(WORD{3}, CString(u"Pumps"), CString(u"Pumps")));
  // Storing what was read gives the same bytes, so loading restored both the numbers and the entry
  // order.
  EXPECT_EQ(StoredFor(p.get(), gelesen), bytes);
}

namespace {

Bytes Item(WORD wVersion) { return Lay().w(wVersion).w(1).dw(11).dw(12).dw(13).dw(21).dw(22); }

// FillBereich's area up to its items, since 6220.3.
Bytes BereichKopf(WORD wVersion) { return Lay().w(wVersion).w(4).dw(4).s(u"Hall").dw(1).dw(2).dw(3); }

// The area's owning table of one item without class: number 6, second key 6, position 0, the
// item as an object with its class.
Bytes ItemTabelle(WORD wVersion) {
  // Unlike the table of a group container, this one has no container tag before it, and its second
  // key is a double word instead of a text.
  return Lay().w(1).b(1).b(0).w(1).w(6).dw(6).dw(0).b(0).newClass("CBereichItem").bytes(Item(wVersion));
}

void FillBereich(CProjekt* pProjekt, CBereich& bereich) {
  bereich.m_dwWert = 4;
  bereich.m_strName = u"Hall";
  bereich.m_VarStatus.SetId(1);
  bereich.m_VarAktiv.SetId(2);
  bereich.m_VarUnquittiert.SetId(3);
  auto* pItem = new CBereichItem(pProjekt);
  pItem->m_VarStatus.SetId(11);
  pItem->m_VarAktiv.SetId(12);
  pItem->m_VarUnquittiert.SetId(13);
  pItem->m_dwWert1 = 21;
  pItem->m_dwWert2 = 22;
  bereich.SetAt(6, 6, pItem);
}

}  // namespace

// The 6200 record holds neither the area's three variables nor a second key. The 6220 record has
// both, and the 6500 record adds one more word, zero here, at the end.
TEST_F(GruppeTest, AnAreaRecordAtEachGate) {
  struct Fall {
    WORD wVersion;
    Bytes bytes;
  };
  const std::vector<Fall> faelle = {
      {k6500, Lay().bytes(BereichKopf(k6500)).bytes(ItemTabelle(k6500)).w(0)},
      {k6220, Lay().bytes(BereichKopf(k6220)).bytes(ItemTabelle(k6220))},
      {k6200, Lay().w(k6200).w(4).dw(4).s(u"Hall").w(1).w(6).newClass("CBereichItem").bytes(Item(k6200))},
  };
  for (const Fall& fall : faelle) {
    auto p = Projekt(fall.wVersion);
    CBereich bereich(p.get());
    FillBereich(p.get(), bereich);
    EXPECT_EQ(StoredFor(p.get(), bereich), fall.bytes) << fall.wVersion;

    CBereich gelesen;
    LoadFor(p.get(), gelesen, fall.bytes);
    EXPECT_EQ(gelesen.GetName(), CString(u"Hall"));
    EXPECT_EQ(gelesen.m_dwWert, 4u);
    EXPECT_EQ(gelesen.m_VarAktiv.GetId(), fall.wVersion == k6200 ? 0u : 2u) << fall.wVersion;
    CBereichItem* pItem = nullptr;
    ASSERT_TRUE(gelesen.Lookup(6, pItem)) << fall.wVersion;
    // At 6200 only the number 6 is stored with the item, so the second key has to be taken from
    // it.
    EXPECT_EQ(gelesen.GetEintraege()[0].key2, 6u);
    EXPECT_EQ(pItem->m_VarUnquittiert.GetId(), 13u);
    EXPECT_EQ(std::tie(pItem->m_dwWert1, pItem->m_dwWert2), std::make_tuple(DWORD{21}, DWORD{22}));
    EXPECT_EQ(pItem->GetProjekt(), p.get());
  }
}

TEST_F(GruppeTest, TypeTexts) {
  // A new group is of the alarm group type until the type is set, so the first two texts need no
  // preparation.
  CGruppe gruppe;
  EXPECT_EQ(gruppe.GetTypText(TRUE), CString(u"Alarm groups"));
  EXPECT_EQ(gruppe.GetTypText(FALSE), CString(u"Alarm group"));
  gruppe.m_dwTyp = GRUPPE_TYP_KLASSE;
  EXPECT_EQ(gruppe.GetTypText(TRUE), CString(u"Alarm classes"));
  EXPECT_EQ(gruppe.GetTypText(FALSE), CString(u"Alarm class"));
  CBereich bereich;
  EXPECT_EQ(bereich.GetTypText(TRUE), CString(u"Alarm areas"));
  EXPECT_EQ(bereich.GetTypText(FALSE), CString(u"Alarm areas"));
}

namespace {

struct Schritt {
  BYTE byZustand;
  DWORD dwFlags;
};

// Returns the alarm it was given, so that a test can prepare it within the call to Zaehle.
CAlarm& Alarm(CAlarm& alarm, const Schritt& schritt, WORD wKlasse) {
  alarm.SetZustand(schritt.byZustand);
  alarm.m_dwFlags = schritt.dwFlags;
  alarm.m_wKlasse = wKlasse;
  return alarm;
}

}  // namespace

// The status is 1 while alarms are active plus 2 while some are unacknowledged. In the reactivated
// case the active count runs 1, 0, 1 while the unacknowledged count stays 1, which gives 3. In the
// case that goes at 0 the unsigned counts must stay at 0 instead of wrapping.
TEST_F(GruppeTest, AreasCountActiveAndUnacknowledgedAlarms) {
  struct Fall {
    const char* pszName;
    std::vector<Schritt> schritte;
    DWORD nAktiv, nUnquittiert;
    WORD wStatus;
  };
  const std::vector<Fall> faelle = {
      {"comes, goes, acknowledged", {{1, 0}, {2, 0}, {3, 0}}, 0, 0, 0},
      {"comes, acknowledged", {{1, 0}, {3, 0}}, 1, 0, 1},
      {"needs no acknowledgement", {{1, ALARM_FLAG_OHNE_QUIT}}, 1, 0, 1},
      {"reactivated", {{1, 0}, {2, 0}, {14, 0}}, 1, 1, 3},
      {"goes at 0", {{2, 0}, {3, 0}}, 0, 0, 0},
      {"other states", {{1, 0}, {8, 0}, {4, 0}, {16, 0}}, 1, 1, 3},
  };
  for (const Fall& fall : faelle) {
    CBereich bereich;
    bereich.SetAt(4, 4, new CBereichItem);
    bereich.SetAt(5, 5, new CBereichItem);
    for (const Schritt& schritt : fall.schritte) {
      // Each step uses a new alarm object, so counting may depend only on the state and flags
      // passed in, not on having seen the alarm before.
      CAlarm alarm;
      bereich.Zaehle(Alarm(alarm, schritt, 4), TRUE);
      CAlarm fremd;
      bereich.Zaehle(Alarm(fremd, schritt, 9), FALSE);
    }
    // Every step is counted twice, once with class 4 and once with class 9, which has no item. The
    // area takes both, hence the factor 2, while item 4 takes only its own class and item 5 stays
    // at zero.
    EXPECT_EQ(bereich.m_nAktiv, 2 * fall.nAktiv) << fall.pszName;
    EXPECT_EQ(bereich.m_nUnquittiert, 2 * fall.nUnquittiert) << fall.pszName;
    EXPECT_EQ(bereich.m_wStatus, fall.wStatus) << fall.pszName;
    CBereichItem *pKlasse = nullptr, *pAndere = nullptr;
    ASSERT_TRUE(bereich.Lookup(4, pKlasse) && bereich.Lookup(5, pAndere));
    EXPECT_EQ(std::make_tuple(pKlasse->m_nAktiv, pKlasse->m_nUnquittiert, pKlasse->m_wStatus),
              std::make_tuple(fall.nAktiv, fall.nUnquittiert, fall.wStatus))
        << fall.pszName;
    EXPECT_EQ(std::make_tuple(pAndere->m_nAktiv, pAndere->m_nUnquittiert, pAndere->m_wStatus),
              std::make_tuple(DWORD{0}, DWORD{0}, WORD{0}))
        << fall.pszName;
    // Resetting clears the counters but keeps the items, so pKlasse can still be read afterwards.
    bereich.Ruecksetzen();
    EXPECT_EQ(std::make_tuple(bereich.m_nAktiv, bereich.m_nUnquittiert, bereich.m_wStatus, pKlasse->m_nAktiv),
              std::make_tuple(DWORD{0}, DWORD{0}, WORD{0}, DWORD{0}));
  }
}

TEST_F(GruppeTest, AGroupCollectsItsFunctionOnceAndCountsComingAndDeletedAlarms) {
  CGruppe gruppe;
  gruppe.m_Funktion.SetFktNr(5);
  CDWordArray funktionen;
  funktionen.Add(2);
  for (int i = 0; i < 3; ++i) {
    CAlarm alarm;
    gruppe.Zaehle(Alarm(alarm, {1, 0}, 0), funktionen);
  }
  // Three alarms came, but function 5 was added once behind the 2 that was already there.
  ASSERT_EQ(funktionen.GetSize(), 2);
  EXPECT_EQ(funktionen[1], 5u);
  EXPECT_EQ(gruppe.m_nAnzahl, 3);
  for (BYTE byZustand : {BYTE{2}, BYTE{3}, BYTE{4}, BYTE{4}, BYTE{4}, BYTE{4}}) {
    CAlarm alarm;
    gruppe.Zaehle(Alarm(alarm, {byZustand, 0}, 0), funktionen);
  }
  // Four deletions follow three arrivals, so the last one must leave the count at 0 and not take
  // it below.
  EXPECT_EQ(gruppe.m_nAnzahl, 0);

  CGruppe ohneFunktion;
  CAlarm alarm;
  ohneFunktion.Zaehle(Alarm(alarm, {1, 0}, 0), funktionen);
  // A group without a function still counts its alarm but adds nothing to the list of functions.
  EXPECT_EQ(funktionen.GetSize(), 2);
  EXPECT_EQ(ohneFunktion.m_nAnzahl, 1);
}

namespace {

class BereichSchreibenTest : public GruppeTest {
 protected:
  projekt_test::ProjektRoot::Projekt plant = Projekt(k6500);
  // Declared after the project it is built from, so it is destroyed first. That is why TearDown
  // takes it out of the project before the members go.
  variablen_test::RecordingVarVerw verw{plant.get()};

  void SetUp() override {
    plant->SetVarVerw(&verw);
    for (DWORD dwId : {1u, 2u, 3u, 12u}) verw.AddVariable(new CVariableRT(plant.get(), dwId, nullptr, 0, 0));
  }
  void TearDown() override { plant->SetVarVerw(nullptr); }

  // Returns the writes since the last call as pairs of variable number and value, then forgets
  // them, so each check sees only its own step. A request without a value shows up as -1.
  std::vector<std::pair<DWORD, double>> Geschrieben() {
    std::vector<std::pair<DWORD, double>> werte;
    for (const auto& request : verw.requests) werte.emplace_back(request.dwChannel, request.elements.at(0).value_or(-1));
    verw.requests.clear();
    return werte;
  }
};

}  // namespace

TEST_F(BereichSchreibenTest, ACountedAlarmWritesTheChangedValuesThenEveryItemValue) {
  CBereich bereich(plant.get());
  FillBereich(plant.get(), bereich);
  CAlarm alarm(plant.get());
  alarm.SetVariable(static_cast<CVariableRT*>(verw.FindVariableRT(1)));
  alarm.m_wKlasse = 6;
  alarm.SetZustand(ZUSTAND_KOMMT);
  bereich.Zaehle(alarm, TRUE);
  // The item's status and unacknowledged variables (11, 13) do not resolve.
  using Werte = std::vector<std::pair<DWORD, double>>;
  EXPECT_EQ(Geschrieben(), (Werte{{1, 3}, {2, 1}, {3, 1}, {12, 1}}));

  alarm.SetZustand(ZUSTAND_QUITTIERT);
  bereich.Zaehle(alarm, TRUE);
  // Acknowledging takes the status from 3 to 1 and the unacknowledged count from 1 to 0. The
  // active count stays 1, so variable 2 is not written, whereas the item's variable 12 is written
  // again with the same value.
  EXPECT_EQ(Geschrieben(), (Werte{{1, 1}, {3, 0}, {12, 1}}));

  // With FALSE the alarm is counted without writing. Even the item's value, which a call with TRUE
  // repeats, stays out.
  bereich.Zaehle(alarm, FALSE);
  EXPECT_TRUE(Geschrieben().empty());

  CBereichListe liste(plant.get());
  auto* pKopie = new CBereich(plant.get());
  // The copy must take over the counters and the items as well, because the values written next
  // come from it.
  pKopie->Assign(bereich);
  liste.SetAt(1, u"Hall", pKopie);
  EXPECT_TRUE(liste.SchreibeAlle());
  // Writing the whole list does not look for changes: variable 2 is written too, although its
  // value is the same as before.
  EXPECT_EQ(Geschrieben(), (Werte{{1, 1}, {2, 1}, {3, 0}, {12, 1}}));
  liste.RuecksetzenAlle();
  EXPECT_EQ(pKopie->m_nAktiv, 0u);
  // With a null first argument the call reports failure even though all three kinds of value are
  // requested.
  EXPECT_FALSE(bereich.SchreibeVariablen(nullptr, TRUE, TRUE, TRUE));
}
