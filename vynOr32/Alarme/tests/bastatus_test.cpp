// The state objects of the screen alarm states: counting an alarm class's transitions, the
// bits that a class drives on a state variable, and the key of a screen instance.
#include <gtest/gtest.h>

#include <unordered_map>

#include "GrenzwertTesting.h"
#include "vynor/Alarme/BaProjektBilder.h"
#include "vynor/Alarme/BaStatus.h"

using namespace eintrag_test;

namespace {

// The first number changes the count of active alarms, the second the count of unacknowledged
// ones, so an alarm that comes raises both and acknowledging lowers just the second.
constexpr CBaDelta kKommt{1, 1}, kQuittiert{0, -1}, kGeht{-1, 0};

class BaStatusTest : public GrenzwertTest {
 protected:
  // A state with a link made from an item of that first class and class list.
  CBaVariable& Link(CBaStatus& status, WORD wErste, std::initializer_list<WORD> klassen = {}) {
    CBaEintrag eintrag;
    eintrag.m_wErsteKlasse = wErste;
    // The copy is not bounded, so a test must not pass more classes than m_awKlassen has places.
    WORD* p = eintrag.m_awKlassen;
    for (WORD w : klassen) *p++ = w;
    status.AddVariable(std::make_unique<CBaVariable>(eintrag, m_pVariable));
    return *status.GetVariablen().back();
  }
};

}  // namespace

TEST_F(BaStatusTest, AFirstClassOrAClassListMapsEachClassToItsTwoBits) {
  CBaStatus status;
  // All three links hang on one state, so a single Zaehle call drives them together and each row
  // can compare the three mappings.
  CBaVariable& ab3 = Link(status, 3);
  CBaVariable& liste = Link(status, BA_KLASSENLISTE, {7, 2, 0, 9});
  CBaVariable& ab0 = Link(status, 0);
  struct Fall {
    WORD wKlasse;
    DWORD dwAb3, dwListe, dwAb0;
  };
  // A class takes the two bits at twice its position. Counting from first class 3, class 4 is at
  // position 1 (0xC), class 18 at position 15 (0xC0000000), and class 19 has no bits left. First
  // class 0 counts like 1, so class 3 gives 0x30. In the list, 9 stands at position 3 and gives
  // 0xC0: the 0 before it still uses up its place.
  const Fall faelle[] = {
      {3, 0x3, 0, 0x30},          {4, 0xC, 0, 0xC0},   {18, 0xC0000000, 0, 0}, {2, 0, 0xC, 0xC},
      {1, 0, 0, 0x3},             {19, 0, 0, 0},       {7, 0x300, 0x3, 0x3000}, {9, 0x3000, 0xC0, 0x30000},
      {16, 0xC000000, 0, 0xC0000000}, {17, 0x30000000, 0, 0},
  };
  for (const Fall& fall : faelle) {
    for (CBaVariable* p : {&ab3, &liste, &ab0}) p->m_dwBits = 0;
    status.Zaehler(fall.wKlasse);
    EXPECT_TRUE(status.Zaehle(fall.wKlasse, kKommt, FALSE)) << fall.wKlasse;
    EXPECT_EQ(ab3.m_dwBits, fall.dwAb3) << fall.wKlasse;
    EXPECT_EQ(liste.m_dwBits, fall.dwListe) << fall.wKlasse;
    EXPECT_EQ(ab0.m_dwBits, fall.dwAb0) << fall.wKlasse;
    // Taking both counts back leaves the counter at 0 for this class, but the counter object
    // remains, which the total of ten below relies on.
    status.Zaehle(fall.wKlasse, CBaDelta{-1, -1}, FALSE);
  }
  EXPECT_EQ(status.GetKlassenAnzahl(), 10u);
  EXPECT_EQ(status.GetKlassen().front(), 1);
}

TEST_F(BaStatusTest, TheActiveBitStaysUntilTheLastAlarmOfItsClassGoes) {
  CBaStatus status;
  CBaVariable& link = Link(status, 5);
  status.Zaehler(5);
  EXPECT_TRUE(status.Zaehle(5, kKommt, FALSE));
  EXPECT_EQ(link.m_dwBits, 0x3u);
  // The return value reports a changed bit, not a changed count: going from 1 to 2 alarms leaves
  // both bits as they were.
  EXPECT_FALSE(status.Zaehle(5, kKommt, FALSE)) << "the second alarm changes no state";
  EXPECT_FALSE(status.Zaehle(5, kQuittiert, FALSE));
  EXPECT_TRUE(status.Zaehle(5, kQuittiert, FALSE));
  EXPECT_EQ(link.m_dwBits, 0x1u) << "acknowledged, still active";
  EXPECT_FALSE(status.Zaehle(5, kGeht, FALSE));
  EXPECT_TRUE(status.Zaehle(5, kGeht, FALSE));
  EXPECT_EQ(link.m_dwBits, 0u);
  status.Zaehle(5, kGeht, FALSE);
  EXPECT_EQ(link.m_dwBits, 0u) << "a counter at 0 stays 0";
  EXPECT_EQ(status.GetZaehler().at(5)->m_dwAktiv.Get(), 0u);
  EXPECT_FALSE(status.Zaehle(6, kKommt, FALSE)) << "no counter for the class";

  status.Zaehle(5, kKommt, FALSE);
  // Set by hand so that the reset has something to clear besides the counts and the bits.
  status.m_bEmpfangen = 1;
  status.Ruecksetzen();
  EXPECT_EQ(link.m_dwBits, 0u);
  EXPECT_EQ(status.GetZaehler().at(5)->m_dwUnquittiert.Get(), 0u);
  EXPECT_EQ(status.m_bEmpfangen, 0);
  EXPECT_EQ(status.GetKlassenAnzahl(), 1u) << "the counters stay";
}

TEST(BildKey, KeysAreEqualInAllFourFieldsAndHashTheirNameAlone) {
  CBildKey a{u"Start", nullptr, 0, nullptr};
  CBildKey b = a;
  b.m_dwFunktion = 5;
  EXPECT_FALSE(a == b);
  EXPECT_EQ(CBildKeyHash()(a), CBildKeyHash()(b));
  // The hash multiplies by 33 and adds the next character: "A" gives 65, then "AB" gives 65 * 33 +
  // 66 = 2211.
  EXPECT_EQ(CBildKeyHash()(CBildKey{u"AB", nullptr, 0, nullptr}), std::size_t{65 * 33 + 66});
  EXPECT_FALSE(a == (CBildKey{u"start", nullptr, 0, nullptr})) << "names compare case-sensitively";
  // Both keys have the same hash, so finding the right value depends on the comparison of the
  // remaining fields.
  std::unordered_map<CBildKey, int, CBildKeyHash> karte{{a, 1}, {b, 2}};
  EXPECT_EQ(karte.at(b), 2);
}
