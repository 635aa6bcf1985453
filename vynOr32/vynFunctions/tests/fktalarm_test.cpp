// The alarm functions: their records at each version gate (with and without a list filter),
// the switch of alarm processing, the acknowledgement without a filter, the blink
// acknowledgement through a recording main window, groups and classes, and the group's
// connection.
#include <gtest/gtest.h>

#include "FktTypeTesting.h"
#include "SystemValueTesting.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/vynFunctions/FktAlarm.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktQueue.h"

namespace {

using namespace fkt_test;

// Runs the alarm functions against a project whose alarm module and group list belong to this
// fixture. A record test compares the stored bytes with a laid-out record and looks at what loads
// from it. An execution test calls Execute and then reads the effect from the module, the groups,
// the profile entry or the values recorded for system and status variables. The project holds
// plain pointers to the fixture's objects, so whatever a test attaches has to be detached before
// it goes away.
class FktAlarmTest : public FunctionTest {
 protected:
  CWinApp app{u"alarmtest"};
  CDlgAlarm alarm{plant.get()};
  CGruppenListe groups{plant.get(), 1};

  void SetUp() override {
    FunctionTest::SetUp();
    plant->SetAlarmModules(&alarm, nullptr);
    plant->SetAlarmContainers(&groups, nullptr, nullptr);
    // Alarm processing starts switched on, which the tests rely on when they expect the first ON
    // to change nothing.
    alarm.m_bAktiv = 1;
    alarm.LadeRingDatei();
  }
  // The alarm module and the groups are destroyed before the members of the base class, so the
  // project must let go of them here, ahead of the base's own clean-up.
  void TearDown() override {
    plant->SetAlarmContainers(nullptr, nullptr, nullptr);
    plant->SetAlarmModules(nullptr, nullptr);
    FunctionTest::TearDown();
  }
  // The default of -1 keeps a missing entry apart from a stored 0 or 1.
  int Setting() { return plant->GetProfileInt(u"ALARM", u"EIN", -1, FALSE); }
};

}  // namespace

TEST_F(FktAlarmTest, TheAlarmRecordHasItsFilterFlagFrom6010Point2AndTheFilterAfterIt) {
  CFktAlarm function(plant.get(), FKT_TYPE_ALARM_ACK);
  const Layout head = BasePart(0, 1, u"");
  // Copies the head, so the same start can be used for the records below. The byte 84 is the
  // function type, and the 0 after it says that no filter follows.
  auto pLoaded = ExpectRecord(function, Layout(head).Tag(6500, 2).Byte(84).Dword(0));
  EXPECT_EQ(pLoaded->GetFktType(), 84u);
  CFktAlarm old(plant.get());
  // At 6010.1 the record stops after the type byte. Reading the filter flag here would run past
  // the end.
  LoadFor(Layout(head).Tag(6010, 1).Byte(35), old);
  EXPECT_EQ(old.GetFktType(), 35u);
  EXPECT_EQ(pLoaded->GetFilter(), nullptr) << "HasFilter 0 makes none";
  CFktAlarm filtered(plant.get(), FKT_TYPE_ALARM_ACK);
  filtered.ProvideFilter().SetVarFilter(u"Tank*");
  // The expected filter bytes come from the filter itself, so this test fixes the flag 1 and the
  // place of the filter but not its inner layout.
  const Bytes filter = StoredFor(*filtered.GetFilter());
  auto pFiltered = ExpectRecord(filtered, Layout(head).Tag(6500, 2).Byte(84).Dword(1).Append(filter));
  ASSERT_NE(pFiltered->GetFilter(), nullptr);
  EXPECT_EQ(pFiltered->GetFilter()->GetVarFilter(), u"Tank*");
  // Assign copies the type only.
  CFktAlarm copy(plant.get(), FKT_TYPE_DELETE_ALARM);
  // The source has a filter and another type. Afterwards the type has changed to 84 and the filter
  // is still missing.
  copy.Assign(pFiltered.get());
  EXPECT_EQ(copy.GetFktType(), 84u);
  EXPECT_EQ(copy.GetFilter(), nullptr);
  EXPECT_EQ(Made(FKT_TYPE_ALARM_ON)->GetExecFlags(), FKT_EXEC_SERVER);
  EXPECT_EQ(Made(FKT_TYPE_DELETE_ALARM)->GetExecFlags(), FKT_EXEC_SERVER | FKT_EXEC_STANDBY);
  EXPECT_FALSE(Made(FKT_TYPE_SAVE_ALARMS)->HasParameters());
}

TEST_F(FktAlarmTest, TheSwitchChangesOnlyWhenItMustAndToggleTwiceReturns) {
  // 7 is neither of the values the switch writes, so finding it again proves that nothing was
  // written.
  plant->WriteProfileInt(u"ALARM", u"EIN", 7, FALSE);
  {
    SystemValueRecorder system(*plant);
    EXPECT_TRUE(Made(FKT_TYPE_ALARM_ON)->Execute(nullptr, nullptr));
    EXPECT_EQ(Setting(), 7) << "already on: nothing written";
    EXPECT_TRUE(system.Take().empty());
    auto pToggle = Made(FKT_TYPE_ALARM_ON_OFF);
    EXPECT_TRUE(pToggle->Execute(nullptr, nullptr));
    EXPECT_EQ(alarm.m_bAktiv, 0);
    EXPECT_EQ(Setting(), 0);
    EXPECT_TRUE(pToggle->Execute(nullptr, nullptr));
    EXPECT_EQ(alarm.m_bAktiv, 1);
    EXPECT_EQ(Setting(), 1);
    EXPECT_TRUE(Made(FKT_TYPE_ALARM_OFF)->Execute(nullptr, nullptr));
    EXPECT_EQ(alarm.m_bAktiv, 0);
    // One entry for each real change: off, on, off. The first ON leaves none because processing
    // was already running.
    EXPECT_EQ(system.Take(), (std::vector<std::string>{"49=0", "49=1", "49=0"}));
  }
  EXPECT_TRUE(Made(FKT_TYPE_SAVE_ALARMS)->Execute(nullptr, nullptr));
  EXPECT_TRUE(Made(FKT_TYPE_ALARM_ACK)->Execute(nullptr, nullptr));
  // With no alarm module, switching on still reports success, while the acknowledgement fails.
  plant->SetAlarmModules(nullptr, nullptr);
  EXPECT_TRUE(Made(FKT_TYPE_ALARM_ON)->Execute(nullptr, nullptr));
  EXPECT_FALSE(Made(FKT_TYPE_ALARM_ACK)->Execute(nullptr, nullptr));
}

TEST_F(FktAlarmTest, TheBlinkRecordCarriesTheScreenSwitchFrom6203Point2AndOneNameBefore) {
  CFktAlarmBlinkQuitieren function(plant.get());
  function.GetBildumschaltung().SetPicture(u"Pumps");
  const Bytes parameters = StoredFor(function.GetBildumschaltung());
  const Layout head = BasePart(0, 1, u"");
  auto pLoaded = ExpectRecord(function, Layout(head).Tag(6500, 2).Append(parameters));
  EXPECT_EQ(ParamText(*pLoaded), u"Pumps");
  CFktAlarmBlinkQuitieren old(plant.get());
  // Before 6203.2 there is a single name in place of the parameter block, and it is taken as the
  // picture.
  LoadFor(Layout(head).Tag(6203, 1).Text(u"Old"), old);
  EXPECT_EQ(old.GetBildumschaltung().GetPicture(), u"Old");
  EXPECT_EQ(ParamText(*Made(FKT_TYPE_ALARM_ACK_BLINK)), u"???");
}

TEST_F(FktAlarmTest, TheOpenScreenAcknowledgesItsBlinkingAndAClosedOneFails) {
  // Static because the window procedure below must be a lambda without captures, and such a lambda
  // can still reach a static variable.
  static int s_nAcknowledged = 0;
  projekt_test::TestMainWindow screen(u"FktBlinkScreen", [](HWND hWnd, UINT nMsg, WPARAM w, LPARAM l) -> LRESULT {
    if (nMsg == WM_BILD_BLINK_ACK) ++s_nAcknowledged;
    return DefWindowProc(hWnd, nMsg, w, l);
  });
  HWND hAnswer = nullptr;
  CString asked;
  SHORT nMonitorAsked = 0;
  RecordingMainWindow main(app, [&](UINT nMsg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    // Only the search for a screen's frame gets an answer; 0 for the other messages means nothing
    // was found.
    if (nMsg != WM_MAINFRM_FIND_WINDOW || wParam != FIND_FRAME_VIEW) return 0;
    auto* pSearch = reinterpret_cast<CFktBild*>(lParam);
    asked = pSearch->GetBildumschaltung().GetPicture();
    nMonitorAsked = pSearch->GetCallerMonitor();
    return reinterpret_cast<LRESULT>(hAnswer);
  });
  CFktAlarmBlinkQuitieren function(plant.get());
  function.GetBildumschaltung().SetPicture(u"Pumps");
  // The handle is still null here, so the screen counts as closed: Execute fails and no
  // acknowledgement is sent.
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
  EXPECT_EQ(s_nAcknowledged, 0);
  hAnswer = screen.wnd().GetSafeHwnd();
  FKT_QUEUE_ENTRY entry;
  // The monitor of the queue entry has to travel into the search request, where it is read back as
  // the caller's monitor.
  entry.Monitor = 2;
  EXPECT_TRUE(function.Execute(nullptr, &entry));
  EXPECT_EQ(s_nAcknowledged, 1);
  EXPECT_EQ(asked, u"Pumps");
  EXPECT_EQ(nMonitorAsked, 2);
}

TEST_F(FktAlarmTest, GroupsAndClassesSwitchTheirFlagAndUnknownOnesChangeNothing) {
  auto* pGroup = new CGruppe(plant.get());
  groups.SetAt(5, u"G5", pGroup);
  CFktAlarmGruppenKlassen function(plant.get());
  function.m_nActionType = CFktAlarmGruppenKlassen::GROUP;
  function.m_nAction = CFktAlarmGruppenKlassen::TOGGLE;
  function.m_nIndex = 5;
  // Three 16-bit words with the low byte first; the last one is the index 5.
  auto pLoaded = ExpectRecord(function, BasePart(0, 1, u"").Tag(6500, 1).Raw({1, 0, 2, 0, 5, 0}));
  EXPECT_EQ(pLoaded->m_nIndex, 5);
  EXPECT_EQ(ParamText(*pLoaded), u"Alarm group 5  Toggle");
  EXPECT_TRUE(function.Execute(nullptr, nullptr));
  // The flag means switched off, so the first toggle of an active group sets it and the second
  // clears it.
  EXPECT_TRUE(pGroup->m_bAus);
  EXPECT_TRUE(function.Execute(nullptr, nullptr));
  EXPECT_FALSE(pGroup->m_bAus);
  function.m_nIndex = 6;
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
  // SetUp attaches no class container, so a class cannot be found whatever its index.
  function.m_nActionType = CFktAlarmGruppenKlassen::CLASS;
  EXPECT_FALSE(function.Execute(nullptr, nullptr)) << "no class container";

  plant->WriteProfileInt(u"ALARM", u"EIN", 7, FALSE);
  // With the action type left at its default the function addresses the whole alarm list, and OFF
  // then has the same effect as the alarm switch itself.
  CFktAlarmGruppenKlassen list(plant.get());
  // No action has this value, so Execute must refuse it and leave the profile entry at 7.
  list.m_nAction = 3;
  EXPECT_FALSE(list.Execute(nullptr, nullptr));
  EXPECT_EQ(Setting(), 7);
  list.m_nAction = CFktAlarmGruppenKlassen::OFF;
  EXPECT_TRUE(list.Execute(nullptr, nullptr));
  EXPECT_EQ(alarm.m_bAktiv, 0);
  EXPECT_EQ(Setting(), 0);
  EXPECT_EQ(ParamText(list), u"Alarm Message List OFF");
}

TEST_F(FktAlarmTest, AGroupOrClassWritesItsSwitchedOnStateIntoItsStatusVariable) {
  SystemValueRecorder system(*plant);
  CVerbindungsListe connections(plant.get());
  plant->SetVerbindungsListe(&connections);
  auto* pTrb = new CTrb(plant.get(), u"SYSDRV", u"System");
  pTrb->SetDriverId(3);
  // The variables created next refer to driver 3, so the test cannot go on if the driver was given
  // another id.
  ASSERT_EQ(verw.AddTrb(pTrb), 3u);
  for (DWORD dwId : {21u, 22u}) verw.AddVariable(new CVariableRT(plant.get(), dwId, nullptr, 3, 0));
  CGruppenListe classes(plant.get(), 2);
  plant->SetAlarmContainers(&groups, &classes, nullptr);
  auto* pGroup = new CGruppe(plant.get());
  pGroup->m_Variable.SetId(21);
  groups.SetAt(5, u"G5", pGroup);
  auto* pClass = new CGruppe(plant.get());
  pClass->m_Variable.SetId(22);
  // Starts switched off, so the ON row is a real change for the class.
  pClass->m_bAus = TRUE;
  classes.SetAt(2, u"K2", pClass);
  auto* pWithout = new CGruppe(plant.get());
  groups.SetAt(6, u"G6", pWithout);

  struct Case {
    int nActionType, nIndex, nAction;
    // The value written is the opposite of the off flag: the first toggle switches group 5 off and
    // writes 21=0. The third row switches on a group that is already on and still writes 21=1,
    // unlike the switch of the whole list, which stays silent without a change.
    std::vector<std::string> pokes;
  };
  const Case cases[] = {
      {CFktAlarmGruppenKlassen::GROUP, 5, CFktAlarmGruppenKlassen::TOGGLE, {"21=0"}},
      {CFktAlarmGruppenKlassen::GROUP, 5, CFktAlarmGruppenKlassen::TOGGLE, {"21=1"}},
      {CFktAlarmGruppenKlassen::GROUP, 5, CFktAlarmGruppenKlassen::ON, {"21=1"}},
      {CFktAlarmGruppenKlassen::CLASS, 2, CFktAlarmGruppenKlassen::ON, {"22=1"}},
      {CFktAlarmGruppenKlassen::CLASS, 2, CFktAlarmGruppenKlassen::OFF, {"22=0"}},
      {CFktAlarmGruppenKlassen::GROUP, 6, CFktAlarmGruppenKlassen::OFF, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nIndex);
    CFktAlarmGruppenKlassen function(plant.get());
    function.m_nActionType = c.nActionType;
    function.m_nIndex = c.nIndex;
    function.m_nAction = c.nAction;
    EXPECT_TRUE(function.Execute(nullptr, nullptr));
    EXPECT_EQ(system.TakePokes(), c.pokes);
  }
  EXPECT_TRUE(pClass->m_bAus);
  EXPECT_TRUE(pWithout->m_bAus) << "switched without a status variable to write";
  // The class list and the connections are locals that end with this test, so the project must
  // drop both before they are destroyed.
  plant->SetAlarmContainers(&groups, nullptr, nullptr);
  plant->SetVerbindungsListe(nullptr);
}

TEST_F(FktAlarmTest, TheGroupConnectionRecordAndItsTexts) {
  CFktAlarmGruppenVerbindung function(plant.get());
  function.GetAlarmgruppe().SetAdvise(TRUE);
  function.GetAlarmgruppe().SetGroupNr(7);
  function.GetAlarmgruppe().SetGroupName(u"Boiler");
  // The group has a tag of its own inside the function's record, followed by the advise flag, the
  // number 7 and the name.
  auto pLoaded = ExpectRecord(
      function, BasePart(0, 1, u"").Tag(6500, 1).TagDW(6500, 2).Dword(1).Dword(7).Text(u"Boiler"));
  EXPECT_EQ(ParamText(*pLoaded), u"Advise alarm group \"Boiler\"");
  pLoaded->GetAlarmgruppe().SetAdvise(FALSE);
  // The text was already built by the check above. Without this call the change of the advise flag
  // would not show in it.
  pLoaded->InvalidateParamText();
  EXPECT_EQ(ParamText(*pLoaded), u"Log off alarm group \"Boiler\"");
  // Without the project's connection list there is no connection.
  EXPECT_FALSE(pLoaded->Execute(nullptr, nullptr));
}

TEST_F(FktAlarmTest, TheGroupConnectionIsTheOneNamedAfterTheGroupNumber) {
  auto* pConnections = new CVerbindungsListe(plant.get());
  plant->SetVerbindungsListe(pConnections);
  CFktAlarmGruppenVerbindung function(plant.get());
  function.GetAlarmgruppe().SetGroupNr(7);
  function.GetAlarmgruppe().SetAdvise(TRUE);
  EXPECT_TRUE(function.Execute(nullptr, nullptr));
  // Execute creates the connection on demand, and its name ends in the group number, 7 here.
  CVerbindung* pGroup = pConnections->FindVerbindung(0, u"#$@_7");
  ASSERT_NE(pGroup, nullptr);
  function.GetAlarmgruppe().SetAdvise(FALSE);
  EXPECT_TRUE(function.Execute(nullptr, nullptr));
  // The same pointer as before: logging off finds the existing connection by its name and does not
  // make a second one.
  EXPECT_EQ(pConnections->FindVerbindung(0, u"#$@_7"), pGroup) << "the same connection logs the group off";
  EXPECT_EQ(pConnections->FindVerbindung(0, u"#$@_8"), nullptr);
  // Detach before deleting, so the project never points to a freed list.
  plant->SetVerbindungsListe(nullptr);
  delete pConnections;
}
