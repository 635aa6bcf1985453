// The alarm module's operator operations: acknowledging and deleting lists of alarms (the
// operating switch, the user's rights, what may be deleted), the acknowledgement event.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "ArchiveBytes.h"
#include "ErrorLogCapture.h"
#include "GrenzwertTesting.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Alarme/Bereich.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Alarme/EintragAbgleichNet.h"
#include "vynor/Alarme/EintragAenderungNet.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/EintragListeNet.h"
#include "vynor/Alarme/EintragNet.h"
#include "vynor/Alarme/EintragSpeicher.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Listen/AlarmZeileWnd.h"
#include "vynor/Projekt/ProjektListe.h"
#include "../../Projekt/tests/ProjektTesting.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

using namespace eintrag_test;

namespace {

// Drives the alarm and event modules of one test project through operator actions, network
// messages and the batches of the storage cycle, and checks the alarm objects, counters, log lines
// and sent bytes that result. This fixture supplies alarms, one-element lists and a restrictive
// user list. Fixtures built on it add groups and areas, a network double and the file transfer of
// a standby. One project plays server, client and standby in turn, so a test sets the role before
// each step and feeds recorded bytes back in as received messages.
class AlarmModulBedienung : public GrenzwertTest {
 protected:
  // The operating switch belongs to the process and would stay off for later tests. The user list
  // is a member of this fixture, so the project has to drop its pointer before the list is
  // destroyed.
  void TearDown() override {
    GetInterlockSwitch() = 1;
    if (m_pProjekt) m_pProjekt->SetUserListe(nullptr);
    GrenzwertTest::TearDown();
  }
  // A new alarm of the variable's lower limit, held by the test.
  CAlarm* Kommt(DWORD dwSek) {
    Deliver(0.5, dwSek);
    EXPECT_TRUE(Alarme().Melde(m_pVariable, 0, 0, 0));
    CAlarm* pAlarm = LetzterAlarm();
    // The extra reference keeps the object readable after the module takes it out of its list or
    // deletes it. The caller gives it back with ExternalRelease.
    pAlarm->ExternalAddRef();
    return pAlarm;
  }
  // The list of one alarm that an operation is given.
  const CEintragVerweise& Liste(CAlarm* pAlarm) {
    // The same member list is refilled on each call, so an earlier result changes with the next
    // call and must not be kept.
    m_liste.RemoveAll();
    m_liste.AddTail(pAlarm);
    return m_liste;
  }
  // A user list whose acknowledging and deleting need level 5, which the logged-in "0000"
  // lacks; without it every action is allowed.
  void BenutzerListe(bool bDa) {
    // The list is built on first use and then kept. Passing false merely detaches it from the
    // project, so a test can switch the rights on and off without setting the levels again.
    if (!m_pBenutzer) {
      m_pBenutzer = std::make_unique<CUserListe>(m_pProjekt.get());
      m_pBenutzer->SetActionLevel(USER_ACTION_ACK_LIST, 5);
      m_pBenutzer->SetActionLevel(USER_ACTION_DELETE_ALARM, 5);
    }
    m_pProjekt->SetUserListe(bDa ? m_pBenutzer.get() : nullptr);
  }

  CWinApp m_app{u"dlgalarm"};  // its thread is the main thread, which enters system events
  CEintragVerweise m_liste;
  // Owned here; the project holds a plain pointer to it while it is attached.
  std::unique_ptr<CUserListe> m_pBenutzer;
};

// Each refusing case blocks on one condition alone: the switch is off without a user list, or the
// list lacks the level while the switch is on. A refusal must leave m_tQuit at 0.
TEST_F(AlarmModulBedienung, AcknowledgingNeedsTheOperatingSwitchAndTheRightForTheAction) {
  struct Fall {
    const char* pszName;
    BYTE bySchalter;
    bool bBenutzerListe;  // a user list without the level
    bool bQuittiert;
  };
  const Fall faelle[] = {
      {"switched off", 0, false, false},
      {"without the right", 1, true, false},
      {"allowed", 1, false, true},
  };
  for (const Fall& fall : faelle) {
    CAlarm* pAlarm = Kommt(Mittag());
    GetInterlockSwitch() = fall.bySchalter;
    BenutzerListe(fall.bBenutzerListe);
    m_pAlarm->QuittiereListe(Liste(pAlarm), ALARM_AKTION_QUITTIEREN);
    EXPECT_EQ(pAlarm->m_tQuit != 0, fall.bQuittiert) << fall.pszName;
    if (fall.bQuittiert) {
      EXPECT_EQ(pAlarm->GetZustand(), ZUSTAND_QUITTIERT);
      EXPECT_EQ(std::u16string(pAlarm->m_szUser), u"0000");
      EXPECT_EQ(CString(pAlarm->m_szComputer), c_toolsGetComputername());
      EXPECT_EQ(pAlarm->m_bBlink, 0);
    }
    // Both settings go back before the next pass, because Kommt raises the next alarm before that
    // pass applies its own values.
    BenutzerListe(false);
    GetInterlockSwitch() = 1;
    pAlarm->ExternalRelease();
  }
}

// Covers two inputs that must do nothing, an alarm marked as having left the list and an empty
// list, and then the path that finds the alarms through their variable.
TEST_F(AlarmModulBedienung, AcknowledgingSkipsAlarmsThatLeftTheListAndAnEmptyListDoesNothing) {
  CAlarm* pAlarm = Kommt(Mittag());
  pAlarm->m_dwListenBits |= ALARM_LISTE_RAUS;
  m_pAlarm->QuittiereListe(Liste(pAlarm), ALARM_AKTION_QUITTIEREN);
  EXPECT_EQ(pAlarm->m_tQuit, 0u);
  m_pAlarm->QuittiereListe(CEintragVerweise(), ALARM_AKTION_QUITTIEREN);
  // Without clearing the mark the first alarm would still count as having left, and the check by
  // variable below is meant to include it.
  pAlarm->m_dwListenBits = 0;

  // By variable: every unacknowledged alarm of it.
  CAlarm* pZweiter = Kommt(Mittag() + 1);
  EXPECT_TRUE(m_pAlarm->QuittiereVariable(m_pVariable, ALARM_AKTION_QUITTIEREN));
  EXPECT_NE(pAlarm->m_tQuit, 0u);
  EXPECT_NE(pZweiter->m_tQuit, 0u);
  pAlarm->ExternalRelease();
  pZweiter->ExternalRelease();
}

// Deleting needs the switch, the right, an acknowledgement and a gone alarm together. The first
// three rows each break one of these conditions and the last one meets them all.
TEST_F(AlarmModulBedienung, OnlyAcknowledgedGoneAlarmsThatWaitForDeletionAreDeleted) {
  struct Fall {
    const char* pszName;
    BYTE bySchalter;
    BOOL bRecht;
    bool bGegangen;
    bool bLoeschen;  // flag bit 8: stays until it is deleted
    bool bGeloescht;
  };
  const Fall faelle[] = {
      {"switched off", 0, TRUE, true, true, false},
      {"without the right", 1, FALSE, true, true, false},
      {"acknowledged but still active", 1, TRUE, false, true, false},
      {"acknowledged, gone, waiting", 1, TRUE, true, true, true},
  };
  for (const Fall& fall : faelle) {
    // Alarms that an earlier row refused to delete are still listed, so the list is emptied before
    // the next one is raised.
    Alarme().Freigeben();
    CAlarm* pAlarm = Kommt(Mittag());
    if (fall.bLoeschen) pAlarm->m_dwFlags |= ALARM_FLAG_LOESCHEN;
    // Runs while the switch is still 1 and no user list is attached, so the acknowledgement
    // succeeds in each row and just the deletion is under test.
    m_pAlarm->QuittiereListe(Liste(pAlarm), ALARM_AKTION_QUITTIEREN);
    if (fall.bGegangen) {
      ASSERT_TRUE(pAlarm->Geht(m_pVariable, Mittag() + 5, 0)) << fall.pszName;
    }
    // An acknowledged alarm that goes would normally leave the list at once. The delete flag keeps
    // it there, and without that LoescheListe would have nothing to decide.
    ASSERT_EQ(pAlarm->GetListe(), &Alarme()) << fall.pszName;
    GetInterlockSwitch() = fall.bySchalter;
    // The module keeps the right as a flag of its own, so the test can set it directly without a
    // user list.
    m_pAlarm->m_bRechtLoeschen = fall.bRecht;
    m_pAlarm->LoescheListe(Liste(pAlarm));
    // A deleted alarm no longer names a list. Reading it here relies on the reference that Kommt
    // took.
    EXPECT_EQ(pAlarm->GetListe() == nullptr, fall.bGeloescht) << fall.pszName;
    EXPECT_EQ(pAlarm->GetZustand() == ZUSTAND_GELOESCHT, fall.bGeloescht) << fall.pszName;
    GetInterlockSwitch() = 1;
    pAlarm->ExternalRelease();
  }
}

// Calls the event function directly for the text lengths, then goes through QuittiereListe to show
// that a real acknowledgement reaches it, and last turns the option off.
TEST_F(AlarmModulBedienung, WithQuitInCelTheAcknowledgementIsEnteredAsASystemEventCutAt79Characters) {
  struct Fall {
    int nZeichen;  // of the display text; the event text starts with 16 characters
    bool bGeschnitten;
  };
  // The frame takes 16 characters in front and one bracket behind, so 62 characters give 79 and
  // still fit. With 63 it would be 80: the text is cut to 75 characters, 16 of frame and 59 of x,
  // and the four characters of "...)" bring it back to 79.
  const Fall faelle[] = {{3, false}, {62, false}, {63, true}, {120, true}};
  m_pAlarm->m_bQuitInCel = 1;
  for (const Fall& fall : faelle) {
    CCel eintrag(m_pProjekt.get());
    eintrag.SetVariable(m_pVariable);
    eintrag.m_strText = CString(std::u16string(fall.nZeichen, u'x').c_str());
    m_pAlarm->QuittierEreignis(eintrag, Mittag() + 7, u"Max", u"HOST");
    ASSERT_GT(Events().GetCount(), 0);
    // New events are appended, so the tail is the one just entered.
    const auto& ereignis = static_cast<const CCel&>(*Events().GetTail());
    const std::u16string erwartet =
        fall.bGeschnitten ? u"@acknowledged@ (" + std::u16string(75 - 16, u'x') + u"...)"
                          : u"@acknowledged@ (" + std::u16string(fall.nZeichen, u'x') + u")";
    EXPECT_EQ(std::u16string(ereignis.m_strText.View()), erwartet) << fall.nZeichen;
    EXPECT_EQ(ereignis.GetZustand(), ZUSTAND_SYSTEM);
    EXPECT_EQ(ereignis.GetVariable(), m_pVariable);
    // The event carries the time, user and computer passed in, not the current ones.
    EXPECT_EQ(ereignis.GetZeitSek(), Mittag() + 7);
    EXPECT_EQ(std::u16string(ereignis.m_szUser), u"Max");
    EXPECT_EQ(std::u16string(ereignis.m_szComputer), u"HOST");
  }

  // Acknowledging a listed alarm enters its limit text.
  CAlarm* pAlarm = Kommt(Mittag());
  m_pAlarm->QuittiereListe(Liste(pAlarm), ALARM_AKTION_QUITTIEREN);
  EXPECT_EQ(std::u16string(static_cast<const CCel&>(*Events().GetTail()).m_strText.View()), u"@acknowledged@ (Low)");
  pAlarm->ExternalRelease();

  // Counted before the alarm is raised, so the comparison below shows that neither raising nor
  // acknowledging adds an event while the option is off.
  const INT_PTR nEvents = Events().GetCount();
  m_pAlarm->m_bQuitInCel = 0;
  CAlarm* pOhne = Kommt(Mittag() + 1);
  m_pAlarm->QuittiereListe(Liste(pOhne), ALARM_AKTION_QUITTIEREN);
  EXPECT_EQ(Events().GetCount(), nEvents);
  pOhne->ExternalRelease();
}

}  // namespace

namespace {

// The project's alarm groups, classes and areas: group 3 runs function 5, class 4, and area 2
// (with an item for class 4), which the variable names.
class AlarmModulZaehlung : public AlarmModulBedienung {
 protected:
  // The base fixture must run first because the containers and their entries are constructed with
  // its project.
  void SetUp() override {
    AlarmModulBedienung::SetUp();
    m_pGruppen = std::make_unique<CGruppenListe>(m_pProjekt.get(), 1);
    m_pKlassen = std::make_unique<CGruppenListe>(m_pProjekt.get(), 2);
    m_pBereiche = std::make_unique<CBereichListe>(m_pProjekt.get());
    auto* pGruppe = new CGruppe(m_pProjekt.get());
    pGruppe->m_Funktion.SetFktNr(5);
    m_pGruppen->SetAt(3, u"G", pGruppe);
    auto* pKlasse = new CGruppe(m_pProjekt.get());
    pKlasse->m_dwTyp = GRUPPE_TYP_KLASSE;
    pKlasse->m_Funktion.SetFktNr(5);
    m_pKlassen->SetAt(4, u"K", pKlasse);
    auto* pBereich = new CBereich(m_pProjekt.get());
    pBereich->SetAt(4, 4, new CBereichItem(m_pProjekt.get()));
    m_pBereiche->SetAt(2, u"Hall", pBereich);
    // The project gets plain pointers; the containers stay owned by this fixture.
    m_pProjekt->SetAlarmContainers(m_pGruppen.get(), m_pKlassen.get(), m_pBereiche.get());
    m_pVariable->SetAlarmDomain(2);
  }
  // The alarms are released while the containers are still attached. Then the project drops its
  // pointers, before the members they point to are destroyed.
  void TearDown() override {
    Alarme().Freigeben();
    m_pProjekt->SetAlarmContainers(nullptr, nullptr, nullptr);
    AlarmModulBedienung::TearDown();
  }
  // The number must exist in the given list, because the result is dereferenced even after a
  // failed expectation.
  CGruppe& Gruppe(WORD wNummer, CGruppenListe& liste) {
    CGruppe* pGruppe = nullptr;
    EXPECT_TRUE(liste.Lookup(wNummer, pGruppe));
    return *pGruppe;
  }
  CBereich& Bereich() {
    CBereich* pBereich = nullptr;
    EXPECT_TRUE(m_pBereiche->Lookup(2, pBereich));
    return *pBereich;
  }
  // Active and unacknowledged alarms and the status of the area and of its class item.
  std::vector<DWORD> Bereichszahlen() {
    CBereichItem* pItem = nullptr;
    EXPECT_TRUE(Bereich().Lookup(4, pItem));
    // The status follows from the two counts before it: 1 stands for active alarms, 2 for
    // unacknowledged ones and 3 for both. One active alarm without acknowledgement reads 1, 1, 3,
    // and after its acknowledgement 1, 0, 1. The area's values come first, then those of its class
    // item.
    return {Bereich().m_nAktiv, Bereich().m_nUnquittiert, Bereich().m_wStatus,
            pItem->m_nAktiv, pItem->m_nUnquittiert, pItem->m_wStatus};
  }

  std::unique_ptr<CGruppenListe> m_pGruppen;
  std::unique_ptr<CGruppenListe> m_pKlassen;
  std::unique_ptr<CBereichListe> m_pBereiche;
};

// Three alarms of one limit are raised, acknowledged together through one of them, and one then
// goes. The counts of group, class, area and area item are compared after the steps.
TEST_F(AlarmModulZaehlung, ComingAlarmsCountInTheirGroupClassAndAreaAndCollectTheFunctionOnce) {
  CAlarm* alarme[3];
  for (int i = 0; i < 3; ++i) alarme[i] = Kommt(Mittag() + i);
  // Function 5 is named by the group and by the class, and three alarms came, yet it is collected
  // a single time.
  ASSERT_EQ(m_pAlarm->m_funktionsListe.GetSize(), 1);
  EXPECT_EQ(m_pAlarm->m_funktionsListe[0], 5u);
  EXPECT_EQ(Gruppe(3, *m_pGruppen).m_nAnzahl, 3);
  EXPECT_EQ(Gruppe(4, *m_pKlassen).m_nAnzahl, 3);
  EXPECT_EQ(Bereichszahlen(), (std::vector<DWORD>{3, 3, 3, 3, 3, 3}));
  EXPECT_EQ(m_pAlarm->GetGruppeKlasse(3, FALSE), &Gruppe(3, *m_pGruppen));
  EXPECT_EQ(m_pAlarm->GetGruppeKlasse(4, TRUE), &Gruppe(4, *m_pKlassen));
  // Number 0 means no group. Number 4 exists as a class only, so asking for it as a group must
  // also give null.
  EXPECT_EQ(m_pAlarm->GetGruppeKlasse(0, FALSE), nullptr);
  EXPECT_EQ(m_pAlarm->GetGruppeKlasse(4, FALSE), nullptr);

  // Acknowledging takes every current alarm of the variable's limit.
  m_pAlarm->QuittiereListe(Liste(alarme[0]), ALARM_AKTION_QUITTIEREN);
  // One alarm was passed, but the unacknowledged count falls from 3 to 0. All three are still
  // active, so the status drops from 3 to 1.
  EXPECT_EQ(Bereichszahlen(), (std::vector<DWORD>{3, 0, 1, 3, 0, 1}));
  // Gone and acknowledged: deleted, so the group and class count it off.
  ASSERT_TRUE(alarme[2]->Geht(m_pVariable, Mittag() + 9, 0));
  // The group count falls from 3 to 2 as the alarm leaves the list; the area's active count falls
  // with it.
  EXPECT_EQ(Gruppe(3, *m_pGruppen).m_nAnzahl, 2);
  EXPECT_EQ(Gruppe(4, *m_pKlassen).m_nAnzahl, 2);
  EXPECT_EQ(Bereichszahlen(), (std::vector<DWORD>{2, 0, 1, 2, 0, 1}));
  for (CAlarm* pAlarm : alarme) pAlarm->ExternalRelease();
}

// A recount works from the times stored in the alarm, so each row describes a history by its times
// and gives the counts that must follow. The last two rows differ only in which of the two times
// is later: came again at t+2 after going at t+1 is active, the reverse is gone.
TEST_F(AlarmModulZaehlung, RecountingTheAreasReplaysEachAlarmAndTwoRecountsGiveTheSameCounts) {
  struct Fall {
    const char* pszName;
    DWORD dwGeht, dwReaktiviert, dwQuit;
    std::vector<DWORD> zahlen;
  };
  const DWORD t = Mittag();
  const Fall faelle[] = {
      {"active", 0, 0, 0, {1, 1, 3, 1, 1, 3}},
      {"active and acknowledged", 0, 0, t + 1, {1, 0, 1, 1, 0, 1}},
      {"gone", t + 1, 0, 0, {0, 1, 2, 0, 1, 2}},
      {"gone, came again", t + 1, t + 2, 0, {1, 1, 3, 1, 1, 3}},
      {"came again before it went", t + 2, t + 1, 0, {0, 1, 2, 0, 1, 2}},
  };
  for (const Fall& fall : faelle) {
    Alarme().Freigeben();
    CAlarm* pAlarm = Kommt(t);
    // The fields are written directly, past the methods that keep the counters. The area therefore
    // learns of the history through the recount alone.
    pAlarm->m_tGeht = fall.dwGeht;
    pAlarm->m_tReaktiviert = fall.dwReaktiviert;
    pAlarm->m_tQuit = fall.dwQuit;
    // The second pass shows that a recount starts from zero; if it added to the old counts, one
    // active alarm would read 2.
    for (int nMal = 0; nMal < 2; ++nMal) {
      m_pAlarm->BereicheNeuZaehlen();
      EXPECT_EQ(Bereichszahlen(), fall.zahlen) << fall.pszName << " " << nMal;
    }
    EXPECT_EQ(pAlarm->GetZustand(), ZUSTAND_KOMMT) << fall.pszName;  // its own state restored
    pAlarm->ExternalRelease();
  }

  // A standby that has its list recounts its areas when the state machine says so.
  Bereich().Ruecksetzen();
  EXPECT_TRUE(m_pAlarm->StandbyStatus(6));
  // The alarm of the last row is still in the module's list, since the loop gave back just the
  // test's own reference. Its counts are therefore the ones expected here.
  EXPECT_EQ(Bereichszahlen(), faelle[4].zahlen);

  // An area the project does not have, or none: not counted.
  m_pVariable->SetAlarmDomain(9);
  // The recount clears area 2 and then finds no area 9 to count the alarm in, so zeros remain.
  m_pAlarm->BereicheNeuZaehlen();
  EXPECT_EQ(Bereichszahlen(), (std::vector<DWORD>{0, 0, 0, 0, 0, 0}));
}

// The rights reach the alarm module through a function that the application registers in the
// module table, not through a direct call.
TEST_F(AlarmModulZaehlung, TheListActionRightsComeFromTheUserRightsAndReachTheWindows) {
  auto* pfnRechte = GetProjektModules().application.pfnUpdateListActionRights;
  ASSERT_NE(pfnRechte, nullptr);
  pfnRechte(*m_pProjekt);
  EXPECT_EQ(m_pAlarm->m_bRechtLoeschen, TRUE);
  EXPECT_EQ(m_pAlarm->m_bRecht11, TRUE);
  BenutzerListe(true);
  // The module holds the rights as stored flags, so the function has to run again after the user
  // list changes.
  pfnRechte(*m_pProjekt);
  EXPECT_EQ(m_pAlarm->m_bRechtLoeschen, FALSE);
  EXPECT_EQ(m_pAlarm->m_bRecht11, FALSE);
  BenutzerListe(false);
}

}  // namespace

namespace {

// Sets up a system driver with two variables and lets the groups and classes write their state to
// them. Entries with no variable, or with one the project does not have, must be passed over.
TEST_F(AlarmModulZaehlung, GroupsAndClassesWriteTheirSwitchedOnStateThroughTheInterlockingCheck) {
  SystemTreiberAttrappe system(*m_pProjekt);
  // A local object that the project points to, which is why the pointer is taken back at the end
  // of the test.
  auto pVerbindungen = std::make_unique<CVerbindungsListe>(m_pProjekt.get());
  m_pProjekt->SetVerbindungsListe(pVerbindungen.get());
  auto* pTrb = new CTrb(m_pProjekt.get(), u"SYSDRV", u"System");
  pTrb->SetDriverId(3);
  ASSERT_EQ(m_pVerw->AddTrb(pTrb), 3u);
  for (DWORD dwId : {21u, 22u}) m_pVerw->AddVariable(new CVariableRT(m_pProjekt.get(), dwId, nullptr, 3, 0));
  Gruppe(3, *m_pGruppen).m_Variable.SetId(21);
  Gruppe(4, *m_pKlassen).m_Variable.SetId(22);
  // The class is switched off, so it must write 0, while group 3 keeps its default and writes 1.
  Gruppe(4, *m_pKlassen).m_bAus = TRUE;
  auto* pOhneVariable = new CGruppe(m_pProjekt.get());
  m_pGruppen->SetAt(5, u"H", pOhneVariable);
  auto* pUnbekannt = new CGruppe(m_pProjekt.get());
  // No variable 99 was added to the project, so this group has nothing to write to.
  pUnbekannt->m_Variable.SetId(99);
  m_pGruppen->SetAt(6, u"U", pUnbekannt);

  m_pGruppen->VeroeffentlicheAus();
  m_pKlassen->VeroeffentlicheAus();
  // The written value is the opposite of m_bAus. Two writes from four entries show that groups 5
  // and 6 were skipped without stopping the rest.
  EXPECT_EQ(SystemPokes(), (std::vector<std::string>{"21=1", "22=0"}));
  m_pProjekt->SetVerbindungsListe(nullptr);
}

}  // namespace

namespace {

// The project's role in the network that the test sets.
WORD& Rolle() {
  // The functions of the network double capture nothing, so what they share with a test lives in
  // function statics like this one. The role can thus change in the middle of a test.
  static WORD wRolle = PROJEKT_ROLE_SERVER;
  return wRolle;
}

// A message the double sent: target, module and its bytes.
struct Sendung {
  // In UTF-8: "S" addresses the server and "C" the clients; other values name a single computer.
  std::string ziel;
  WORD wModul;
  // The message is serialised at the moment of sending, so the record does not depend on how long
  // the message object lives.
  Bytes bytes;
  int nPrioritaet;
};
std::vector<Sendung>& Gesendet() {
  // The double does not empty this record when it ends, so a test clears it before it counts what
  // was sent.
  static std::vector<Sendung> gesendet;
  return gesendet;
}

// The modules registered with the double.
std::vector<std::unique_ptr<CNetModuleInfo>>& Angemeldet() {
  static std::vector<std::unique_ptr<CNetModuleInfo>> module;
  return module;
}

// While it lives, a project's network connection answers the role of Rolle(); the process's
// module registry is given back at the end.
class NetzAttrappe {
 public:
  // The registry is copied before the body changes it, and the destructor puts that copy back.
  NetzAttrappe() : m_gesichert(GetProjektModules()) {
    CNetworkEntry& netz = GetProjektModules().network;
    netz = {};  // only what the double fills
    netz.pfnCreateConnection = [](CProjektRT&, LPCWSTR, LPCWSTR, BOOL) {
      // The connection is just a non-null handle made from the address of the role. The double's
      // functions never read through it, and the delete function does nothing, so it must not be
      // used as a real object.
      return reinterpret_cast<QV_CNetProjectAdviseSink*>(&Rolle());
    };
    netz.pfnDeleteConnection = [](QV_CNetProjectAdviseSink*) {};
    // Asked anew on each call, so a change of Rolle() takes effect at once without a new
    // connection.
    netz.pfnRole = [](QV_CNetProjectAdviseSink&) { return Rolle(); };
    netz.pfnSend = [](QV_CNetProjectAdviseSink&, LPCWSTR pszZiel, WORD wModul, CObject* pNachricht, int nPrioritaet,
                      DWORD) {
      Gesendet().push_back({vyn::Utf16ToUtf8(pszZiel), wModul,
                            Stored([&](CArchive& ar) { ar.WriteObject(pNachricht); }), nPrioritaet});
      return TRUE;
    };
    netz.pfnRegisterModule = [](QV_CNetProjectAdviseSink&, CNetModuleInfo* pInfo) {
      // Takes ownership of the registration, which lives until it is unregistered or the double
      // ends.
      Angemeldet().emplace_back(pInfo);
      return TRUE;
    };
    netz.pfnUnregisterModule = [](QV_CNetProjectAdviseSink&, DWORD dwModul) {
      auto& module = Angemeldet();
      const auto alt = std::remove_if(module.begin(), module.end(), [&](auto& p) { return p->m_dwModule == dwModul; });
      // Has to be worked out before erase, which invalidates the iterator. The result tells the
      // caller whether a registration was there.
      const BOOL bGefunden = alt != module.end();
      module.erase(alt, module.end());
      return bGefunden;
    };
  }
  // The role and the registrations are statics and would otherwise carry over into the next test.
  ~NetzAttrappe() {
    GetProjektModules() = m_gesichert;
    Rolle() = PROJEKT_ROLE_SERVER;
    Angemeldet().clear();
  }
  // A copy would put the saved registry back a second time when it is destroyed.
  NetzAttrappe(const NetzAttrappe&) = delete;
  NetzAttrappe& operator=(const NetzAttrappe&) = delete;

 private:
  CProjektModules m_gesichert;
};

// The project as a network client or standby.
class AlarmModulImNetz : public AlarmModulBedienung {
 protected:
  // The double is a member and has already filled the network entry when this runs, so the project
  // connects through it.
  void SetUp() override {
    AlarmModulBedienung::SetUp();
    ASSERT_TRUE(m_pProjekt->CreateNetObjects(u"S1", u"", FALSE));
  }

  // The sent bytes as this project receives them.
  CObject* Empfangen(const Bytes& bytes) {
    CObject* pNachricht = nullptr;
    Loaded(bytes, [&](CArchive& ar) {
      // Ties the project, its GUID and its version to the archive while the object is read, so it
      // must stay alive until ReadObject returns. The caller owns the object that comes back.
      QV_CSerialize context(&ar, m_pProjekt.get(), m_pProjekt->GetGuid(), m_pProjekt->GetVersion());
      pNachricht = ar.ReadObject(nullptr);
    });
    return pNachricht;
  }
  // The sends that are batches.
  std::vector<Sendung> Pakete() {
    // Batches go out on the storage cycle, apart from the messages sent at once. To tell them
    // apart, each recorded send is read back and kept if it turns out to be a QV_CNetListe; the
    // object read for the check is deleted right away.
    std::vector<Sendung> pakete;
    for (const Sendung& sendung : Gesendet())
      if (dynamic_cast<QV_CNetListe*>(std::unique_ptr<CObject>(Empfangen(sendung.bytes)).get()) != nullptr)
        pakete.push_back(sendung);
    return pakete;
  }

  NetzAttrappe m_netz;  // outlives the project, whose connection it deletes
};

// The same alarm object serves as the sender's and as the server's. The test first sees it
// unchanged while a request goes out, then switches the role and hands the recorded request in.
TEST_F(AlarmModulImNetz, AClientOrStandbySendsAcknowledgingAndDeletingToTheServer) {
  for (WORD wRolle : {PROJEKT_ROLE_CLIENT, PROJEKT_ROLE_STANDBY}) {
    // The alarm is raised in the server role, and the role under test is set afterwards.
    Rolle() = PROJEKT_ROLE_SERVER;
    CAlarm* pAlarm = Kommt(Mittag());
    Rolle() = wRolle;
    Gesendet().clear();
    m_pAlarm->QuittiereListe(Liste(pAlarm), ALARM_AKTION_QUITTIEREN);
    // A client or standby sends a request and leaves its own alarm as it was.
    EXPECT_EQ(pAlarm->m_tQuit, 0u) << wRolle;
    ASSERT_EQ(Gesendet().size(), 1u) << wRolle;
    EXPECT_EQ(Gesendet()[0].ziel, "S");
    EXPECT_EQ(Gesendet()[0].wModul, NETMODULE_ALARMS);

    // The server applies the acknowledgement to its own alarm.
    Rolle() = PROJEKT_ROLE_SERVER;
    m_pAlarm->NetzNachricht(Empfangen(Gesendet()[0].bytes));
    EXPECT_NE(pAlarm->m_tQuit, 0u) << wRolle;
    EXPECT_EQ(CString(pAlarm->m_szUser), u"0000");

    // These lines meet the conditions for deletion directly: the delete flag, a time of going and
    // the right. The acknowledgement is already there from the step above.
    pAlarm->m_dwFlags |= ALARM_FLAG_LOESCHEN;
    pAlarm->m_tGeht = Mittag() + 2;
    m_pAlarm->m_bRechtLoeschen = TRUE;
    Rolle() = wRolle;
    Gesendet().clear();
    m_pAlarm->LoescheListe(Liste(pAlarm));
    EXPECT_NE(pAlarm->GetZustand(), ZUSTAND_GELOESCHT) << wRolle;
    ASSERT_EQ(Gesendet().size(), 1u) << wRolle;
    Rolle() = PROJEKT_ROLE_SERVER;
    m_pAlarm->NetzNachricht(Empfangen(Gesendet()[0].bytes));
    EXPECT_EQ(pAlarm->GetZustand(), ZUSTAND_GELOESCHT) << wRolle;
    pAlarm->ExternalRelease();
  }
}

// Both requests are recorded while no user list restricts the sender and are delivered after the
// server has one. The server must decide by its own list and not rely on the check made by the
// client.
TEST_F(AlarmModulImNetz, TheServerRefusesARequestOfAUserItsOwnListDoesNotEntitle) {
  Rolle() = PROJEKT_ROLE_SERVER;
  CAlarm* pAlarm = Kommt(Mittag());
  BOOL bBlink = FALSE;
  Rolle() = PROJEKT_ROLE_CLIENT;
  Gesendet().clear();
  m_pAlarm->QuittiereListe(Liste(pAlarm), ALARM_AKTION_QUITTIEREN);
  // The request to acknowledge left the client's alarm unchanged, so it is acknowledged here by
  // hand; deleting requires it.
  ASSERT_TRUE(pAlarm->Quittieren(*pAlarm, Mittag() + 1, u"Max", u"PC", bBlink));
  pAlarm->m_dwFlags |= ALARM_FLAG_LOESCHEN;
  pAlarm->m_tGeht = Mittag() + 2;
  m_pAlarm->m_bRechtLoeschen = TRUE;
  m_pAlarm->LoescheListe(Liste(pAlarm));
  ASSERT_EQ(Gesendet().size(), 2u);
  // Taken back so that a wrongly accepted request would show as a time other than 0.
  pAlarm->m_tQuit = 0;

  // On the server the sender "0000" lacks the level 5 that deleting and every way of
  // acknowledging need.
  Rolle() = PROJEKT_ROLE_SERVER;
  BenutzerListe(true);
  // An acknowledgement can count as one of several actions. All of them get the level, so the
  // refusal does not depend on which one the request names.
  for (int nAktion : {USER_ACTION_ACK_OLD, USER_ACTION_ACK_STATUSLINE, USER_ACTION_ACK_FUNCTION})
    m_pBenutzer->SetActionLevel(nAktion, 5);
  const CString host = c_toolsGetHostname(nullptr, FALSE);
  qvtest::ErrorLogCapture log;
  m_pAlarm->NetzNachricht(Empfangen(Gesendet()[0].bytes));
  m_pAlarm->NetzNachricht(Empfangen(Gesendet()[1].bytes));
  EXPECT_EQ(pAlarm->m_tQuit, 0u);
  EXPECT_NE(pAlarm->GetZustand(), ZUSTAND_GELOESCHT);
  const std::string von = "user 0000 on " + vyn::Utf16ToUtf8(host.GetString());
  // One line for each refused request, in the order of delivery, naming the user and the computer
  // that sent it.
  EXPECT_EQ(log.Field(39), (std::vector<std::string>{"Sysmod error: Alarm quit refused - " + von,
                                                     "Sysmod error: Alarm delete refused - " + von}));
  pAlarm->ExternalRelease();
}

// Server and client both end the blinking of their alarm, but only the server passes the message
// on. A client that did so too would send it round again.
TEST_F(AlarmModulImNetz, TheServerTellsItsClientsOfABlinkAcknowledgementItsAlarmsTook) {
  for (WORD wRolle : {PROJEKT_ROLE_SERVER, PROJEKT_ROLE_CLIENT}) {
    Rolle() = PROJEKT_ROLE_SERVER;
    CAlarm* pAlarm = Kommt(Mittag());
    pAlarm->m_bBlink = 1;
    Rolle() = wRolle;
    Gesendet().clear();
    // The message is created with new and handed over, because the module deletes the messages it
    // takes.
    m_pAlarm->NetzNachricht(new QV_CEintragBlinkQuit(*m_pVariable));
    EXPECT_EQ(pAlarm->m_bBlink, 0) << wRolle;
    if (wRolle == PROJEKT_ROLE_SERVER) {
      ASSERT_EQ(Gesendet().size(), 1u);
      EXPECT_EQ(Gesendet()[0].ziel, "C");
      EXPECT_EQ(Gesendet()[0].wModul, NETMODULE_ALARMS);
      // The forwarded message consists of the class tag and the variable's id, with nothing about
      // the single alarm.
      archive_bytes::Lay lay;
      lay.newClass("QV_CEintragBlinkQuit").dw(m_pVariable->GetId());
      EXPECT_EQ(Gesendet()[0].bytes, lay.get());
    } else {
      EXPECT_TRUE(Gesendet().empty());
    }
    pAlarm->ExternalRelease();
  }
}

TEST_F(AlarmModulBedienung, TheServersStateAndCountersReachTheModule) {
  m_pAlarm->m_bAktiv = 1;
  m_pAlarm->NetzNachricht(new QV_CNetAktiv(m_pProjekt.get(), FALSE));
  EXPECT_EQ(m_pAlarm->m_bAktiv, 0);
  // Two different numbers show which argument ends up in which counter: 3 in m_nQuittiert and 12
  // in m_nAnzahl.
  m_pAlarm->NetzNachricht(new QV_CSetAlarmCounter(m_pProjekt.get(), 3, 12));
  EXPECT_EQ(m_pAlarm->m_nQuittiert, 3u);
  EXPECT_EQ(m_pAlarm->m_nAnzahl, 12u);
}

TEST_F(AlarmModulImNetz, TheRegisteredModuleTakesTheMessagesItReceives) {
  // Collects all matching registrations instead of stopping at the first, so that a duplicate left
  // by the second registration would be noticed.
  auto alarmModule = [] {
    std::vector<CNetModuleInfo*> gefunden;
    for (auto& pInfo : Angemeldet())
      if (pInfo->m_dwModule == NETMODULE_ALARMS) gefunden.push_back(pInfo.get());
    return gefunden;
  };
  m_pAlarm->NetzModulAnmelden();
  m_pAlarm->NetzModulAnmelden();  // a reload replaces the registration
  ASSERT_EQ(alarmModule().size(), 1u);
  // Refers into the double's record and is valid only until the module unregisters below.
  const CNetModuleInfo& info = *alarmModule()[0];
  EXPECT_EQ(info.m_pMessageClass, RUNTIME_CLASS(QV_CNet));
  m_pAlarm->m_bAktiv = 0;
  // An in and out value: it enters as TRUE, and the module sets it to FALSE to tell the caller not
  // to delete the message again.
  int bDelete = TRUE;
  info.CallClient(new QV_CNetAktiv(m_pProjekt.get(), TRUE), bDelete);
  EXPECT_FALSE(bDelete);  // the module deleted it
  EXPECT_EQ(m_pAlarm->m_bAktiv, 1);
  bDelete = TRUE;
  info.CallServer(new QV_CNetAktiv(m_pProjekt.get(), FALSE), bDelete);
  EXPECT_EQ(m_pAlarm->m_bAktiv, 0);
  m_pAlarm->NetzModulAbmelden();
  EXPECT_TRUE(alarmModule().empty());
}

TEST_F(AlarmModulImNetz, ARequestThatCannotBeSentIsLogged) {
  Rolle() = PROJEKT_ROLE_SERVER;
  CAlarm* pAlarm = Kommt(Mittag());
  Rolle() = PROJEKT_ROLE_CLIENT;
  // With no send function the request cannot leave. The client must log that and leave the alarm
  // unacknowledged instead of applying the change on its own.
  GetProjektModules().network.pfnSend = nullptr;
  qvtest::ErrorLogCapture log;
  m_pAlarm->QuittiereListe(Liste(pAlarm), ALARM_AKTION_QUITTIEREN);
  EXPECT_EQ(log.Field(39), (std::vector<std::string>{"Sysmod error: Alarm quit to server"}));
  EXPECT_EQ(pAlarm->m_tQuit, 0u);
  pAlarm->ExternalRelease();
}

// The list requests of a client's module and the server's answers, in one project that plays
// both roles in turn.
TEST_F(AlarmModulImNetz, AClientsModuleTakesTheServersWholeListItsStateAndItsCounters) {
  // The answers go to the asking computer, which the server knows.
  CNetworkEntry& netz = GetProjektModules().network;
  // As with the connection, the net system is a non-null handle that the double never reads
  // through.
  netz.pfnCreateNetSystem = [](CProjektRT&) { return reinterpret_cast<QV_CNetSystem*>(&Rolle()); };
  netz.pfnDeleteNetSystem = [](QV_CNetSystem*) {};
  netz.pfnIsComputerKnown = [](QV_CNetSystem&, LPCWSTR) -> BOOL { return TRUE; };
  // SetUp connected before these entries were filled, so the net objects are created again with
  // them in place.
  ASSERT_TRUE(m_pProjekt->CreateNetObjects(u"S1", u"", FALSE));
  Rolle() = PROJEKT_ROLE_SERVER;
  CAlarm* pAlarm = Kommt(Mittag());
  // The state is part of the answer. It is 1 here and set to 0 on the client below, so the final 1
  // must have come over the network.
  m_pAlarm->m_bAktiv = 1;
  Rolle() = PROJEKT_ROLE_CLIENT;
  Gesendet().clear();
  EXPECT_TRUE(m_pAlarm->StapelAnfordern());
  ASSERT_EQ(Gesendet().size(), 1u);
  EXPECT_EQ(Gesendet()[0].ziel, "S");
  EXPECT_EQ(Gesendet()[0].wModul, NETMODULE_ALARMS);
  const Bytes anfrage = Gesendet()[0].bytes;

  Rolle() = PROJEKT_ROLE_SERVER;
  Gesendet().clear();
  m_pAlarm->NetzNachricht(Empfangen(anfrage));
  // The batch of the new alarm goes to the clients before the list.
  ASSERT_EQ(Gesendet().size(), 4u);
  EXPECT_EQ(Gesendet()[1].ziel, "C");
  EXPECT_NE(dynamic_cast<QV_CNetListe*>(std::unique_ptr<CObject>(Empfangen(Gesendet()[1].bytes)).get()), nullptr);
  // Without the batch three answers remain: the state, the list and the counters. They go to the
  // computer that asked, while the batch went to all clients.
  Gesendet().erase(Gesendet().begin() + 1);
  const std::string computer = vyn::Utf16ToUtf8(c_toolsGetHostname(nullptr, FALSE).GetString());
  for (const auto& sendung : Gesendet()) EXPECT_EQ(sendung.ziel, computer);
  std::vector<Bytes> antworten;
  for (const auto& sendung : Gesendet()) antworten.push_back(sendung.bytes);

  // The client's module is off and empty until the answers come.
  Rolle() = PROJEKT_ROLE_CLIENT;
  m_pAlarm->m_bAktiv = 0;
  // Removes the server's alarm from the shared module, so the entry found later must have been
  // built from the answers.
  m_pAlarm->ListeLeeren();
  for (const Bytes& antwort : antworten) m_pAlarm->NetzNachricht(Empfangen(antwort));
  EXPECT_EQ(m_pAlarm->m_bAktiv, 1);
  ASSERT_NE(m_pAlarm->GetListe(), nullptr);
  ASSERT_EQ(m_pAlarm->GetListe()->GetCount(), 1);
  const auto* pKopie = static_cast<const CAlarm*>(m_pAlarm->GetListe()->GetHead());
  EXPECT_NE(pKopie, pAlarm);
  // The client's entry is another object; the offset identifies it as the same alarm.
  EXPECT_EQ(pKopie->GetOffset(), pAlarm->GetOffset());
  // The request was registered as a listener until its answer came, and nothing may stay behind.
  EXPECT_EQ(m_pProjekt->GetListenerRegistry().GetCount(), 0);
  pAlarm->ExternalRelease();
}

TEST_F(AlarmModulImNetz, AnAnswerForAClosedWindowChangesNothing) {
  Rolle() = PROJEKT_ROLE_CLIENT;
  QV_CEintraege liste(m_pProjekt.get());
  // No request with number 77 was made, so no listener is waiting for this answer and Execute
  // reports FALSE.
  QV_CEintragListeSchicken antwort(77, &liste);
  const Bytes bytes = Stored([&](CArchive& ar) { ar.WriteObject(&antwort); });
  std::unique_ptr<CObject> pEmpfangen(Empfangen(bytes));
  auto* pAntwort = dynamic_cast<QV_CEintragListeSchicken*>(pEmpfangen.get());
  ASSERT_NE(pAntwort, nullptr);
  EXPECT_FALSE(pAntwort->Execute(*m_pAlarm));
}

TEST_F(AlarmModulImNetz, AWindowsFilteredRequestGoesToTheServerAndIsForgottenWhenItCannot) {
  Rolle() = PROJEKT_ROLE_CLIENT;
  QV_CAmlCelFilter filter;
  filter.SetFromFiles(true);
  CProjektListener fenster;
  Gesendet().clear();
  EXPECT_TRUE(m_pAlarm->ListeAnfordern(&fenster, &filter));
  ASSERT_EQ(Gesendet().size(), 1u);
  std::unique_ptr<CObject> pAnfrage(Empfangen(Gesendet()[0].bytes));
  auto* pListeAnfordern = dynamic_cast<QV_CEintragListeAnfordern*>(pAnfrage.get());
  ASSERT_NE(pListeAnfordern, nullptr);
  EXPECT_EQ(pListeAnfordern->GetArt(), QV_CEintragListeAnfordern::ART_ALARME);
  EXPECT_NE(dynamic_cast<const QV_CAmlCelFilter*>(pListeAnfordern->GetFilter()), nullptr);
  // The registry leads from the request number to the waiting listener, which is how the answer
  // finds its window.
  EXPECT_EQ(m_pProjekt->GetListenerRegistry().Find(pListeAnfordern->GetAnfrage()), &fenster);
  // No answer is delivered in this test, so the registration is removed by hand before the window
  // is used again.
  fenster.RemoveProjekt(m_pProjekt.get(), 0);

  GetProjektModules().network.pfnSend = nullptr;
  qvtest::ErrorLogCapture log;
  EXPECT_FALSE(m_pAlarm->ListeAnfordern(&fenster, &filter));
  EXPECT_EQ(log.Field(39), (std::vector<std::string>{"Sysmod error: Advise for AML List not sent to Server!"}));
  // A request that failed to go out must not leave a registration, since no answer would ever
  // remove it.
  EXPECT_EQ(m_pProjekt->GetListenerRegistry().GetCount(), 0);
}

// A listener marked for deletion after its delivery, which counts what it was handed.
class EinmalHoerer : public CProjektListener {
 public:
  // The 1 passed to the base marks the listener for deletion. The references point to variables of
  // the test, which must outlive it; they stay readable after the listener has deleted itself.
  EinmalHoerer(int& nGeliefert, bool& bGeloescht) : CProjektListener(1), m_nGeliefert(nGeliefert), m_bGeloescht(bGeloescht) {}
  ~EinmalHoerer() override { m_bGeloescht = true; }
  BOOL OnListe(QV_CEintraege* pListe) override {
    // -1 stands for a null list, so a 0 means that an empty list was really delivered.
    m_nGeliefert = pListe != nullptr ? static_cast<int>(pListe->GetCount()) : -1;
    return TRUE;
  }

 private:
  int& m_nGeliefert;
  bool& m_bGeloescht;
};

// The listener is created with new and never deleted by the test, so the module must free it on
// three paths: after a local delivery, after the server's answer and after a failed send.
TEST_F(AlarmModulImNetz, AListenerMarkedForDeletionGoesAfterItsListHereOrFromTheServerOrWhenNoneWillCome) {
  Rolle() = PROJEKT_ROLE_SERVER;
  Kommt(Mittag())->ExternalRelease();
  // A start value that OnListe cannot produce, so an undelivered list is told apart from an empty
  // or a null one.
  int nGeliefert = -2;
  bool bGeloescht = false;
  // In the server role the list is at hand, so delivery and deletion both happen before the call
  // returns.
  EXPECT_TRUE(m_pAlarm->ListeAnfordern(new EinmalHoerer(nGeliefert, bGeloescht), nullptr));
  EXPECT_EQ(nGeliefert, 1);
  EXPECT_TRUE(bGeloescht) << "delivered here";

  Rolle() = PROJEKT_ROLE_CLIENT;
  QV_CAmlCelFilter filter;
  filter.SetFromFiles(true);
  nGeliefert = -2;
  bGeloescht = false;
  Gesendet().clear();
  EXPECT_TRUE(m_pAlarm->ListeAnfordern(new EinmalHoerer(nGeliefert, bGeloescht), &filter));
  EXPECT_FALSE(bGeloescht) << "waits for the server's answer";
  ASSERT_EQ(Gesendet().size(), 1u);
  std::unique_ptr<CObject> pAnfrage(Empfangen(Gesendet()[0].bytes));
  auto* pListeAnfordern = dynamic_cast<QV_CEintragListeAnfordern*>(pAnfrage.get());
  ASSERT_NE(pListeAnfordern, nullptr);
  QV_CEintraege liste(m_pProjekt.get());
  // The answer has to carry the number read from the request, or it would not reach the listener.
  QV_CEintragListeSchicken antwort(pListeAnfordern->GetAnfrage(), &liste);
  std::unique_ptr<CObject> pEmpfangen(Empfangen(Stored([&](CArchive& ar) { ar.WriteObject(&antwort); })));
  auto* pAntwort = dynamic_cast<QV_CEintragListeSchicken*>(pEmpfangen.get());
  ASSERT_NE(pAntwort, nullptr);
  EXPECT_TRUE(pAntwort->Execute(*m_pAlarm));
  EXPECT_EQ(nGeliefert, 0);
  EXPECT_TRUE(bGeloescht) << "delivered from the server";
  EXPECT_EQ(m_pProjekt->GetListenerRegistry().GetCount(), 0);

  GetProjektModules().network.pfnSend = nullptr;
  qvtest::ErrorLogCapture log;
  bGeloescht = false;
  EXPECT_FALSE(m_pAlarm->ListeAnfordern(new EinmalHoerer(nGeliefert, bGeloescht), &filter));
  // Here the failed call is the last chance to delete the listener.
  EXPECT_TRUE(bGeloescht) << "no answer will come";
}

// The message concerns the variable, not one alarm. It is built from raw bytes and run against the
// project itself, and the server's forwarded copy must have the same bytes.
TEST_F(AlarmModulImNetz, ACompleteBlinkAcknowledgementEndsTheBlinkingAndTheServerPassesItOn) {
  for (WORD wRolle : {PROJEKT_ROLE_SERVER, PROJEKT_ROLE_CLIENT}) {
    Rolle() = wRolle;
    m_pVariable->SetBlinking(TRUE);
    // All three marks are set before the message runs; the blinking and the Rema mark are then
    // checked to be gone.
    m_pVariable->SetBlinkAckFlag(TRUE);
    m_pVariable->SetRemaBlink(TRUE);
    Gesendet().clear();
    archive_bytes::Lay lay;
    lay.newClass("QV_CNetBlinkQuit").dw(m_pVariable->GetId());
    std::unique_ptr<CObject> pNachricht(Empfangen(lay));
    auto* pBlinkQuit = dynamic_cast<QV_CNetBlinkQuit*>(pNachricht.get());
    ASSERT_NE(pBlinkQuit, nullptr);
    EXPECT_TRUE(pBlinkQuit->Execute(m_pProjekt.get()));
    EXPECT_FALSE(m_pVariable->IsBlinking()) << wRolle;
    EXPECT_FALSE(m_pVariable->GetRemaBlink()) << wRolle;
    if (wRolle == PROJEKT_ROLE_SERVER) {
      ASSERT_EQ(Gesendet().size(), 1u);
      EXPECT_EQ(Gesendet()[0].ziel, "C");
      EXPECT_EQ(Gesendet()[0].wModul, NETMODULE_PROJEKT);
      EXPECT_EQ(Gesendet()[0].bytes, lay.get());
    } else {
      EXPECT_TRUE(Gesendet().empty());
    }
  }
  // An unknown variable changes nothing.
  EXPECT_TRUE(QV_CNetBlinkQuit(m_pProjekt.get(), 0xFFFF).Execute(m_pProjekt.get()));
}

// Follows an event from a client to the server's event list: it is posted in the client role,
// recorded as a message, read back and run in the server role.
TEST_F(AlarmModulImNetz, AClientsSystemEventIsEnteredByTheServer) {
  m_pCel->m_bAktiv = 1;
  ASSERT_NE(m_pCel->GetListe(), nullptr);
  const INT_PTR nVorher = m_pCel->GetListe()->GetCount();
  Rolle() = PROJEKT_ROLE_CLIENT;
  Gesendet().clear();
  CCelSystem ereignis(m_pProjekt.get(), u"@Client event", nullptr, u"0042");
  // Posting succeeds on the client although nothing is entered there, because the event was handed
  // to the server.
  EXPECT_TRUE(ereignis.Post(FALSE, FALSE));
  EXPECT_EQ(m_pCel->GetListe()->GetCount(), nVorher);  // not entered on the client
  ASSERT_EQ(Gesendet().size(), 1u);
  EXPECT_EQ(Gesendet()[0].ziel, "S");
  EXPECT_EQ(Gesendet()[0].wModul, NETMODULE_EVENTS);

  Rolle() = PROJEKT_ROLE_SERVER;
  std::unique_ptr<CObject> pNachricht(Empfangen(Gesendet()[0].bytes));
  auto* pSysMldg = dynamic_cast<QV_CEintragSysMldg*>(pNachricht.get());
  ASSERT_NE(pSysMldg, nullptr);
  ASSERT_NE(pSysMldg->GetEreignis(), nullptr);
  EXPECT_EQ(pSysMldg->GetEreignis()->m_strUser, u"0042");
  EXPECT_TRUE(pSysMldg->Execute(*m_pCel));
  // The event enters the list once, on the server, with the user it was created for.
  EXPECT_EQ(m_pCel->GetListe()->GetCount(), nVorher + 1);

  // A body whose object is not a system event is refused.
  archive_bytes::Lay fremd;
  fremd.newClass("QV_CEintragSysMldg").newClass("QV_CNetAktiv").dw(1);
  ExpectArchiveException([&] { std::unique_ptr<CObject> p(Empfangen(fremd)); });
}

}  // namespace


namespace {

// The classes of a received batch's messages, in order.
std::vector<std::string> Klassen(const QV_CNetListe& paket) {
  // The order matters to the tests, because a receiver has to see an alarm come before it is
  // acknowledged or comes again.
  std::vector<std::string> klassen;
  for (POSITION pos = paket.GetNachrichten().GetHeadPosition(); pos != nullptr;)
    klassen.emplace_back(paket.GetNachrichten().GetNext(pos)->GetRuntimeClass()->m_lpszClassName);
  return klassen;
}

// Three changes of one alarm are gathered into one batch, which is then played twice to an emptied
// client list. The later going of the alarm is sent as a second batch and also played twice.
TEST_F(AlarmModulImNetz, TheServerSendsAnAlarmsChangesInOneBatchAndAClientFollowsThemOnce) {
  Rolle() = PROJEKT_ROLE_SERVER;
  CEintragSpeicher& speicher = *m_pProjekt->GetEintragSpeicher();
  // Flushes changes left from setting up, so the next batch holds only what this test does.
  speicher.Zyklus();
  Gesendet().clear();
  CAlarm* pAlarm = Kommt(Mittag());
  m_pAlarm->QuittiereListe(Liste(pAlarm), ALARM_AKTION_QUITTIEREN);
  ASSERT_TRUE(pAlarm->Reaktiviert(m_pVariable, Mittag() + 3, 0));
  // Only the blink acknowledgement goes at once; the batch waits for the cycle.
  EXPECT_TRUE(Pakete().empty());
  // Drops the blink acknowledgement that was sent at once; the lambda below expects the batch to
  // be the only send.
  Gesendet().clear();
  // The server's batch as a client receives it.
  auto paket = [&] {
    speicher.Zyklus();
    EXPECT_EQ(Gesendet().size(), 1u);
    // The failed expectation above does not end the lambda, so the empty record must be caught
    // before its first element is read.
    if (Gesendet().empty()) return Bytes{};
    EXPECT_EQ(Gesendet()[0].ziel, "C");
    EXPECT_EQ(Gesendet()[0].wModul, NETMODULE_ALARMS);
    EXPECT_EQ(Gesendet()[0].nPrioritaet, 1);
    const Bytes bytes = Gesendet()[0].bytes;
    Gesendet().clear();
    return bytes;
  };
  const Bytes erstes = paket();
  {
    std::unique_ptr<CObject> pEmpfangen(Empfangen(erstes));
    auto* pPaket = dynamic_cast<QV_CNetListe*>(pEmpfangen.get());
    ASSERT_NE(pPaket, nullptr);
    EXPECT_EQ(Klassen(*pPaket),
              (std::vector<std::string>{"QV_CEintragKommt", "QV_CEintragQuit", "QV_CEintragReaktiviert"}));
  }
  speicher.Zyklus();
  EXPECT_TRUE(Gesendet().empty()) << "an empty batch is not sent";

  // The client's list is empty until the batch comes; a batch that comes twice changes nothing.
  Rolle() = PROJEKT_ROLE_CLIENT;
  // Swaps the module's list for an empty one to play the client. The server's alarm survives
  // through the test's reference and is used again further down.
  m_pAlarm->OnListe(new CEintragListe(m_pProjekt.get()));
  std::vector<std::pair<UINT, UINT>> zaehler;
  for (int nMal = 0; nMal < 2; ++nMal) {
    SCOPED_TRACE(nMal);
    m_pAlarm->NetzNachricht(Empfangen(erstes));
    ASSERT_EQ(m_pAlarm->GetListe()->GetCount(), 1);
    const auto* pKopie = static_cast<const CAlarm*>(m_pAlarm->GetListe()->GetHead());
    EXPECT_NE(pKopie, pAlarm);
    EXPECT_EQ(pKopie->GetOffset(), pAlarm->GetOffset());
    EXPECT_EQ(pKopie->m_tQuit, pAlarm->m_tQuit);
    EXPECT_EQ(CString(pKopie->m_szUser), CString(pAlarm->m_szUser));
    EXPECT_EQ(pKopie->m_tReaktiviert, Mittag() + 3);
    // Still 1 after the second pass: the client recognises changes it already has and does not
    // count them again.
    EXPECT_EQ(pKopie->m_wAnzReaktiviert, 1);
    EXPECT_EQ(pKopie->GetZustand(), ZUSTAND_REAKTIVIERT);
    // The received alarm is one of its variable's current alarms.
    ASSERT_NE(m_pVariable->GetAlarmList(), nullptr);
    EXPECT_NE(m_pVariable->GetAlarmList()->Find(const_cast<CAlarm*>(pKopie)), nullptr);
    EXPECT_EQ(static_cast<CEintragListe*>(m_pAlarm->GetListe())->FindeAlarm(m_pVariable, pAlarm->m_dwGrenzwert), pKopie);
    // The counters are noted after each pass and compared after the loop, because the entry alone
    // would not show a double count.
    zaehler.emplace_back(m_pAlarm->m_nAnzahl, m_pAlarm->m_nQuittiert);
  }
  EXPECT_EQ(zaehler[0], zaehler[1]) << "counted once";
  EXPECT_TRUE(Gesendet().empty()) << "a client sends nothing on";

  // The acknowledged alarm goes on the server and leaves the client's list.
  Rolle() = PROJEKT_ROLE_SERVER;
  // The alarm was acknowledged earlier, so going is the last step that takes it off the list.
  ASSERT_TRUE(pAlarm->Geht(m_pVariable, Mittag() + 5, 250));
  const Bytes zweites = paket();
  Rolle() = PROJEKT_ROLE_CLIENT;
  m_pAlarm->NetzNachricht(Empfangen(zweites));
  EXPECT_EQ(m_pAlarm->GetListe()->GetCount(), 0);
  EXPECT_EQ(static_cast<CEintragListe*>(m_pAlarm->GetListe())->FindeAlarm(m_pVariable, pAlarm->m_dwGrenzwert), nullptr);
  m_pAlarm->NetzNachricht(Empfangen(zweites));  // finds nothing to change
  EXPECT_EQ(m_pAlarm->GetListe()->GetCount(), 0);
  pAlarm->ExternalRelease();
}

// The messages describe an alarm that the receiving list lacks. A client must ignore them, while a
// standby in step with the server can find the entry in its daily file and must record the
// acknowledgement there.
TEST_F(AlarmModulImNetz, AChangeOfAnEntryTheReceiverDoesNotHoldIsAppliedOnlyByAStandbyFromItsFile) {
  Rolle() = PROJEKT_ROLE_SERVER;
  CAlarm* pAlarm = Kommt(Mittag());
  // Completes the writing, which gives the alarm the file offset by which the standby finds it
  // later.
  m_pProjekt->GetEintragSpeicher()->Abschliesse();
  ASSERT_NE(pAlarm->GetOffset(), 0u);
  CAlarm acknowledged(m_pProjekt.get());
  // The changes are made on a copy, so the real alarm and its entry in the file remain
  // unacknowledged until a message changes them.
  acknowledged.Kopieren(*pAlarm);
  acknowledged.m_tQuit = Mittag() + 1;
  std::u16string(u"Max").copy(acknowledged.m_szUser, 4);
  acknowledged.m_tGeht = Mittag() + 2;
  const QV_CEintragQuit quit(acknowledged);
  const QV_CEintragGeht geht(acknowledged);
  // Sends a message through its byte form and runs the object that was read, so the test covers
  // what a receiver gets and not the sender's object.
  auto empfange = [&](const CObject& nachricht) {
    std::unique_ptr<CObject> p(Empfangen(Stored([&](CArchive& ar) { ar.WriteObject(const_cast<CObject*>(&nachricht)); })));
    return static_cast<QV_CNet&>(*p).Execute(*m_pAlarm);
  };
  // An empty list that, like the module's, writes the daily files.
  auto* pLeer = new CEintragListe(m_pProjekt.get());
  pLeer->m_bRing = FALSE;
  m_pAlarm->OnListe(pLeer);

  Rolle() = PROJEKT_ROLE_CLIENT;
  EXPECT_FALSE(empfange(quit));
  EXPECT_FALSE(empfange(geht));
  EXPECT_EQ(m_pAlarm->GetListe()->GetCount(), 0) << "no entry is made";

  Rolle() = PROJEKT_ROLE_STANDBY;
  m_pAlarm->m_bSynchron = 1;
  // Tried before the acknowledgement, so the refusal cannot be explained by anything the other
  // message did to the file.
  EXPECT_FALSE(empfange(geht)) << "a goes message never re-reads the file";
  EXPECT_TRUE(empfange(quit));
  // The change has to be on disk before the entry is read back.
  m_pProjekt->GetEintragSpeicher()->Abschliesse();
  CAlarm gelesen(m_pProjekt.get());
  // File name and offset together locate the entry. Reading it into a fresh object shows what was
  // written, not what is still in memory.
  gelesen.SetDateiNameText(pAlarm->GetDateiName());
  gelesen.SetOffset(pAlarm->GetOffset());
  ASSERT_EQ(gelesen.NeuLesen(), 1);
  EXPECT_EQ(gelesen.m_tQuit, Mittag() + 1) << "the standby wrote the acknowledgement into its file";
  EXPECT_EQ(CString(gelesen.m_szUser), u"Max");
  pAlarm->ExternalRelease();
}

// m_bSpontan decides who receives the event batch: if set, it goes to the clients; if not, it goes
// to the partner computer, here "SB".
TEST_F(AlarmModulImNetz, TheEventBatchGoesToTheClientsOnlyWhenTheEventModuleTellsAtOnce) {
  m_pCel->m_bAktiv = 1;
  Rolle() = PROJEKT_ROLE_SERVER;
  GetProjektModules().network.pfnCreateNetSystem = [](CProjektRT&) { return reinterpret_cast<QV_CNetSystem*>(&Rolle()); };
  GetProjektModules().network.pfnDeleteNetSystem = [](QV_CNetSystem*) {};
  GetProjektModules().network.pfnPartnerName = [](QV_CNetSystem&) { return CString(u"SB"); };
  ASSERT_TRUE(m_pProjekt->CreateNetObjects(u"S1", u"", FALSE));
  CEintragSpeicher& speicher = *m_pProjekt->GetEintragSpeicher();
  for (BOOL bSpontan : {TRUE, FALSE}) {
    SCOPED_TRACE(bSpontan);
    m_pCel->m_bSpontan = bSpontan;
    // Empties the batch left by the previous pass and by the setup, so exactly one send follows.
    speicher.Zyklus();
    Gesendet().clear();
    CCelSystem ereignis(m_pProjekt.get(), u"@Server event", nullptr, u"0042");
    ASSERT_TRUE(ereignis.Post(FALSE, FALSE));
    speicher.Zyklus();
    ASSERT_EQ(Gesendet().size(), 1u);
    EXPECT_EQ(Gesendet()[0].ziel, bSpontan ? "C" : "SB");
    EXPECT_EQ(Gesendet()[0].wModul, NETMODULE_EVENTS);
    std::unique_ptr<CObject> pEmpfangen(Empfangen(Gesendet()[0].bytes));
    auto* pPaket = dynamic_cast<QV_CNetListe*>(pEmpfangen.get());
    ASSERT_NE(pPaket, nullptr);
    EXPECT_EQ(Klassen(*pPaket), (std::vector<std::string>{"QV_CEintragKommt"}));
  }
}

// The failed send is logged, and the alarm itself keeps its state; losing the message must not
// undo the change on the server.
TEST_F(AlarmModulImNetz, ABatchThatCannotBeSentIsLoggedAndDropped) {
  Rolle() = PROJEKT_ROLE_SERVER;
  CEintragSpeicher& speicher = *m_pProjekt->GetEintragSpeicher();
  // Sends what is pending while sending still works, so the log holds the one failure under test.
  speicher.Zyklus();
  GetProjektModules().network.pfnSend = nullptr;
  CAlarm* pAlarm = Kommt(Mittag());
  qvtest::ErrorLogCapture log;
  speicher.Zyklus();
  EXPECT_EQ(log.Field(39), (std::vector<std::string>{"SysMod error: QV_CNetListe - data send to clients!"}));
  EXPECT_EQ(pAlarm->GetZustand(), ZUSTAND_KOMMT) << "the entry stays changed here";
  pAlarm->ExternalRelease();
}

}  // namespace

namespace {

// The module's registration as the network calls it.
const CNetModuleInfo* Registrierung(DWORD dwModul) {
  // Returns null for a module that is not registered, and the caller must check for that.
  for (auto& pInfo : Angemeldet())
    if (pInfo->m_dwModule == dwModul) return pInfo.get();
  return nullptr;
}

int Status(DWORD dwModul, WORD wRolle, DWORD dwStatus) {
  QV_CNetStatus status(dwStatus);
  const CNetModuleInfo* pInfo = Registrierung(dwModul);
  // -1 marks a missing registration, so it cannot be mistaken for the TRUE or FALSE that the
  // module answers.
  return pInfo != nullptr ? pInfo->CallStatus(wRolle, status) : -1;
}

// What the file load was asked, and whether the module held its messages during the load.
std::vector<std::string>& Geholt() {
  static std::vector<std::string> geholt;
  return geholt;
}
int& NetzZustand() {
  // The state the double reports for the net system: the tests use 1 for ready and 0 for not
  // ready.
  static int nZustand = 1;
  return nZustand;
}
CDlgAllg*& Holender() {
  // The module whose holding state is noted while files load. It must be set before a transfer
  // starts, because the load function dereferences it.
  static CDlgAllg* pModul = nullptr;
  return pModul;
}

// Adds a net system to the network double that records the file transfer instead of doing it, and
// registers both modules so that tests can send them network status changes.
class AlarmModulAbgleich : public AlarmModulImNetz {
 protected:
  void SetUp() override {
    AlarmModulImNetz::SetUp();
    CNetworkEntry& netz = GetProjektModules().network;
    netz.pfnCreateNetSystem = [](CProjektRT&) { return reinterpret_cast<QV_CNetSystem*>(&Rolle()); };
    netz.pfnDeleteNetSystem = [](QV_CNetSystem*) {};
    netz.pfnState = [](QV_CNetSystem&) { return NetzZustand(); };
    netz.pfnAddLoadFile = [](QV_CNetSystem&, LPCWSTR pszMuster, LPCWSTR pszOrdner) {
      Geholt().push_back(vyn::Utf16ToUtf8(pszMuster) + " in " + vyn::Utf16ToUtf8(pszOrdner));
    };
    netz.pfnLoadFilesFromServer = [](QV_CNetSystem&, WORD wModul, BOOL, BOOL) {
      // Asks the module during the load itself, since afterwards the holding has already ended and
      // could no longer be seen.
      Geholt().push_back("load " + std::to_string(wModul) + (Holender()->IsHaltend() ? " holding" : ""));
      return TRUE;
    };
    // The base set up its connection without a net system, so the objects are created again now
    // that the entries are filled.
    ASSERT_TRUE(m_pProjekt->CreateNetObjects(u"S1", u"", FALSE));
    Geholt().clear();
    NetzZustand() = 1;
    m_pAlarm->NetzModulAnmelden();
    m_pCel->NetzModulAnmelden();
  }
  void TearDown() override {
    // The module it points to belongs to this fixture and does not outlive it.
    Holender() = nullptr;
    AlarmModulImNetz::TearDown();
  }
  // The raw form of the message: the class tag and one state byte. Tests use it both as the
  // expected bytes and as input.
  static Bytes Abgleich(BYTE byZustand) {
    archive_bytes::Lay lay;
    lay.newClass("QV_CDateiAbgleichAML_CEL").b(byZustand);
    return lay.get();
  }
};

// The alarm and the event module go through the same steps with their own file patterns and module
// numbers. Messages must be held while the files load, or changes arriving meanwhile would meet
// files that are being replaced.
TEST_F(AlarmModulAbgleich, TheStandbyCopiesTheModulesFilesWhileItHoldsMessagesAndTellsTheServer) {
  Rolle() = PROJEKT_ROLE_STANDBY;
  // The computer name stays a placeholder in the expected path; the module passes it on without
  // filling it in.
  const std::string ordner = vyn::Utf16ToUtf8(m_pProjekt->GetAlternateDataPath().GetString()) + "%COMPUTERNAME%\\" +
                             vyn::Utf16ToUtf8(CString(m_pProjekt->GetName()).GetString());
  struct Fall {
    DWORD dwModul;
    CDlgAllg* pModul;
    std::vector<std::string> geholt;
  };
  for (const Fall& fall : {Fall{NETMODULE_ALARMS, m_pAlarm.get(), {"*.AML in " + ordner, "ALARM.BIN in " + ordner, "load 2 holding"}},
                           Fall{NETMODULE_EVENTS, m_pCel.get(), {"*.CEL in " + ordner, "CEL.BIN in " + ordner, "load 3 holding"}}}) {
    SCOPED_TRACE(fall.dwModul);
    Holender() = fall.pModul;
    Geholt().clear();
    Gesendet().clear();
    EXPECT_EQ(Status(fall.dwModul, NETROLE_STANDBY, Status_SBDateiAbgleich), TRUE);
    // The order counts: both file patterns are added first, then the load starts, and the module
    // is holding at that moment.
    EXPECT_EQ(Geholt(), fall.geholt);
    EXPECT_FALSE(fall.pModul->IsHaltend());
    // Being in step is what later lets the standby apply changes to its files.
    EXPECT_EQ(fall.pModul->m_bSynchron, 1);
    ASSERT_EQ(Gesendet().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(Gesendet()[i].ziel, "S");
      EXPECT_EQ(Gesendet()[i].wModul, fall.dwModul);
      EXPECT_EQ(Gesendet()[i].nPrioritaet, 2);
    }
    // State 2 announces the start of the copying and state 1 its end, so the server can lower its
    // batches to bulk priority in between.
    EXPECT_EQ(Gesendet()[0].bytes, Abgleich(2));
    EXPECT_EQ(Gesendet()[1].bytes, Abgleich(1));

    // The end of the transfer as its own status.
    Gesendet().clear();
    EXPECT_EQ(Status(fall.dwModul, NETROLE_STANDBY, Status_SBDateiAbgleichEnde), TRUE);
    ASSERT_EQ(Gesendet().size(), 1u);
    EXPECT_EQ(Gesendet()[0].bytes, Abgleich(1));
  }

  // Not ready: no transfer, holding ends.
  NetzZustand() = 0;
  Gesendet().clear();
  // Holding is switched on by hand first, so the check below shows that the refused transfer ended
  // it.
  m_pAlarm->HalteNachrichten();
  EXPECT_EQ(Status(NETMODULE_ALARMS, NETROLE_STANDBY, Status_SBDateiAbgleich), FALSE);
  EXPECT_FALSE(m_pAlarm->IsHaltend());
  EXPECT_TRUE(Gesendet().empty());
}

// Each round sends a state to both modules, makes one alarm change and one event, and runs the
// cycle. The alarm batch goes to the clients and the event batch to the standby.
TEST_F(AlarmModulAbgleich, WhileTheStandbyCopiesTheServerSendsItsBatchesAsBulkAndTheClientsAtNormalPriority) {
  Rolle() = PROJEKT_ROLE_SERVER;
  GetProjektModules().network.pfnPartnerName = [](QV_CNetSystem&) { return CString(u"SB"); };
  m_pCel->m_bAktiv = 1;
  // Without this the event batch would go to the clients, and the standby's priority could not be
  // observed.
  m_pCel->m_bSpontan = 0;
  CEintragSpeicher& speicher = *m_pProjekt->GetEintragSpeicher();
  CAlarm* pAlarm = Kommt(Mittag());
  speicher.Zyklus();
  const BYTE zustaende[] = {2, 1, 7};
  std::vector<std::string> sendungen;
  for (int i = 0; i < 3; ++i) {
    for (CDlgAllg* pModul : {static_cast<CDlgAllg*>(m_pAlarm.get()), static_cast<CDlgAllg*>(m_pCel.get())}) {
      // Execute runs on the module directly, so the message is read anew for each module.
      std::unique_ptr<CObject> pAbgleich(Empfangen(Abgleich(zustaende[i])));
      auto* pNachricht = dynamic_cast<QV_CDateiAbgleichAML_CEL*>(pAbgleich.get());
      ASSERT_NE(pNachricht, nullptr);
      EXPECT_EQ(pNachricht->GetZustand(), zustaende[i]);
      EXPECT_EQ(pNachricht->Execute(*pModul), zustaende[i] != 7) << "an unknown state is no priority";
    }
    Gesendet().clear();
    // The time moves on by one second a round, so each round brings a real change to send.
    ASSERT_TRUE(pAlarm->Reaktiviert(m_pVariable, Mittag() + 3 + i, 0));
    CCelSystem ereignis(m_pProjekt.get(), u"@Server event", nullptr, u"0042");
    ASSERT_TRUE(ereignis.Post(FALSE, FALSE));
    speicher.Zyklus();
    // Filters out what is not a batch, since other messages may be sent at once and would disturb
    // the comparison.
    for (const Sendung& paket : Pakete()) sendungen.push_back(paket.ziel + " " + std::to_string(paket.nPrioritaet));
  }
  // State 2 raises just the standby's number, to "SB 2", while the clients stay at 1. State 1 sets
  // it back, and the unknown 7 is refused and leaves the 1 in place.
  EXPECT_EQ(sendungen, (std::vector<std::string>{"C 1", "SB 2", "C 1", "SB 1", "C 1", "SB 1"}));
  pAlarm->ExternalRelease();
}

TEST_F(AlarmModulAbgleich, AClientAsksForTheServersListAgainWhenTheServerIsOnline) {
  Rolle() = PROJEKT_ROLE_CLIENT;
  for (DWORD dwStatus : {DWORD(Status_Valid), DWORD(Status_SimToCl_End)}) {
    Gesendet().clear();
    EXPECT_EQ(Status(NETMODULE_ALARMS, NETROLE_CLIENT, dwStatus), TRUE);
    ASSERT_EQ(Gesendet().size(), 1u) << dwStatus;
    std::unique_ptr<CObject> pAnfrage(Empfangen(Gesendet()[0].bytes));
    auto* pListeAnfordern = dynamic_cast<QV_CEintragListeAnfordern*>(pAnfrage.get());
    ASSERT_NE(pListeAnfordern, nullptr);
    EXPECT_EQ(pListeAnfordern->GetArt(), QV_CEintragListeAnfordern::ART_ALARMSTAPEL);
    // The answer never comes in this test, so the request is taken out of the registry; the count
    // at the end expects none.
    m_pAlarm->RemoveProjekt(m_pProjekt.get(), pListeAnfordern->GetAnfrage());
  }
  // An event module that does not tell its changes at once does not ask.
  m_pCel->m_bSpontan = 0;
  Gesendet().clear();
  // The status still counts as handled; the module merely has no reason to ask.
  EXPECT_EQ(Status(NETMODULE_EVENTS, NETROLE_CLIENT, Status_Valid), TRUE);
  EXPECT_TRUE(Gesendet().empty());

  GetProjektModules().network.pfnSend = nullptr;
  qvtest::ErrorLogCapture log;
  Status(NETMODULE_ALARMS, NETROLE_CLIENT, Status_Valid);
  EXPECT_EQ(log.Field(39), (std::vector<std::string>{"Sysmod error: Advise for AML Stack could not be sent to server!"}));
  EXPECT_EQ(m_pProjekt->GetListenerRegistry().GetCount(), 0);
}

TEST_F(AlarmModulAbgleich, AReceivedFileStatusWaitsUntilTheModuleIsInStep) {
  archive_bytes::Lay lay;  // the version tag, the name, created and modified
  // The bytes are laid out by hand so that reading and writing are checked against a fixed form
  // and not only against each other.
  lay.newClass("QV_CDateiStatusAML_CEL").w(6500).w(1).s(u"A091220.AML").dw(1261306800).dw(1261310400);
  std::unique_ptr<CObject> pObjekt(Empfangen(lay));
  auto* pNachricht = dynamic_cast<QV_CDateiStatusAML_CEL*>(pObjekt.get());
  ASSERT_NE(pNachricht, nullptr);
  EXPECT_EQ(pNachricht->GetStatus().GetFileName(), u"A091220.AML");
  EXPECT_EQ(pNachricht->GetStatus().GetModified().GetTime(), 1261310400);
  // Writing the object again must give the same bytes, which shows that no field was lost or
  // changed in reading.
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pNachricht); }), lay.get());
  m_pAlarm->m_bSynchron = 0;
  // FALSE reports that the message was not applied, as the module is not yet in step.
  EXPECT_FALSE(pNachricht->Execute(*m_pAlarm));
  m_pAlarm->m_bSynchron = 1;
  EXPECT_TRUE(pNachricht->Execute(*m_pAlarm)) << "a missing file is no failure";
}

// The server's status line's alarm reaches the client's status line with the module's list.
TEST_F(AlarmModulAbgleich, TheClientsStatusLineFollowsTheServers) {
  projekt_test::Display display;
  auto* pZeile = new CAlarmZeileWnd(m_pProjekt.get());
  m_pAlarm->SetStatusZeile(pZeile);
  CProjektListe::Get().SetCurrentProjekt(m_pProjekt.get());
  // The line and the main project go before the display does.
  struct Aufraeumen {
    CDlgAlarm& modul;
    // Runs on each way out, including a failed ASSERT. It is declared after the display and is
    // therefore destroyed before it.
    ~Aufraeumen() {
      CProjektListe::Get().SetCurrentProjekt(nullptr);
      // The window exists only if Erzeuge succeeded, so the handle is checked before it is
      // destroyed.
      if (modul.GetStatusZeile()->GetSafeHwnd() != nullptr) modul.GetStatusZeile()->DestroyWindow();
      modul.SetStatusZeile(nullptr);
    }
  } aufraeumen{*m_pAlarm};
  ASSERT_TRUE(pZeile->Erzeuge(nullptr));
  GetProjektModules().network.pfnIsComputerKnown = [](QV_CNetSystem&, LPCWSTR) -> BOOL { return TRUE; };

  Rolle() = PROJEKT_ROLE_SERVER;
  CAlarm* pAlarm = Kommt(Mittag());
  ASSERT_NE(pZeile->GetShownAlarm(), nullptr);
  QV_CEintragListeAnfordern anfrage(QV_CEintragListeAnfordern::ART_ALARMSTAPEL, 9, nullptr, m_pProjekt.get());
  std::unique_ptr<CObject> pAnfrage(Empfangen(Stored([&](CArchive& ar) { ar.WriteObject(&anfrage); })));
  // Sends the new alarm's batch beforehand, so the four messages counted below are the answer
  // alone.
  m_pProjekt->GetEintragSpeicher()->Zyklus();
  Gesendet().clear();
  static_cast<QV_CNet&>(*pAnfrage).Execute(*m_pAlarm);
  ASSERT_EQ(Gesendet().size(), 4u) << "state, list, counters and the status line's alarm";
  const Bytes status = Gesendet()[3].bytes;

  Rolle() = PROJEKT_ROLE_CLIENT;
  // Empties the line, which both roles share here, so the alarm shown later must come from the
  // message.
  pZeile->Clear();
  {
    std::unique_ptr<CObject> pStatus(Empfangen(status));
    auto* pSchicken = dynamic_cast<QV_CEintragSchickenStatus*>(pStatus.get());
    ASSERT_NE(pSchicken, nullptr);
    ASSERT_NE(pSchicken->GetAlarm(), nullptr);
    EXPECT_TRUE(pSchicken->Execute(*m_pAlarm));
  }
  ASSERT_NE(pZeile->GetShownAlarm(), nullptr);
  // Compares the content, because the client shows an alarm built from the message and not the
  // server's object.
  EXPECT_TRUE(pZeile->GetShownAlarm()->IsGleich(pAlarm));
  EXPECT_TRUE(pZeile->IsWindowVisible());

  // The server's line shows nothing: the client's line clears the alarm of its project.
  EXPECT_TRUE(QV_CEintragSchickenStatus(m_pProjekt.get(), nullptr).Execute(*m_pAlarm));
  EXPECT_EQ(pZeile->GetShownAlarm(), nullptr);

  // Losing the server clears it too.
  {
    std::unique_ptr<CObject> pStatus(Empfangen(status));
    // Fills the line again, so the loss of the server below has something to clear.
    static_cast<QV_CNet&>(*pStatus).Execute(*m_pAlarm);
  }
  ASSERT_NE(pZeile->GetShownAlarm(), nullptr);
  EXPECT_EQ(Status(NETMODULE_ALARMS, NETROLE_CLIENT, Status_ClToSim_Beginn), TRUE);
  EXPECT_EQ(pZeile->GetShownAlarm(), nullptr);

  pAlarm->ExternalRelease();
}

}  // namespace
