// What both modules share towards list windows and the network: the notifications by code,
// who is told of changed entries, the holding and release of received messages, and the
// status callbacks that act on the module itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GrenzwertTesting.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Alarme/RingDatei.h"

using namespace eintrag_test;

namespace {

using Log = std::vector<std::string>;

// A list window that writes what it is told into the log: "<name>:<operation>".
class Fenster : public CEintragFenster {
 public:
  Fenster(Log& log, std::string strName, BOOL bAlarm) : m_log(log), m_strName(std::move(strName)), m_bAlarm(bAlarm) {
    CDlgAllg::FensterAnmelden(this);
  }
  BOOL IsAlarmFenster() const override { return m_bAlarm; }
  void EintragGeaendert(CEintrag*) override { Schreibe("entry"); }
  void ListeGeaendert() override { Schreibe("list"); }
  void ZustandAktualisieren() override { Schreibe("state"); }
  void NeuLaden() override { Schreibe("reload"); }
  void NeuFuellen(int nModus) override { Schreibe("refill" + std::to_string(nModus)); }
  BOOL VerbindeProjekt() override {
    Schreibe("reconnect");
    return m_bVerbindenAendert;
  }
  void Neuzeichnen() override { Schreibe("redraw"); }
  BOOL HatListenFeld() const override { return m_bListenFeld; }
  CEintrag* GetEinzigeAuswahl() const override { return m_pAuswahl; }
  void AuswahlAktualisieren(CEintrag* pEintrag) override {
    Schreibe(pEintrag == m_pAuswahl ? "selection" : "other selection");
  }

  BOOL m_bVerbindenAendert = FALSE;
  BOOL m_bListenFeld = FALSE;
  CEintrag* m_pAuswahl = nullptr;

 private:
  void Schreibe(const std::string& strWas) { m_log.push_back(m_strName + ":" + strWas); }

  Log& m_log;
  std::string m_strName;
  BOOL m_bAlarm;
};

// A received message: its number.
class Nachricht : public CObject {
 public:
  explicit Nachricht(int n) : m_n(n) {}
  int m_n;
};

// An event module that records the messages it executes.
class NachrichtenModul : public CDlgCel {
 public:
  using CDlgCel::CDlgCel;
  std::vector<int> m_ausgefuehrt;

 protected:
  void NachrichtAusfuehren(CObject& nachricht) override { m_ausgefuehrt.push_back(static_cast<Nachricht&>(nachricht).m_n); }
};

class ModulFenster : public GrenzwertTest {
 protected:
  void SetUp() override {
    GrenzwertTest::SetUp();
    m_erstes.m_bListenFeld = TRUE;
    m_erstes.m_bVerbindenAendert = TRUE;
    m_erstes.m_pAuswahl = &m_auswahl;
  }
  void TearDown() override {
    m_pAlarm->FensterAbmelden(&m_erstes);
    m_pAlarm->FensterAbmelden(&m_zweites);
    m_pCel->FensterAbmelden(&m_ereignisse);
    GrenzwertTest::TearDown();
  }

  // A system event entered into the event list and its daily file.
  CCel* Ereignis() {
    auto* pCel = static_cast<CCel*>(Events().NeuerEintrag(nullptr));
    EXPECT_TRUE(pCel != nullptr && pCel->KommtSystem(CCelSystem(m_pProjekt.get(), u"E", nullptr, nullptr)));
    return pCel;
  }

  Log m_log;
  CAlarm m_auswahl;
  Fenster m_erstes{m_log, "A", TRUE};
  Fenster m_zweites{m_log, "B", TRUE};
  Fenster m_ereignisse{m_log, "C", FALSE};
};

TEST_F(ModulFenster, EachCodeReachesTheFirstWindowOrEveryWindowOfTheModulesKind) {
  struct Fall {
    int nCode;
    Log erwartet;
    int nErgebnis;
  };
  const Fall faelle[] = {
      {5, {"A:state"}, 1},
      {9, {"A:reload"}, 1},
      {23, {"A:refill2", "B:refill2"}, 0},
      {38, {"A:refill2", "B:refill2"}, 0},
      {37, {"A:reconnect", "A:redraw", "A:selection", "B:reconnect"}, 0},
      {1139, {"A:selection"}, 1},
      {7, {}, 0},
  };
  for (const Fall& fall : faelle) {
    m_log.clear();
    EXPECT_EQ(m_pAlarm->BenachrichtigeFenster(fall.nCode), fall.nErgebnis) << fall.nCode;
    EXPECT_EQ(m_log, fall.erwartet) << fall.nCode;
  }

  // The first window without a list field takes no selection; the event windows are their own.
  m_erstes.m_bListenFeld = FALSE;
  m_log.clear();
  EXPECT_EQ(m_pAlarm->BenachrichtigeFenster(1139), 1);
  EXPECT_EQ(m_pCel->BenachrichtigeFenster(5), 1);
  EXPECT_EQ(m_log, (Log{"C:state"}));

  // Without a registered window nothing is told and the result is 0; a window is unregistered
  // only from the module of its kind.
  EXPECT_FALSE(m_pAlarm->FensterAbmelden(&m_ereignisse));
  EXPECT_TRUE(m_pCel->FensterAbmelden(&m_ereignisse));
  EXPECT_FALSE(m_pCel->FensterAbmelden(&m_ereignisse));
  EXPECT_EQ(m_pCel->BenachrichtigeFenster(5), 0);
}

TEST_F(ModulFenster, ChangedEntriesReachTheWindowsOnlyWhileTheModuleIsSpontaneous) {
  m_pAlarm->EintragGeaendert(&m_auswahl);
  m_pAlarm->EintragGeaendert(nullptr);
  EXPECT_EQ(m_log, (Log{"A:entry", "B:entry", "A:list", "B:list"}));

  m_log.clear();
  m_pCel->m_bSpontan = 0;
  CCel cel(m_pProjekt.get());
  m_pCel->EintragGeaendert(&cel);
  m_pCel->EintragGeaendert(nullptr);
  EXPECT_TRUE(m_log.empty());
  EXPECT_EQ(m_pCel->BenachrichtigeFenster(23), 0);  // told explicitly
  EXPECT_EQ(m_log, (Log{"C:refill2"}));
}

TEST_F(ModulFenster, AnEventMarkedToGoAtOnceIsShownThenMovedOutOfTheList) {
  Events().m_bSpeichernImmer = TRUE;
  CCel* pCel = Ereignis();
  pCel->ExternalAddRef();
  m_log.clear();
  pCel->m_byZustand = 0x60 | ZUSTAND_SYSTEM;
  EXPECT_TRUE(m_pCel->EintragGeaendert(pCel));
  EXPECT_EQ(m_log, (Log{"C:entry", "C:entry"}));
  EXPECT_EQ(pCel->GetZustand(), ZUSTAND_VERDRAENGT);
  EXPECT_EQ(pCel->GetListe(), nullptr);
  EXPECT_EQ(Events().GetCount(), 0);
  // A ring file written on every change was written again without it.
  std::unique_ptr<CEintragListeAllg> pGeladen(CRingDatei(*m_pProjekt, m_pCel->GetDatenPfad(), FALSE).Lade());
  ASSERT_NE(pGeladen, nullptr);
  EXPECT_EQ(pGeladen->GetCount(), 0);
  Events().m_bSpeichernImmer = FALSE;

  // Other upper bits leave it in the list.
  CCel* pBleibt = Ereignis();
  pBleibt->m_byZustand = 0x40 | ZUSTAND_SYSTEM;
  EXPECT_TRUE(m_pCel->EintragGeaendert(pBleibt));
  EXPECT_EQ(pBleibt->GetZustand(), ZUSTAND_SYSTEM);
  EXPECT_EQ(Events().GetCount(), 1);

  // Without an event module in the project nothing is told.
  m_log.clear();
  m_pProjekt->SetAlarmModules(m_pAlarm.get(), nullptr);
  EXPECT_FALSE(m_pCel->EintragGeaendert(pBleibt));
  EXPECT_TRUE(m_log.empty());
  m_pProjekt->SetAlarmModules(m_pAlarm.get(), m_pCel.get());
  pCel->ExternalRelease();
}

TEST_F(ModulFenster, HeldMessagesRunInArrivalOrderOnReleaseAndAreDiscardedWhenHoldingEnds) {
  NachrichtenModul modul(m_pProjekt.get());
  modul.NetzNachricht(new Nachricht(1));
  EXPECT_EQ(modul.m_ausgefuehrt, (std::vector<int>{1}));

  modul.HalteNachrichten();
  EXPECT_TRUE(modul.IsHaltend());
  EXPECT_EQ(modul.m_bSynchron, 0);
  modul.NetzNachricht(new Nachricht(2));
  modul.NetzNachricht(new Nachricht(3));
  EXPECT_EQ(modul.m_ausgefuehrt, (std::vector<int>{1}));
  modul.NachrichtenFreigeben();
  EXPECT_EQ(modul.m_ausgefuehrt, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(modul.IsHaltend());
  EXPECT_EQ(modul.m_bSynchron, 1);

  modul.HalteNachrichten();
  modul.NetzNachricht(new Nachricht(4));
  modul.HaltenBeenden();
  EXPECT_EQ(modul.m_bSynchron, 1);
  modul.NetzNachricht(new Nachricht(5));
  modul.NachrichtenFreigeben();  // not holding: nothing more
  EXPECT_EQ(modul.m_ausgefuehrt, (std::vector<int>{1, 2, 3, 5}));

  // Standby status 5 ends holding too; emptying the list does as well.
  modul.HalteNachrichten();
  EXPECT_TRUE(modul.StandbyStatus(5));
  EXPECT_FALSE(modul.IsHaltend());
  modul.HalteNachrichten();
  modul.ListeLeeren();
  EXPECT_FALSE(modul.IsHaltend());
}

TEST_F(ModulFenster, TheClientCallbacksDropAndReloadTheListAndTheEntryFileStore) {
  Deliver(0.5, Mittag());
  ASSERT_TRUE(Alarme().Melde(m_pVariable, 0, 0, 0));
  ASSERT_TRUE(m_pAlarm->SpeichereRingDatei());
  m_log.clear();

  EXPECT_TRUE(m_pAlarm->ClientStatus(1));  // alone: neither server nor standby
  EXPECT_EQ(m_log, (Log{"A:reconnect", "A:redraw", "A:selection", "B:reconnect"}));

  for (int nCode : {15, 17}) {
    m_log.clear();
    EXPECT_TRUE(m_pAlarm->ClientStatus(nCode));
    EXPECT_EQ(m_log.front(), "A:reconnect") << nCode;
    EXPECT_EQ(m_pAlarm->GetListe(), nullptr) << nCode;
    EXPECT_EQ(m_pProjekt->GetEintragSpeicher(), nullptr) << nCode;
  }

  m_log.clear();
  EXPECT_TRUE(m_pAlarm->ClientStatus(16));
  EXPECT_NE(m_pProjekt->GetEintragSpeicher(), nullptr);
  ASSERT_NE(m_pAlarm->GetListe(), nullptr);
  EXPECT_EQ(m_pAlarm->GetListe()->GetCount(), 1);  // from the ring file
  EXPECT_EQ(m_log, (Log{"A:refill2", "B:refill2"}));

  m_log.clear();
  EXPECT_TRUE(m_pAlarm->ClientStatus(2));  // sends to the server: comes with the network
  EXPECT_TRUE(m_log.empty());
}

TEST_F(ModulFenster, AListTakenOverFromTheServerRefillsTheWindows) {
  auto* pListe = new CEintragListe(m_pProjekt.get());
  EXPECT_FALSE(m_pAlarm->OnListe(pListe));  // kept
  EXPECT_EQ(m_pAlarm->GetListe(), pListe);
  EXPECT_EQ(m_log, (Log{"A:refill2", "B:refill2"}));
}

TEST_F(ModulFenster, TheStandbyCallbacksSetTheModulesSynchronisationAndPriority) {
  m_pCel->m_bSynchron = 1;
  EXPECT_TRUE(m_pCel->StandbyStatus(7));
  EXPECT_EQ(m_pCel->m_bSynchron, 0);
  for (int nCode : {13, 19}) {
    m_pCel->m_byNetzPrio = 2;
    EXPECT_TRUE(m_pCel->StandbyStatus(nCode));
    EXPECT_EQ(m_pCel->m_byNetzPrio, 1) << nCode;
  }
  m_pCel->ListeLeeren();
  EXPECT_TRUE(m_pCel->StandbyStatus(6));  // loads the list it does not have
  EXPECT_NE(m_pCel->GetListe(), nullptr);
  EXPECT_TRUE(m_pCel->StandbyStatus(42));
}

}  // namespace
