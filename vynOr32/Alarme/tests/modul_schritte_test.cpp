// The alarm and event modules' work once per blink period, as the project's timer runs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EintragTesting.h"
#include "ErrorLogCapture.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

// An event list window that writes down what it is told.
class CelFenster : public CEintragFenster {
 public:
  BOOL IsAlarmFenster() const override { return FALSE; }
  void EintragGeaendert(CEintrag*) override { m_calls.push_back("entry"); }
  void ListeGeaendert() override { m_calls.push_back("list"); }
  void ZustandAktualisieren() override { m_calls.push_back("state"); }
  void NeuLaden() override { m_calls.push_back("reload"); }
  void NeuFuellen(int) override { m_calls.push_back("refill"); }
  BOOL VerbindeProjekt() override { return FALSE; }
  void Neuzeichnen() override {}
  BOOL HatListenFeld() const override { return FALSE; }
  CEintrag* GetEinzigeAuswahl() const override { return nullptr; }
  void AuswahlAktualisieren(CEintrag*) override {}

  // Keeps one word per notification in the order received, so a test can compare both which calls
  // came and their sequence. Neuzeichnen and AuswahlAktualisieren leave no trace here.
  std::vector<std::string> m_calls;
};

// Gives each test a project of its own with its modules already created, because the tests
// dereference GetAlarm and GetEvents directly.
class ModulSchritte : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pProjekt = eintrag_test::MacheProjekt<CProjektRT>(m_temp, 50);
    m_pProjekt->CreateModules();
  }
  void TearDown() override { m_pProjekt->Unload(); }

  // Declared before the project, so it is destroyed after it: members go in reverse order and the
  // folder outlives the project built in it.
  QvTempFolder m_temp;
  std::unique_ptr<CProjektRT> m_pProjekt;
};

}  // namespace

TEST_F(ModulSchritte, TheAlarmModuleTriggersEachCollectedFunctionOnceAndEmptiesTheList) {
  CDlgAlarm& alarm = *m_pProjekt->GetAlarm();
  alarm.m_funktionsListe.Add(7);
  alarm.m_funktionsListe.Add(8);
  qvtest::ErrorLogCapture log;
  const CAlarmEntry& entry = GetProjektModules().alarm;
  entry.pfnPeriodic(*m_pProjekt, alarm);
  EXPECT_EQ(alarm.m_funktionsListe.GetSize(), 0);
  // The project's function list holds neither number: each trigger is refused and logged.
  const size_t nVersuche = log.Field(49).size();
  EXPECT_EQ(nVersuche, 2u);
  // The second run finds the emptied list, so the number of logged refusals has to stay at the two
  // of the first run.
  entry.pfnPeriodic(*m_pProjekt, alarm);
  EXPECT_EQ(log.Field(49).size(), nVersuche);
}

TEST_F(ModulSchritte, TheEventModuleTellsItsFirstWindowToReload) {
  CelFenster erstes, zweites;
  // The order of registration matters: the first window is expected to get the reload and the
  // second to hear nothing.
  CDlgAllg::FensterAnmelden(&erstes);
  CDlgAllg::FensterAnmelden(&zweites);
  GetProjektModules().events.pfnPeriodic(*m_pProjekt, *m_pProjekt->GetEvents());
  EXPECT_EQ(erstes.m_calls, (std::vector<std::string>{"reload"}));
  EXPECT_TRUE(zweites.m_calls.empty());
  // Both windows are locals of this test, so they are unregistered before they go out of scope;
  // TRUE also confirms that each one had been registered.
  EXPECT_TRUE(m_pProjekt->GetEvents()->FensterAbmelden(&erstes));
  EXPECT_TRUE(m_pProjekt->GetEvents()->FensterAbmelden(&zweites));
}
