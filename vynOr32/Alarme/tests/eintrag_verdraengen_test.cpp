// Entries leaving their lists: trimming moves gone alarms out and writes their records, a client moves an alarm out at the server's word, and the readiness of entries on a
// network; the twin of an entry in the other module.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GrenzwertTesting.h"
#include "vynor/Projekt/ProjektModules.h"

using namespace eintrag_test;

namespace {

// The role of the project in the network and the network's state.
struct Netz {
  WORD wRole = 0;
  int nState = 1;
};
Netz g_netz;

class LeavingEntries : public GrenzwertTest {
 protected:
  LeavingEntries() : m_module(GetProjektModules()) {}
  void TearDown() override {
    GrenzwertTest::TearDown();
    GetProjektModules() = m_module;
  }
  // The project joins a network in which it has the role; the network is in the state.
  void Rolle(WORD wRole, int nState = 1) {
    CNetworkEntry& netz = GetProjektModules().network;
    netz = {};  // only what the double fills
    netz.pfnCreateConnection = [](CProjektRT&, LPCWSTR, LPCWSTR, BOOL) { return reinterpret_cast<QV_CNetProjectAdviseSink*>(new int(0)); };
    netz.pfnDeleteConnection = [](QV_CNetProjectAdviseSink* p) { delete reinterpret_cast<int*>(p); };
    netz.pfnCreateNetSystem = [](CProjektRT&) { return reinterpret_cast<QV_CNetSystem*>(new int(0)); };
    netz.pfnDeleteNetSystem = [](QV_CNetSystem* p) { delete reinterpret_cast<int*>(p); };
    netz.pfnRole = [](QV_CNetProjectAdviseSink&) { return g_netz.wRole; };
    netz.pfnState = [](QV_CNetSystem&) { return g_netz.nState; };
    ASSERT_TRUE(m_pProjekt->CreateNetObjects(u"S1", u"", FALSE));
    g_netz = Netz{wRole, nState};
  }
  // A new alarm or event of the variable for the limit at the time, held by one more reference.
  template <class E>
  E* Gehalten(CEintragListeAllg& liste, DWORD dwGrenzwert, DWORD dwSek) {
    W wert(kReal, 0.5);
    wert.SetTimeSek(dwSek);
    wert.SetTimeMilliSek(250);
    EXPECT_TRUE(liste.MeldeMitWert(m_pVariable, dwGrenzwert, wert));
    E* pEintrag = static_cast<E*>(liste.GetTail());
    pEintrag->ExternalAddRef();
    return pEintrag;
  }
  // The list bits of the alarm record at the offset of the daily file.
  DWORD ListenBitsImSatz(DWORD dwOffset) {
    QV_CEintraege gelesen;
    m_pAlarm->LeseTagesDatei(RUNTIME_CLASS(CAlarm), u"A091220.AML", gelesen);
    for (POSITION pos = gelesen.GetHeadPosition(); pos != nullptr;) {
      const auto* pAlarm = static_cast<CAlarm*>(gelesen.GetNext(pos));
      if (pAlarm->GetOffset() == dwOffset) return pAlarm->m_dwListenBits;
    }
    ADD_FAILURE() << "no record at " << dwOffset;
    return 0;
  }
  CProjektModules m_module;
};

TEST_F(LeavingEntries, TrimmingWritesTheRecordsOfGoneAlarmsItMovesOutAndTheModuleDeletesThem) {
  Alarme().m_wMaxEintraege = 1;
  CAlarm* pAlt = Gehalten<CAlarm>(Alarme(), 1, Mittag());
  CAlarm* pNeu = Gehalten<CAlarm>(Alarme(), 1, Mittag() + 1);
  CAlarm* pAktiv = Gehalten<CAlarm>(Alarme(), 0, Mittag() + 2);
  for (CAlarm* pAlarm : {pAlt, pNeu}) ASSERT_TRUE(pAlarm->Geht(m_pVariable, Mittag() + 3, 0));
  ASSERT_EQ(Alarme().GetCount(), 3);  // gone, not acknowledged: still current

  EXPECT_TRUE(Alarme().Kuerze());
  ASSERT_EQ(Alarme().GetCount(), 1);  // the active alarm cannot be moved out
  EXPECT_EQ(Alarme().GetHead(), pAktiv);
  for (CAlarm* pAlarm : {pAlt, pNeu}) {
    EXPECT_EQ(pAlarm->m_dwListenBits, ALARM_LISTE_VERDRAENGT);
    EXPECT_EQ(pAlarm->GetListe(), nullptr);
    EXPECT_EQ(ListenBitsImSatz(pAlarm->GetOffset()), ALARM_LISTE_VERDRAENGT);
  }
  for (CAlarm* pAlarm : {pAlt, pNeu, pAktiv}) pAlarm->ExternalRelease();
}

TEST_F(LeavingEntries, AClientMovesAnAlarmOutOfItsListAndAServerKeepsIt) {
  CAlarm* pAlarm = Gehalten<CAlarm>(Alarme(), 0, Mittag());
  const DWORD dwOffset = pAlarm->GetOffset();
  EXPECT_TRUE(pAlarm->Auslagern());  // the server keeps its own list
  EXPECT_EQ(pAlarm->GetZustand(), ZUSTAND_KOMMT);
  EXPECT_EQ(Alarme().GetCount(), 1);

  Rolle(PROJEKT_ROLE_CLIENT);
  m_pAlarm->m_zustaende.clear();
  EXPECT_TRUE(pAlarm->Auslagern());
  EXPECT_EQ(pAlarm->GetZustand(), ZUSTAND_VERDRAENGT);
  EXPECT_EQ(pAlarm->m_dwListenBits, ALARM_LISTE_VERDRAENGT);
  EXPECT_EQ(pAlarm->GetListe(), nullptr);
  EXPECT_EQ(pAlarm->GetMapSort(), nullptr);
  EXPECT_EQ(Alarme().GetCount(), 0);
  EXPECT_EQ(m_pAlarm->m_zustaende, std::vector<BYTE>{ZUSTAND_VERDRAENGT});  // routed to the module, not written
  EXPECT_EQ(pAlarm->GetOffset(), dwOffset);
  pAlarm->ExternalRelease();
}

TEST_F(LeavingEntries, EntriesAreReadyWhenTheNetworkIsAndTheirModuleHasItsList) {
  CAlarm alarm(m_pProjekt.get());
  CCel cel(m_pProjekt.get());
  EXPECT_TRUE(alarm.IsBereit());  // no network
  EXPECT_TRUE(cel.IsBereit());

  CDlgAlarm ohneListeAlarm(m_pProjekt.get());
  CDlgCel ohneListeCel(m_pProjekt.get());
  m_pProjekt->SetAlarmModules(&ohneListeAlarm, &ohneListeCel);
  EXPECT_FALSE(alarm.IsBereit());
  EXPECT_FALSE(cel.IsBereit());  // its changes go to the windows at once
  ohneListeCel.m_bSpontan = FALSE;
  EXPECT_TRUE(cel.IsBereit());
  m_pProjekt->SetAlarmModules(nullptr, nullptr);
  EXPECT_FALSE(alarm.IsBereit());
  EXPECT_TRUE(cel.IsBereit());
  m_pProjekt->SetAlarmModules(m_pAlarm.get(), m_pCel.get());

  struct Fall {
    int nState;
    BOOL bBereit;
  } faelle[] = {{1, TRUE}, {2, TRUE}, {6, TRUE}, {3, FALSE}, {0, FALSE}};
  Rolle(PROJEKT_ROLE_CLIENT);
  for (const Fall& fall : faelle) {
    g_netz.nState = fall.nState;
    EXPECT_EQ(alarm.IsBereit(), fall.bBereit) << fall.nState;
    EXPECT_EQ(cel.IsBereit(), fall.bBereit) << fall.nState;
  }
}

TEST_F(LeavingEntries, TheTwinIsTheOtherModulesEntryOfTheSameVariableLimitAndTimeFromItsListOrItsDailyFile) {
  CAlarm* pAlarm = Gehalten<CAlarm>(Alarme(), 0, Mittag());
  CCel* pCel = Gehalten<CCel>(Events(), 0, Mittag());
  CCel* pAndererGrenzwert = Gehalten<CCel>(Events(), 1, Mittag());
  QV_CEintraege gelesen(m_pProjekt.get());
  EXPECT_EQ(pAlarm->FindeZwilling(gelesen), pCel);
  EXPECT_EQ(pCel->FindeZwilling(gelesen), pAlarm);
  EXPECT_EQ(gelesen.GetCount(), 0);

  // Out of the lists: read back from the other module's daily file.
  Events().Freigeben();
  CEintrag* pGelesen = pAlarm->FindeZwilling(gelesen);
  ASSERT_NE(pGelesen, nullptr);
  EXPECT_NE(pGelesen, pCel);
  EXPECT_EQ(std::u16string(pGelesen->GetDateiName()), u"C091220.CEL");
  EXPECT_EQ(pGelesen->GetOffset(), pCel->GetOffset());
  EXPECT_EQ(gelesen.GetCount(), 2);

  pAlarm->m_Wert.SetTimeMilliSek(251);
  QV_CEintraege nochmal(m_pProjekt.get());
  EXPECT_EQ(pAlarm->FindeZwilling(nochmal), nullptr);
  m_pProjekt->SetAlarmModules(m_pAlarm.get(), nullptr);
  EXPECT_EQ(pAlarm->FindeZwilling(nochmal), nullptr);
  m_pProjekt->SetAlarmModules(m_pAlarm.get(), m_pCel.get());
  for (CEintrag* pEintrag : std::initializer_list<CEintrag*>{pAlarm, pCel, pAndererGrenzwert}) pEintrag->ExternalRelease();
}

TEST_F(LeavingEntries, ALoggedValueChangeBecomesAnEventOfTheVariablesEventModule) {
  Deliver(95.0, Mittag());
  ASSERT_TRUE(CEintragListeCel::MeldeWert(m_pVariable));
  ASSERT_EQ(Events().GetCount(), 1);
  const auto& cel = *static_cast<CCel*>(Events().GetTail());
  EXPECT_EQ(cel.GetZustand(), ZUSTAND_WERTAENDERUNG);
  EXPECT_EQ(cel.m_strText, u"High");
  EXPECT_NE(cel.GetOffset(), 0u);

  m_pCel->m_bAktiv = 0;
  EXPECT_TRUE(CEintragListeCel::MeldeWert(m_pVariable));
  EXPECT_EQ(Events().GetCount(), 1);
  m_pCel->m_bAktiv = 1;
  Events().m_bKuerzen = FALSE;
  Events().m_wMaxEintraege = 0;
  EXPECT_FALSE(CEintragListeCel::MeldeWert(m_pVariable));  // full
  EXPECT_FALSE(CEintragListeCel::MeldeWert(nullptr));
}

}  // namespace
