// "amlcel.cmp": the record laid out by hand in the map form of 6220.2 and later and in the older
// word-map form, written and read back, and a project that loads it into its classes, groups,
// modules and areas.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../Variablen/tests/VariablenTesting.h"
#include "EintragTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Alarme/AmlCelDatei.h"
#include "vynor/Alarme/Bereich.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"

using variablen_test::Lay;

namespace {

constexpr WORD k6200 = 6200, k6500 = 6500;

// A group (or a class) of value 7, colour 0xFF, function 5, count 2, with its name.
CGruppe* NeueGruppe(CProjekt* pProjekt, LPCWSTR pszName, BOOL bKlasse) {
  auto* pGruppe = new CGruppe(pProjekt);
  pGruppe->m_dwWert = 7;
  pGruppe->m_dwFarbe = 0xFF;
  pGruppe->m_dwTyp = bKlasse ? GRUPPE_TYP_KLASSE : 0;
  pGruppe->m_Funktion.SetFktNr(5);
  pGruppe->m_nAnzahl = 2;
  pGruppe->m_strName = pszName;
  return pGruppe;
}

Bytes GruppeSatz(WORD wVersion, const std::u16string& name, BOOL bKlasse) {
  Lay lay;
  lay.w(wVersion).w(4).dw(7).dw(0xFF).dw(bKlasse ? 1 : 0).dw(5).dw(2).s(name).s(u"");
  if (wVersion == k6500) lay.dw(0).s(u"").w(0);
  return lay;
}

// An area without items; at 6500 its empty item table is owning and names no class.
Bytes BereichSatz(WORD wVersion) {
  Lay lay;
  lay.w(wVersion).w(4).dw(4).s(u"Hall");
  if (wVersion == k6500)
    lay.dw(0).dw(0).dw(0).w(1).b(1).b(0).w(0).w(0);
  else
    lay.w(0);
  return lay;
}

// The area container at 6500: its table names the class CBereich once, the area follows as
// its bare record (number 1, name, position 0, same-class flag 1).
Bytes BereichListe6500() {
  return Lay()
      .w(k6500)
      .w(2)
      .w(1)
      .b(1)
      .b(1)
      .newClass("CBereich")
      .w(1)
      .w(1)
      .s(u"Hall")
      .dw(0)
      .b(1)
      .bytes(BereichSatz(k6500));
}

Bytes Block() {
  Lay lay;
  lay.dw(AMLCEL_BLOCK_LAENGE);
  for (DWORD i = 0; i < AMLCEL_BLOCK_LAENGE; ++i) lay.b(0);
  return lay;
}

// Both modules' parts: settings 0xC6 (trimming from the head, options 6 and 7), two status line
// limits, 250 alarms, 300 events.
Bytes ModulTeile() {
  return Lay()
      .w(1)
      .dw(0xC6)
      .dw(10)
      .s(u"Ten")
      .dw(20)
      .s(u"Twenty")
      .dw(0)
      .s(u"")
      .w(250)
      .w(1)
      .dw(7)
      .w(300);
}

// The record: in the map form each container is its tag and its owning table (version 1, owner
// 1, class flag, count), then per item the number, the name, the position, the same-class flag
// and the item; in the word-map form the count, the number and the record as an object.
Bytes Datensatz(WORD wVersion) {
  Lay lay;
  if (wVersion == k6500) {
    lay.w(k6500).w(2).w(1).b(1).b(0).w(1);
    lay.w(3).s(u"Alarm").dw(0).b(0).newClass("CGruppe").bytes(GruppeSatz(k6500, u"Alarm", TRUE));
    // The class met before is referred to by its index.
    lay.w(k6500).w(2).w(1).b(1).b(0).w(1);
    lay.w(5).s(u"Pumps").dw(0).b(0).w(0x8001).bytes(GruppeSatz(k6500, u"Pumps", FALSE));
    lay.bytes(Block()).bytes(ModulTeile());
    lay.bytes(BereichListe6500());
  } else {
    lay.w(k6200).w(2).w(1).w(3).newClass("CGruppe").bytes(GruppeSatz(k6200, u"Alarm", TRUE));
    // The class met before is referred to by its index; the first object took index 2.
    lay.w(k6200).w(2).w(1).w(5).w(0x8001).bytes(GruppeSatz(k6200, u"Pumps", FALSE));
    lay.bytes(Block()).bytes(ModulTeile());
    lay.w(k6200).w(2).w(1).w(1).newClass("CBereich").bytes(BereichSatz(k6200));
  }
  return lay;
}

// The 64-byte header of a module file of the version.
Bytes Kopf(WORD wVersion) {
  Lay lay;
  lay.dw(wVersion).dw(0).dw(1).dw(0);
  for (UINT i = 0; i < DATEI_COMPILE_RESERVED_SIZE; ++i) lay.b(0);
  return lay;
}

std::string AlsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class AmlCel : public ::testing::Test {
 protected:
  void Start(int nMinor) {
    m_pProjekt = eintrag_test::MacheProjekt<CProjektRT>(m_temp, nMinor);
    m_pProjekt->CreateModules();
  }
  void TearDown() override {
    if (m_pProjekt != nullptr) m_pProjekt->Unload();
  }

  void Fuelle(CAmlCelInhalt& inhalt) {
    CProjekt* p = m_pProjekt.get();
    m_klassen.SetAt(3, u"Alarm", NeueGruppe(p, u"Alarm", TRUE));
    m_gruppen.SetAt(5, u"Pumps", NeueGruppe(p, u"Pumps", FALSE));
    auto* pBereich = new CBereich(p);
    pBereich->m_dwWert = 4;
    pBereich->m_strName = u"Hall";
    m_bereiche.SetAt(1, u"Hall", pBereich);
    inhalt.pKlassen = &m_klassen;
    inhalt.pGruppen = &m_gruppen;
    inhalt.pBereiche = &m_bereiche;
    inhalt.alarm.wFormat = 1;
    inhalt.alarm.dwEinstellungen = 0xC6;
    inhalt.alarm.adwParam[0] = 10;
    inhalt.alarm.astrParam[0] = u"Ten";
    inhalt.alarm.adwParam[1] = 20;
    inhalt.alarm.astrParam[1] = u"Twenty";
    inhalt.alarm.wMaxEintraege = 250;
    inhalt.cel = {1, 7, 300};
  }

  void ExpectGelesen(bool bBereiche) {
    CProjektRT& p = *m_pProjekt;
    CGruppe* pKlasse = nullptr;
    ASSERT_TRUE(p.GetAlarmClasses()->Lookup(3, pKlasse));
    EXPECT_EQ(pKlasse->m_strName, CString(u"Alarm"));
    EXPECT_TRUE(pKlasse->IsKlasse());
    CGruppe* pGruppe = nullptr;
    ASSERT_TRUE(p.GetAlarmGroups()->Lookup(5, pGruppe));
    EXPECT_EQ(pGruppe->m_Funktion.GetFktNr(), 5u);
    const CDlgAlarm& alarm = *p.GetAlarm();
    EXPECT_EQ(alarm.m_dwEinstellungen, 0xC6u);
    EXPECT_TRUE(alarm.m_bOption6);
    EXPECT_TRUE(alarm.m_bOption7);
    EXPECT_EQ(alarm.m_adwParam[1], 20u);
    EXPECT_EQ(alarm.m_astrParam[1], CString(u"Twenty"));
    EXPECT_EQ(alarm.m_wMaxEintraege, 250);
    ASSERT_NE(alarm.GetListe(), nullptr);
    EXPECT_EQ(alarm.GetListe()->m_wMaxEintraege, 250);
    EXPECT_EQ(alarm.m_bSynchron, 1);
    if (!bBereiche) {
      EXPECT_EQ(p.GetEvents()->m_wMaxEintraege, 100);
      EXPECT_EQ(p.GetAlarmAreas()->GetCount(), 0);
      return;
    }
    EXPECT_EQ(p.GetEvents()->m_wMaxEintraege, 300);
    ASSERT_NE(p.GetEvents()->GetListe(), nullptr);
    CBereich* pBereich = nullptr;
    ASSERT_TRUE(p.GetAlarmAreas()->Lookup(1, pBereich));
    EXPECT_EQ(pBereich->m_dwWert, 4u);
  }

  QvTempFolder m_temp;
  std::unique_ptr<CProjektRT> m_pProjekt;
  CGruppenListe m_klassen{nullptr, 2};
  CGruppenListe m_gruppen{nullptr, 1};
  CBereichListe m_bereiche{nullptr};
};

}  // namespace

TEST_F(AmlCel, TheRecordInTheMapFormAndInTheWordMapFormIsWrittenAndReadAsLaidOut) {
  for (int nMinor : {50, 20}) {
    const WORD wVersion = nMinor == 50 ? k6500 : k6200;
    Start(nMinor);
    CAmlCelInhalt inhalt;
    Fuelle(inhalt);
    const Bytes bytes = Datensatz(wVersion);
    EXPECT_EQ(Stored([&](CArchive& ar) {
                QV_CSerialize context(&ar, m_pProjekt.get(), m_pProjekt->GetGuid(), wVersion);
                CAmlCelDatei::Schreibe(ar, inhalt);
              }),
              bytes)
        << wVersion;
    Loaded(bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, m_pProjekt.get(), m_pProjekt->GetGuid(), wVersion);
      CAmlCelDatei::Lese(ar, *m_pProjekt);
    });
    ExpectGelesen(true);
    m_pProjekt->Unload();
    m_pProjekt.reset();
    m_klassen.LoescheAlle();
    m_gruppen.LoescheAlle();
    m_bereiche.LoescheAlle();
  }
}

TEST_F(AmlCel, TheProjectLoadsTheFileThroughItsAlarmModuleAndADamagedOneKeepsWhatWasRead) {
  Start(50);
  const std::string datei = "P1/RT/FILES/vynor/system/amlcel.cmp";
  m_temp.write(datei, AlsText(Lay().bytes(Kopf(k6500)).bytes(Datensatz(k6500))));
  const CAlarmEntry& alarm = GetProjektModules().alarm;
  ASSERT_NE(m_pProjekt->GetAlarm(), nullptr);
  EXPECT_TRUE(alarm.pfnLoad(*m_pProjekt, *m_pProjekt->GetAlarm()));
  ExpectGelesen(true);

  // Cut inside the event module's part, loaded by a new project: the areas are not reached,
  // what came before stays.
  m_pProjekt->Unload();
  Start(50);
  Bytes kurz = Lay().bytes(Kopf(k6500)).bytes(Datensatz(k6500));
  kurz.resize(kurz.size() - BereichListe6500().size() - 4);
  m_temp.write(datei, AlsText(kurz));
  EXPECT_TRUE(alarm.pfnLoad(*m_pProjekt, *m_pProjekt->GetAlarm()));
  ExpectGelesen(false);

  // No file: nothing is read, nothing changes.
  std::filesystem::remove(m_temp.at(datei));
  EXPECT_TRUE(alarm.pfnLoad(*m_pProjekt, *m_pProjekt->GetAlarm()));
  EXPECT_EQ(m_pProjekt->GetAlarmClasses()->GetCount(), 1);
}
