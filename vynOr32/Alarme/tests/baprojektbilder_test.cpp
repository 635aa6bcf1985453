// The screen alarm cache file BAlarm.bin: its records at each version gate from bytes laid by
// hand, the end of the file ending the screens, and damage that leaves none.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "vynor/Alarme/BaProjektBilder.h"

namespace {

using variablen_test::Lay;

constexpr GUID kZiel = projekt_test::kGuidB;

Lay& GuidBytes(Lay& lay, const GUID& guid) {
  lay.dw(guid.Data1).w(guid.Data2).w(guid.Data3);
  for (BYTE b : guid.Data4) lay.b(b);
  return lay;
}

// A screen-switch button item (element 7, state variable 9, target "Pumps" of project B,
// function 5 of the own project), the newest form.
Lay& Knopf(Lay& lay, WORD wVersion) {
  lay.w(BA_ART_BILDWECHSEL).dw(7).dw(9).s(u"Pumps");
  lay.w(wVersion).w(1).b(0).w(wVersion).w(1).dw(5);  // the function link: own project, number 5
  GuidBytes(lay, kZiel).w(BA_KLASSENLISTE);
  for (WORD w = 1; w <= 16; ++w) lay.w(w <= 2 ? w * 3 : 0);
  return lay;
}
// A variable item (variable 11), the newest form.
Lay& Variable(Lay& lay) {
  lay.w(BA_ART_VARIABLE).dw(0).dw(11).s(u"");
  GuidBytes(lay, GUID{}).w(0);
  for (int i = 0; i < 16; ++i) lay.w(0);
  return lay;
}

class BaProjektBilderTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt p = root.Make("P", projekt_test::kGuidTextA, 6500);

  // The file laid into the project's system folder, read.
  BOOL Lies(CBaProjektBilder& bilder, const Bytes& bytes) {
    root.write("P/RT/FILES/vynor/system/BAlarm.bin", std::string(bytes.begin(), bytes.end()));
    return bilder.SerializeDatei(FALSE);
  }
  std::string Datei() { return root.read("P/RT/FILES/vynor/system/BAlarm.bin"); }
};

Bytes Ganz() {
  Lay lay;
  lay.w(6500).w(4).s(u"Start").dw(2);
  Knopf(lay, 6500);
  Variable(lay);
  lay.s(u"Tank").dw(1);
  return Variable(lay);
}

}  // namespace

TEST_F(BaProjektBilderTest, AFileIsReadScreenByScreenAndWrittenBackByteForByte) {
  CBaProjektBilder bilder(p.get());
  ASSERT_TRUE(Lies(bilder, Ganz()));
  EXPECT_TRUE(bilder.IsGeladen());
  EXPECT_FALSE(bilder.IsGeaendert());
  ASSERT_EQ(bilder.GetBilder().size(), 2u);
  const CBaEintragListe* pStart = bilder.GetEintraege(u"Start");
  ASSERT_NE(pStart, nullptr);
  ASSERT_EQ(pStart->size(), 2u);
  const CBaEintrag& knopf = *(*pStart)[0];
  EXPECT_EQ(knopf.m_wArt, BA_ART_BILDWECHSEL);
  EXPECT_EQ(knopf.m_dwElement, 7u);
  EXPECT_EQ(knopf.m_dwVariable, 9u);
  EXPECT_EQ(knopf.m_strName, CString(u"Pumps"));
  EXPECT_EQ(knopf.m_Funktion.GetFktNr(), 5u);
  EXPECT_EQ(memcmp(&knopf.m_guidProjekt, &kZiel, sizeof(GUID)), 0);
  EXPECT_EQ(knopf.m_wErsteKlasse, BA_KLASSENLISTE);
  EXPECT_EQ(knopf.m_awKlassen[1], 6);
  EXPECT_EQ((*pStart)[1]->m_dwVariable, 11u);
  EXPECT_EQ(bilder.GetEintraege(u"start"), nullptr) << "names compare exactly";

  // Written again: the same bytes; a screen without items is left out.
  bilder.SetEintraege(u"Empty", {});
  ASSERT_TRUE(bilder.SerializeDatei(TRUE));
  const Bytes ganz = Ganz();
  EXPECT_EQ(Datei(), std::string(ganz.begin(), ganz.end()));
}

TEST_F(BaProjektBilderTest, TheEndOfTheFileEndsTheScreensAndDropsARecordItCutsShort) {
  const Bytes ganz = Ganz();
  const std::size_t nStart = Lay().w(6500).w(4).get().size();
  const std::size_t nTank = ganz.size() - Variable(Lay().s(u"Tank").dw(1)).get().size();
  for (std::size_t n = nStart; n < ganz.size(); ++n) {
    CBaProjektBilder bilder(p.get());
    EXPECT_TRUE(Lies(bilder, Bytes(ganz.begin(), ganz.begin() + n))) << n;
    EXPECT_EQ(bilder.GetBilder().size(), n >= nTank ? 1u : 0u) << n;
    EXPECT_EQ(bilder.GetEintraege(u"Tank"), nullptr);
  }
  // Two records of one name: the later list holds.
  Lay doppelt;
  doppelt.w(6500).w(4).s(u"Tank").dw(1);
  Variable(doppelt).s(u"Tank").dw(2);
  Variable(Variable(doppelt));
  CBaProjektBilder bilder(p.get());
  ASSERT_TRUE(Lies(bilder, doppelt));
  EXPECT_EQ(bilder.GetEintraege(u"Tank")->size(), 2u);
}

TEST_F(BaProjektBilderTest, OlderFilesNameScreensWithTheProjectGuidGiveGuidsAsTextAndLackTheClasses) {
  // 6200/1: GUID-prefixed names, the GUID as text, no class fields, no function link.
  const std::u16string strGuid = u"11223344-5566-7788-99aa-bbccddeef001";
  Lay alt;
  alt.w(6200).w(1).s(strGuid + u"Start").dw(1);
  alt.w(BA_ART_BILDWECHSEL).dw(7).dw(0).s(u"Pumps").s(u"a1b2c3d4-e5f6-0718-293a-4b5c6d7e8f90");
  alt.s(u"Other").dw(1).w(BA_ART_VARIABLE).dw(0).dw(11).s(u"").s(u"");
  CBaProjektBilder bilder(p.get());
  ASSERT_TRUE(Lies(bilder, alt));
  EXPECT_TRUE(bilder.IsGeaendert());
  ASSERT_EQ(bilder.GetBilder().size(), 1u) << "Other lacks the prefix";
  const CBaEintrag& knopf = *(*bilder.GetEintraege(u"Start"))[0];
  EXPECT_EQ(memcmp(&knopf.m_guidProjekt, &kZiel, sizeof(GUID)), 0);
  EXPECT_EQ(knopf.m_wErsteKlasse, 0);
  EXPECT_EQ(knopf.m_Funktion.GetFktNr(), 0u);

  // 6204/3 still prefixed, with the raw GUID and the classes; 6204/4 names stand as read.
  Lay mitKlassen;
  mitKlassen.w(6204).w(3).s(strGuid + u"Start").dw(1);
  Variable(mitKlassen).s(u"Other").dw(1);
  Variable(mitKlassen);
  CBaProjektBilder b6204(p.get());
  ASSERT_TRUE(Lies(b6204, mitKlassen));
  EXPECT_NE(b6204.GetEintraege(u"Start"), nullptr);
  EXPECT_EQ(b6204.GetEintraege(u"Other"), nullptr);
  EXPECT_TRUE(b6204.IsGeaendert());

  // Older than 6000/1: no screens at all.
  Lay uralt;
  uralt.w(5999).w(4).s(u"Start").dw(1);
  Variable(uralt);
  CBaProjektBilder b5999(p.get());
  EXPECT_TRUE(Lies(b5999, uralt));
  EXPECT_TRUE(b5999.GetBilder().empty());
}

TEST_F(BaProjektBilderTest, DamageOtherThanTheEndClearsEverythingAndAMissingFileReadsEmpty) {
  CBaProjektBilder fehlt(p.get());
  EXPECT_FALSE(fehlt.SerializeDatei(FALSE));
  EXPECT_TRUE(fehlt.GetBilder().empty());
  EXPECT_FALSE(fehlt.IsGeladen());

  Lay kaputt;
  kaputt.w(6500).w(4).s(u"Start").dw(1);
  Variable(kaputt).s(u"Tank").dw(static_cast<DWORD>(-3));
  CBaProjektBilder bilder(p.get());
  EXPECT_FALSE(Lies(bilder, kaputt));
  EXPECT_TRUE(bilder.GetBilder().empty());

  // Read once until emptied: a second read is a no-op.
  CBaProjektBilder einmal(p.get());
  ASSERT_TRUE(Lies(einmal, Ganz()));
  root.write("P/RT/FILES/vynor/system/BAlarm.bin", "");
  EXPECT_TRUE(einmal.SerializeDatei(FALSE));
  EXPECT_EQ(einmal.GetBilder().size(), 2u);
}
