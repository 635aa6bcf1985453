// The screen alarm states built from a project's cache file: which buttons count an alarm in
// cyclic and diamond-shaped screen hierarchies, the sums per project and of all projects, and
// the drawing threads' entry.
#include <gtest/gtest.h>

#include "GrenzwertTesting.h"
#include "vynor/Alarme/BaVerw.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktListe.h"

using namespace eintrag_test;

namespace {

constexpr WORD kKlasse = 4;  // the class of the lower limit of "V"
constexpr CBaDelta kKommt{1, 1}, kGeht{-1, 0};

class BaVerwTest : public GrenzwertTest {
 protected:
  void SetUp() override {
    GrenzwertTest::SetUp();
    // The project list and the object behind GetBaVerw() are shared by the tests, so whatever is
    // registered here has to be taken out again in TearDown.
    CProjektListe::Get().AddProjekt(m_pProjekt.get());
  }
  void TearDown() override {
    // One test hands the project a function list that lives on its own stack and is gone by now,
    // so the pointer is dropped before anything else is taken down.
    m_pProjekt->SetFktListe(nullptr);
    GetBaVerw().SetProjekt(nullptr);
    CProjektListe::Get().RemoveProjekt(m_pProjekt.get());
    GrenzwertTest::TearDown();
  }
  // Writes the cache: per screen its buttons to the targets and, on the named screen, "V".
  void Baue(const std::vector<std::pair<std::u16string, std::vector<std::u16string>>>& bilder,
            const std::u16string& strMitVariable, DWORD dwFkt = 0) {
    CBaProjektBilder cache(m_pProjekt.get());
    // The element number runs on across all screens and starts at 1. With A holding one button and
    // B holding one, A's button is 1 and B's is 2.
    DWORD dwElement = 0;
    for (const auto& [name, ziele] : bilder) {
      CBaEintragListe eintraege;
      for (const std::u16string& ziel : ziele) {
        auto pKnopf = std::make_unique<CBaEintrag>();
        pKnopf->m_wArt = BA_ART_BILDWECHSEL;
        pKnopf->m_dwElement = ++dwElement;
        pKnopf->m_strName = ziel.c_str();
        pKnopf->m_guidProjekt = m_pProjekt->GetGuid();
        // Every button gets the same function number, and 0 stands for a plain switch without a
        // function.
        pKnopf->m_Funktion = CProjektFunktion(m_pProjekt.get(), dwFkt, nullptr);
        eintraege.push_back(std::move(pKnopf));
      }
      if (name == strMitVariable) {
        auto pVariable = std::make_unique<CBaEintrag>();
        pVariable->m_wArt = BA_ART_VARIABLE;
        pVariable->m_dwVariable = m_pVariable->GetId();
        eintraege.push_back(std::move(pVariable));
      }
      cache.SetEintraege(name.c_str(), std::move(eintraege));
    }
    // The order matters: the file must be written before the rebuild reads it, and SetProjekt
    // switches the states off until Neuaufbau brings them back. A failed ASSERT leaves just this
    // helper, not the calling test.
    ASSERT_TRUE(cache.SerializeDatei(TRUE));
    GetBaVerw().SetProjekt(m_pProjekt.get());
    GetBaVerw().Neuaufbau();
  }
  // This is the key of a screen opened without a function. An instance opened through a function
  // has a different key, even with the same name.
  CBildKey Key(const char16_t* pszName) const { return CBildKey{pszName, m_pProjekt.get(), 0, nullptr}; }
  // The active count of class 4 of the button on the screen to the target; -1 without one.
  LONG Aktiv(const char16_t* pszBild, const char16_t* pszZiel) const {
    const CBaBild* pBild = GetBaVerw().GetBild(Key(pszBild));
    if (pBild == nullptr) return -1;
    const auto it = pBild->m_Ziele.find(Key(pszZiel));
    // HatZaehler is asked before at(), so a missing counter yields -1 and stays distinct from a
    // counter that has gone back to 0.
    if (it == pBild->m_Ziele.end() || !it->second->HatZaehler(kKlasse)) return -1;
    return static_cast<LONG>(it->second->GetZaehler().at(kKlasse)->m_dwAktiv.Get());
  }
};

}  // namespace

TEST_F(BaVerwTest, InACycleOnlyTheButtonToTheAlarmsScreenCountsIt) {
  // "V" is on A. Its alarm counts on B's button to A and moves on to B; A's button to B would lead
  // back to A, where the walk started, so it stays at 0.
  Baue({{u"A", {u"B"}}, {u"B", {u"A"}}}, u"A");
  ASSERT_TRUE(GetBaVerw().IsAktiv());
  EXPECT_TRUE(GetBaVerw().bal_balarmStart(m_pVariable, kKlasse, &kKommt));
  EXPECT_EQ(Aktiv(u"B", u"A"), 1);
  EXPECT_EQ(Aktiv(u"A", u"B"), 0) << "the propagation ends at the screen already passed";
  // The sum of all projects takes the alarm once, however many buttons it passes.
  EXPECT_EQ(GetBaVerw().GetGesamt().GetZaehler().at(kKlasse)->m_dwAktiv.Get(), 1u);
  EXPECT_EQ(GetBaVerw().GetProjektStatus(m_pProjekt.get())->m_bEmpfangen, 1);

  CBildKey ziel;
  // Element 2 is B's button, since Baue gave number 1 to A's.
  ASSERT_TRUE(GetBaVerw().GetZiel(Key(u"B"), 2, ziel));
  EXPECT_TRUE(ziel == Key(u"A"));
  // The key still holds A from the call before, so the empty name shows that a failed lookup
  // clears it.
  EXPECT_FALSE(GetBaVerw().GetZiel(Key(u"B"), 9, ziel));
  EXPECT_TRUE(ziel.m_strBild.IsEmpty());
  EXPECT_EQ(GetBaVerw().GetKlassenAnzahl(Key(u"B"), Key(u"A")), 1);
  CBaAnzeige anzeige[1] = {{0, 0, 0x123}};
  ASSERT_TRUE(GetBaVerw().bal_balarmAnzeigeKl(Key(u"B"), Key(u"A"), anzeige, 1));
  EXPECT_EQ(anzeige[0].wAktiv, kKlasse);
  EXPECT_EQ(anzeige[0].wUnquittiert, kKlasse);
  EXPECT_EQ(anzeige[0].dwFarbe, 0x123u) << "the colour is the caller's";
  // The 99 is there beforehand to show that the classes found are put in front of the present
  // entries instead of replacing them.
  std::vector<WORD> klassen{99};
  ASSERT_TRUE(GetBaVerw().GetKlassen(nullptr, klassen, 1));
  EXPECT_EQ(klassen, (std::vector<WORD>{kKlasse, 99}));

  EXPECT_TRUE(GetBaVerw().bal_balarmStart(m_pVariable, kKlasse, &kGeht));
  // The counter remains after the alarm has gone, hence 0 and not -1.
  EXPECT_EQ(Aktiv(u"B", u"A"), 0);
  EXPECT_FALSE(GetBaVerw().bal_balarmStart(m_pVariable, 7, &kKommt)) << "no counter of all projects for class 7";
  EXPECT_FALSE(GetBaVerw().bal_balarmStart(nullptr, kKlasse, &kKommt));
}

TEST_F(BaVerwTest, InADiamondEachButtonCountsTheAlarmOnce) {
  // "V" is on D, so its alarm reaches A by two ways, through B and through C. Each of the four
  // buttons still ends at 1, because the ways lead over different buttons of A.
  Baue({{u"A", {u"B", u"C"}}, {u"B", {u"D"}}, {u"C", {u"D"}}, {u"D", {}}, {u"Alone", {}}}, u"D");
  GetBaVerw().bal_balarmStart(m_pVariable, kKlasse, &kKommt);
  EXPECT_EQ(Aktiv(u"A", u"B"), 1);
  EXPECT_EQ(Aktiv(u"A", u"C"), 1);
  EXPECT_EQ(Aktiv(u"B", u"D"), 1);
  EXPECT_EQ(Aktiv(u"C", u"D"), 1);
  EXPECT_EQ(GetBaVerw().GetBild(Key(u"Alone")), nullptr) << "no buttons and nobody switches to it";
}

TEST_F(BaVerwTest, DrawingThreadsEnterOnlyWhileTheStatesAreOn) {
  EXPECT_FALSE(GetBaVerw().Betreten()) << "off before the first rebuild";
  Baue({{u"A", {u"B"}}, {u"B", {}}}, u"B");
  ASSERT_TRUE(GetBaVerw().Betreten());
  // A successful Betreten is paired with Verlassen, here before SetProjekt changes the states.
  GetBaVerw().Verlassen();
  GetBaVerw().SetProjekt(m_pProjekt.get());
  EXPECT_FALSE(GetBaVerw().Betreten()) << "a new alarm module switches them off";
  EXPECT_EQ(GetBaVerw().GetKlassenAnzahl(Key(u"A"), Key(u"B")), 0);
  // While the states are off the call reports success, unlike a class without a counter, for which
  // it returns FALSE when they are on.
  EXPECT_TRUE(GetBaVerw().bal_balarmStart(m_pVariable, kKlasse, &kKommt)) << "counted nowhere while off";
}

TEST_F(BaVerwTest, AScreenOpenedWithVariableSubstitutionCountsTheVariablesItStandsFor) {
  // "W" (id 8) with a limit of class 4 stands for "V" on the screen "Pump" that function 5 opens.
  CVariableRT& w = Variable(8, u"W", kReal);
  auto* pGrenze = new CVarGrenze(m_pProjekt.get(), w.GetId(), &w, 0);
  pGrenze->SetActive(TRUE);
  pGrenze->SetClass(kKlasse);
  w.AddLimit(pGrenze);
  CFktListe funktionen(m_pProjekt.get());
  auto* pFkt = new CFktBild(m_pProjekt.get());
  pFkt->SetFktNr(5);
  pFkt->GetBildumschaltung().SetPicture(u"Pump");
  // The first id is the variable drawn on the screen, the second the one that takes its place: "V"
  // is replaced by "W".
  pFkt->GetBildumschaltung().AddSubstiVar(m_pVariable->GetId(), w.GetId());
  funktionen.AddFkt(5, pFkt);
  // The function list must be in place before Baue, as the rebuild needs function 5 to learn which
  // variables are substituted.
  m_pProjekt->SetFktListe(&funktionen);
  Baue({{u"Start", {u"Pump"}}, {u"Pump", {}}}, u"Pump", 5);
  // The instance is told apart from the plain screen "Pump" by function 5 and the project in the
  // last field.
  const CBildKey instanz{u"Pump", m_pProjekt.get(), 5, m_pProjekt.get()};
  ASSERT_NE(GetBaVerw().GetBild(instanz), nullptr);
  GetBaVerw().bal_balarmStart(&w, kKlasse, &kKommt);
  const CBaBild* pStart = GetBaVerw().GetBild(Key(u"Start"));
  ASSERT_NE(pStart, nullptr);
  EXPECT_EQ(pStart->m_Ziele.at(instanz)->GetZaehler().at(kKlasse)->m_dwAktiv.Get(), 1u);
  GetBaVerw().bal_balarmStart(m_pVariable, kKlasse, &kKommt);
  EXPECT_EQ(pStart->m_Ziele.at(instanz)->GetZaehler().at(kKlasse)->m_dwAktiv.Get(), 1u)
      << "V itself is not on the instance";
  // One alarm of "W" and one of "V" make 2: the sum of all projects also takes the alarm that no
  // button of this instance counts.
  EXPECT_EQ(GetBaVerw().GetGesamt().GetZaehler().at(kKlasse)->m_dwAktiv.Get(), 2u);
}

TEST_F(BaVerwTest, AGroupAlarmVariableShowsTheClassesOfTheVariablesThatNameIt) {
  CVariableRT& gruppe = Variable(9, u"G", kReal);
  // This makes "G" the group alarm variable of "V"; the alarm will be raised on "V" and show on
  // "G".
  m_pVariable->SetAlarmPV(0, new CProjektVariable(m_pProjekt.get(), gruppe.GetId(), nullptr));
  Baue({{u"A", {}}}, u"A");
  // Group variables are found under a screen key of their own, with the variable's name in place
  // of a target screen. Screen A needs no buttons for this.
  const CBaBild* pSumme = GetBaVerw().GetBild(Key(BA_SUMMENBILD));
  ASSERT_NE(pSumme, nullptr);
  const CBaStatus& status = *pSumme->m_Ziele.at(Key(u"G"));
  ASSERT_EQ(status.GetVariablen().size(), 1u);
  EXPECT_EQ(status.GetVariablen()[0]->m_pVariable, &gruppe);
  GetBaVerw().bal_balarmStart(m_pVariable, kKlasse, &kKommt);
  // With class 1 on bits 0 and 1, class 4 is at position 3 and starts at bit 2 * 3 = 6.
  EXPECT_EQ(status.GetVariablen()[0]->m_dwBits, 0xC0u) << "class 4 on bits 6 and 7";
  GetBaVerw().bal_balarmStart(m_pVariable, kKlasse, &kGeht);
  // kGeht lowers just the active count, so bit 6 goes out and bit 7 stays: 0xC0 becomes 0x80.
  EXPECT_EQ(status.GetVariablen()[0]->m_dwBits, 0x80u) << "gone, still unacknowledged";
}
